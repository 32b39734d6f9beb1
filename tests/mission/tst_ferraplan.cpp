// ferra-plan as a process: the route and its summary, the refusals, the bad
// arguments, and the mission database it writes.

#include "mapengine/projections/mercatorprojection.h"
#include "mission/areaplanner.h"
#include "mission/missionfile.h"
#include "tests/support/ferraprocess.h"
#include "tools/ferra-link/missionupload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using internals::PointLatLng;

namespace {

// Everything one run of the tool leaves behind, filled in by plan() and checked by each test.
struct Run
{
    // Stays -1 when the tool did not finish within the time limit or did not exit normally, so no
    // test expecting 0, 1 or 2 can pass by accident.
    int exitCode = -1;
    // One entry per non-empty stdout line, parsed as JSON; a line that is not an object is only
    // warned about and still added as an empty object, so the line counts that tests compare stay
    // honest.
    QList<QJsonObject> lines;
    // Raw stdout, kept apart from the parsed lines so refusals can check that nothing at all was
    // printed.
    QByteArray out;
    QString err;
};

// A 40 m square at the equator, placed counter-clockwise from its south-west
// corner, as "LAT,LON" words.
const double kSide = 40 / (2 * M_PI * 6378137) * 360;
// Corners in the order south-west, south-east, north-east, north-west. They are written with 17
// significant digits so that each double reads back exactly and the tool plans the same field as
// PlanArea does in process.
const QStringList kSquare{QString("0,10"), QString("0,%1").arg(10 + kSide, 0, 'g', 17),
                          QString("%1,%2").arg(kSide, 0, 'g', 17).arg(10 + kSide, 0, 'g', 17),
                          QString("%1,10").arg(kSide, 0, 'g', 17)};

// Parses the words the same way the tool is given them, text before and after the comma, so
// printsTheStationsRoute can rebuild the expected plan from the very arguments it passed.
QVector<PointLatLng> Vertices(const QStringList &words)
{
    QVector<PointLatLng> out;
    for (const QString &w : words)
        out << PointLatLng(w.section(',', 0, 0).toDouble(), w.section(',', 1, 1).toDouble());
    return out;
}

// Leg lengths on a local plane (metres), independent of the tool's own sums.
double PlaneLength(const QVector<PointLatLng> &route)
{
    // Each leg is measured on a flat plane at the mean latitude of its two ends; for legs of a few
    // tens of metres this agrees with the tool's own figure to well within the 0.2 % that
    // summaryFigures allows.
    const double rad = M_PI / 180;
    const double radius = 6378137; // the station's one Earth radius
    double sum = 0;
    for (int i = 1; i < route.size(); ++i) {
        const double midLat = (route[i].Lat() + route[i - 1].Lat()) / 2 * rad;
        const double dx = (route[i].Lng() - route[i - 1].Lng()) * rad * radius * std::cos(midLat);
        const double dy = (route[i].Lat() - route[i - 1].Lat()) * rad * radius;
        sum += std::hypot(dx, dy);
    }
    return sum;
}

} // namespace

class TestFerraPlan : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void printsTheStationsRoute_data();
    void printsTheStationsRoute();
    void summaryFigures();
    void refusals_data();
    void refusals();
    void badArguments_data();
    void badArguments();
    void writesAMissionDatabase_data();
    void writesAMissionDatabase();
    void databaseUntouchedOnRefusalOrFailedWrite();

private:
    // Runs the tool once with the given arguments and returns what it printed; init() must have
    // made the temporary directories first.
    Run plan(const QStringList &args);
    // A fresh home for each test function, so a configuration file or mission database written by
    // one test is never seen by the next.
    QScopedPointer<QTemporaryDir> home;
    QScopedPointer<QTemporaryDir> tmp;
};

// QtTest calls this before every test function; resetting the pointers removes the previous run's
// directories.
void TestFerraPlan::init()
{
    home.reset(new QTemporaryDir);
    tmp.reset(new QTemporaryDir);
    QVERIFY(home->isValid() && tmp->isValid());
}

Run TestFerraPlan::plan(const QStringList &args)
{
    QProcess process;
    PrepareFerraProcess(process, home->path(), tmp->path());
    process.start(FerraProgram("ferra-plan"), args);
    Run run;
    // A hung tool is killed after 30 s and an empty Run with exitCode -1 is returned, so the test
    // fails on its exit code instead of blocking.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    // The final newline leaves an empty last piece, which the empty-line check skips.
    for (const QByteArray &line : run.out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (!doc.isObject())
            qWarning() << "not a JSON object:" << line;
        run.lines << doc.object();
    }
    return run;
}

void TestFerraPlan::printsTheStationsRoute_data()
{
    QTest::addColumn<QStringList>("vertices");
    QTest::addColumn<double>("span");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("maxZoom");
    QTest::newRow("40 m square, default type") << kSquare << 10.0 << 0 << 20;
    // South and west of the origin, clockwise, on a map type that stops at 18.
    QTest::newRow("southern field, type 45")
        << QStringList{"-35.3,-58.4", "-35.2995,-58.4", "-35.2995,-58.401", "-35.3,-58.401"} << 6.0 << 45
        << 18;
    QTest::newRow("type 32 (zoom 19)")
        << QStringList{"31.97,118.76", "31.9705,118.7601", "31.9706,118.7612", "31.9699,118.761"} << 4.0 << 32
        << 19;
}

void TestFerraPlan::printsTheStationsRoute()
{
    QFETCH(QStringList, vertices);
    QFETCH(double, span);
    QFETCH(int, type);
    QFETCH(int, maxZoom);
    // A type of 0 leaves out --type so the tool's default map type is used; each row's maxZoom is
    // the zoom that PlanArea is then expected to plan at for that type.
    QStringList args{"--span", QString::number(span)};
    if (type)
        args << "--type" << QString::number(type);
    const Run run = plan(args + vertices);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));

    const projections::MercatorProjection projection;
    // The expected route comes from the same projection and planner, in process, so the printed
    // numbers can be compared exactly, not within a tolerance.
    const areaplanner::Plan expected = areaplanner::PlanArea(projection, maxZoom, Vertices(vertices), span);
    QCOMPARE(expected.outcome, areaplanner::Outcome::Planned);
    // One JSON line per waypoint, then a single summary line.
    QCOMPARE(run.lines.size(), expected.route.size() + 1);
    for (int i = 0; i < expected.route.size(); ++i) {
        const QJsonObject wp = run.lines[i];
        QCOMPARE(wp.keys().size(), 3);
        QCOMPARE(wp.value("number").toInt(), i + 1);
        // Printed with enough digits to read back exactly.
        QCOMPARE(wp.value("lat").toDouble(), expected.route[i].Lat());
        QCOMPARE(wp.value("lon").toDouble(), expected.route[i].Lng());
    }
    const QJsonObject summary = run.lines.last().value("summary").toObject();
    QCOMPARE(summary.value("waypoints").toInt(), expected.route.size());
    QCOMPARE(summary.value("passes").toInt(), expected.passes);
}

void TestFerraPlan::summaryFigures()
{
    // Without --speed and --delay the configuration's defaults (5 m/s, 4 s)
    // apply; with them, the given values.
    for (bool options : {false, true}) {
        QStringList args{"--span", "10"};
        if (options)
            args << "--speed"
                 << "2.5"
                 << "--delay"
                 << "1";
        // The 40 m square at a 10 m span gives 8 waypoints, so 9 lines with the summary.
        const Run run = plan(args + kSquare);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.size(), 9);
        QVector<PointLatLng> route;
        for (int i = 0; i < 8; ++i)
            route << PointLatLng(run.lines[i].value("lat").toDouble(), run.lines[i].value("lon").toDouble());
        const QJsonObject summary = run.lines.last().value("summary").toObject();
        QCOMPARE(summary.keys(), (QStringList{"field_ha", "flight_s", "passes", "route_m", "waypoints"}));
        // Worked sum: the inset square is about 30 m wide, so three passes and the top edge make
        // about 120 m, and the climbs between them add about 30 m.
        const double length = PlaneLength(route);
        // 30 m of base pass, two more, the top edge, and three 10 m climbs.
        QVERIFY2(qAbs(length - 150) < 2, qPrintable(QString::number(length)));
        QVERIFY(qAbs(summary.value("route_m").toDouble() - length) < 0.002 * length);
        // 40 m by 40 m, laid out and measured on the same sphere.
        const double area = 40.0 * 40.0 / 10000;
        QVERIFY2(qAbs(summary.value("field_ha").toDouble() - area) < 0.002 * area,
                 qPrintable(QString::number(summary.value("field_ha").toDouble())));
        const double speed = options ? 2.5 : 5;
        const double delay = options ? 1 : 4;
        // One delay is counted per waypoint. With the defaults, about 150 m / 5 m/s + 8 × 4 s = 62
        // s.
        const double flight = summary.value("route_m").toDouble() / speed + 8 * delay;
        QVERIFY2(qAbs(summary.value("flight_s").toDouble() - flight) < 0.2,
                 qPrintable(QString::number(summary.value("flight_s").toDouble())));
    }
}

void TestFerraPlan::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("warning");
    // Swapping the last two corners turns the square into a figure of eight.
    QTest::newRow("crossed") << (QStringList{"--span", "5"} +
                                 QStringList{kSquare[0], kSquare[1], kSquare[3], kSquare[2]})
                             << "Regional planning error! Please re adjust the selection area.";
    QTest::newRow("span 0") << (QStringList{"--span", "0"} + kSquare)
                            << "Area is too small to complete the path planning!";
    QTest::newRow("narrower than a span")
        << (QStringList{"--span", "30"} + kSquare) << "Area is too small to complete the path planning!";
    // At a 0.5 m span the 40 m square needs about 79 passes, which makes far more waypoints than
    // the planner's route limit allows.
    QTest::newRow("too large") << (QStringList{"--span", "0.5"} + kSquare)
                               << "Area is too large to complete the path planning!";
}

void TestFerraPlan::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, warning);
    const Run run = plan(args);
    // A refusal exits with 1 and writes exactly one line to stderr, the planner's warning, and
    // nothing to stdout.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, warning + "\n");
    QVERIFY(run.out.isEmpty());
}

void TestFerraPlan::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    // A valid span, so that each row below fails only on its own fault.
    const QStringList span{"--span", "10"};
    QTest::newRow("no span") << kSquare << "--span is required";
    QTest::newRow("negative span") << (QStringList{"--span", "-1"} + kSquare) << "--span";
    QTest::newRow("span not a number") << (QStringList{"--span", "ten"} + kSquare) << "--span";
    QTest::newRow("span without value") << (kSquare + QStringList{"--span"}) << "--span needs a value";
    QTest::newRow("three vertices") << (span + kSquare.mid(0, 3)) << "four vertices";
    QTest::newRow("five vertices") << (span + kSquare + QStringList{"0,10"}) << "four vertices";
    // Three good corners plus one bad word keep the count at four, so only the parse error can be
    // reported.
    QTest::newRow("not numbers") << (span + kSquare.mid(0, 3) + QStringList{"north,east"}) << "LAT,LON";
    QTest::newRow("one number") << (span + kSquare.mid(0, 3) + QStringList{"0.0003"}) << "LAT,LON";
    QTest::newRow("not a finite number") << (span + kSquare.mid(0, 3) + QStringList{"inf,10"}) << "LAT,LON";
    QTest::newRow("latitude 91") << (span + kSquare.mid(0, 3) + QStringList{"91,10"}) << "out of range";
    QTest::newRow("longitude -181") << (span + kSquare.mid(0, 3) + QStringList{"0,-181"}) << "out of range";
    QTest::newRow("unknown map type") << (span + QStringList{"--type", "99"} + kSquare) << "map type";
    QTest::newRow("speed 0") << (span + QStringList{"--speed", "0"} + kSquare) << "--speed";
    QTest::newRow("delay in fractions") << (span + QStringList{"--delay", "1.5"} + kSquare) << "--delay";
    QTest::newRow("unknown option") << (span + QStringList{"--spam", "1"} + kSquare) << "unknown option";
}

void TestFerraPlan::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    const Run run = plan(args);
    // Bad arguments exit with 2, give the reason and the usage line on stderr, and print no route.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QVERIFY2(run.err.contains("usage: ferra-plan --span METRES"), qPrintable(run.err));
}

void TestFerraPlan::writesAMissionDatabase_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("delay");
    // The default configuration: wp_Height 2, wp_Speed 5, wp_Delay 4.
    QTest::newRow("configuration's defaults") << QStringList() << 2.0 << 5.0 << 4;
    QTest::newRow("options") << QStringList{"--height", "12.5", "--speed", "3.5", "--delay", "2"} << 12.5
                             << 3.5 << 2;
}

void TestFerraPlan::writesAMissionDatabase()
{
    QFETCH(QStringList, options);
    QFETCH(double, height);
    QFETCH(double, speed);
    QFETCH(int, delay);
    // The database lives in the per-test home, so init() removes it afterwards.
    const QString db = home->filePath("field.db");
    // An older mission of that name is replaced.
    QVERIFY(MissionFile::Write(db, {MissionWaypoint()}, nullptr));
    const Run run = plan(QStringList{"--span", "10", "--db", db} + options + kSquare);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 9);

    QList<MissionWaypoint> rows;
    QString reason;
    QVERIFY2(MissionFile::Read(db, &rows, &reason), qPrintable(reason));
    QCOMPARE(rows.size(), 8);
    for (int i = 0; i < rows.size(); ++i) {
        const MissionWaypoint &r = rows[i];
        QCOMPARE(r.number, i + 1);
        QCOMPARE(r.attribute, MissionWaypoint::kNormal);
        // Stored coordinates must equal the printed ones exactly, so the database and stdout
        // describe one route.
        QCOMPARE(r.lat, run.lines[i].value("lat").toDouble());
        QCOMPARE(r.lon, run.lines[i].value("lon").toDouble());
        QCOMPARE(r.alt, height);
        QCOMPARE(r.head, 0);
        QCOMPARE(r.velocity, speed);
        QCOMPARE(r.delay, delay);
    }
    // What ferra-link's upload reads, validates and sends.
    QList<WayPointBound> waypoints;
    QString error;
    // The stored mission must also pass the reader that uploads it, which checks the values
    // independently of MissionFile::Read.
    QVERIFY2(MissionUpload::readMission(db, &waypoints, &error), qPrintable(error));
    QCOMPARE(waypoints.size(), 8);
    QCOMPARE(int(waypoints.last().WP_No), 8);
}

void TestFerraPlan::databaseUntouchedOnRefusalOrFailedWrite()
{
    const QString db = home->filePath("field.db");
    // The bytes of a known mission are kept so that each failure below can be checked to leave the
    // file as it was.
    QVERIFY(MissionFile::Write(db, {MissionWaypoint()}, nullptr));
    QFile file(db);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // A refused plan: exit 1 and the old mission stays.
    Run run = plan(QStringList{"--span", "0", "--db", db} + kSquare);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();

    // A write that cannot succeed: exit 2, a reason, and no route printed.
    const QString nowhere = home->filePath("no/such/folder/field.db");
    run = plan(QStringList{"--span", "10", "--db", nowhere} + kSquare);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("cannot write"), qPrintable(run.err));
    QVERIFY(!QFile::exists(nowhere));

    // A waypoint value the mission format refuses (a stored default out of
    // range) fails the write the same way, leaving the old mission.
    QDir(home->path()).mkpath("Korvane/Ferra/data/Ini");
    QFile config(home->filePath("Korvane/Ferra/data/Ini/GlobalConfiguration.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[OperationNote]\nwp_Height=2\nwp_Speed=45\nwp_Delay=4\n");
    config.close();
    run = plan(QStringList{"--span", "10", "--db", db} + kSquare);
    // A failed write is treated like a bad argument, exit 2, and the route is not printed either.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestFerraPlan)
#include "tst_ferraplan.moc"
