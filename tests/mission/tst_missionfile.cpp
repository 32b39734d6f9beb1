/*
 * Exercises the mission database layer and MissionFile against real files in a throwaway home
 * directory. init gives every test a fresh TempHome and an empty working database under its
 * data/db folder. cleanup closes the shared mission connection before the home is removed, so
 * every test starts from the same state. MakeFile builds either a valid mission or one of many
 * malformed ones, and the data-driven tests feed these to Read and Load. Besides return values,
 * most tests compare file bytes and directory listings before and after, to show that refused or
 * failed operations change nothing and leave no temporary files.
 */
#include "mission/missiondatabase.h"
#include "mission/missionfile.h"
#include "tests/link/missionfixture.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Reads a whole file. A missing or unreadable file yields an empty array, which the byte
// comparisons then treat like an empty file.
QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written. WriteOnly truncates any existing
// content first.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Values follow the waypoint table's column order: Number, Attribute, Lon, Lat, Alt, Head,
// Velocity, Delay, WPTask. So index 1 is Attribute, 3 is Lat, 6 is Velocity and 7 is Delay. Only
// number, latitude and velocity vary.
QVariantList Row(int number, double lat = 32.05, double velocity = 5.0)
{
    return {number, 16, 118.76, lat, 10.0, 90, velocity, 3, false};
}

// Numbers 1 to count, with latitudes 1e-5 apart so that rows differ. For example, row 2 gets
// 32.00002.
QList<QVariantList> Rows(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows << Row(i, 32.0 + i * 1e-5);
    return rows;
}

// Makes one kind of file that a station must refuse, or a good one.
bool MakeFile(const QString &kind, const QString &path)
{
    // Three good rows; each per-field case below spoils exactly one cell of them before writing.
    QList<QVariantList> rows = Rows(3);
    if (kind == "empty")
        return WriteBytes(path, QByteArray());
    if (kind == "text")
        return WriteBytes(path, "Number,Lat,Lon\n1,32.05,118.76\n");
    if (kind == "sqlite without table")
        return WriteMission(path, {}, false);
    // The validation table refuses 129 rows and accepts 128, so these two kinds sit on either side
    // of the row limit.
    if (kind == "129 rows")
        return WriteMission(path, Rows(129));
    if (kind == "128 rows")
        return WriteMission(path, Rows(128));
    if (kind == "no rows")
        return WriteMission(path, {});
    if (kind == "latitude 95")
        rows[1][3] = 95.0;
    else if (kind == "velocity 25")
        rows[1][6] = 25.0;
    else if (kind == "velocity 0.05")
        rows[2][6] = 0.05;
    else if (kind == "attribute 17")
        rows[0][1] = 17;
    else if (kind == "heading 90.5")
        rows[0][5] = 90.5;
    else if (kind == "delay 36001")
        rows[0][7] = 36001;
    else if (kind == "text value")
        rows[2][2] = "east";
    else if (kind == "null value")
        rows[2][4] = QVariant();
    else if (kind == "fields in another order") {
        bool ok = true;
        {
            // Builds the table by hand with Lat before Lon, unlike CreateWaypointTableStatement,
            // and adds no rows. A private connection name keeps this apart from the mission
            // connection.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "odd-writer");
            db.setDatabaseName(path);
            QSqlQuery q(db);
            ok = db.open() && q.exec("create table waypoint (Number int,Attribute int,Lat double,Lon double,"
                                     "Alt double,Head int,Velocity double,Delay int,WPTask bool)");
            // The inner scope destroys db and q before removeDatabase, because Qt expects a
            // connection to be unused when it is removed.
            db.close();
        }
        QSqlDatabase::removeDatabase("odd-writer");
        return ok;
    } else if (kind != "good")
        return false;
    // Reached for "good" and for each single-cell case. Any unknown kind has already returned
    // false, so a misspelt data row fails instead of silently writing a good file.
    return WriteMission(path, rows);
}

} // namespace

class TestMissionFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void workingDatabase();
    void reopenOnAnotherFile();
    void validation_data();
    void validation();
    void loadRefusesAndKeepsWorkingDb_data();
    void loadRefusesAndKeepsWorkingDb();
    void loadReplacesWorkingDb();
    void saveReplacesExistingFile();
    void failedSaveKeepsOldFile();
    void writeRoundTrip();
    void writeRefusesBadRows();

private:
    QScopedPointer<TempHome> home;
    QString working;
};

void TestMissionFile::init()
{
    // The working path must lie inside the temporary home so no test touches a real user database.
    // RecreateMissionDb then starts it empty and open.
    home.reset(new TempHome);
    working = WorkingMissionDbPath();
    QVERIFY(working.startsWith(home->path() + "/Korvane/Ferra/data/db/"));
    QVERIFY(RecreateMissionDb(working));
}

void TestMissionFile::cleanup()
{
    // Closing first releases the connection on the working file before TempHome deletes its
    // directory.
    CloseMissionDb();
    home.reset();
}

void TestMissionFile::workingDatabase()
{
    // This expected statement fixes the column order that Row and the MakeFile indices rely on.
    QCOMPARE(CreateWaypointTableStatement(),
             QString("create table waypoint (Number int,Attribute int,Lon double(10, 7),Lat double(9, 7),"
                     "Alt double(4, 1),Head int,Velocity double(3, 1),Delay int,WPTask bool)"));
    // Rows 1 to 3 get latitudes 31, 32 and 33, so index 2 reads back 33.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(InsertWaypointRow(working, Row(i, 30 + i)));
    QList<MissionWaypoint> rows;
    QString reason;
    QVERIFY2(MissionFile::Read(working, &rows, &reason), qPrintable(reason));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(2).lat, 33.0);
    QCOMPARE(rows.at(2).values(), Row(3, 33));

    // Renumbering after a delete rewrites the route in one go.
    rows.removeFirst();
    // After the first row is dropped, the survivors (latitudes 32 and 33) are renumbered 1 and 2,
    // which the checks below confirm.
    for (int i = 0; i < rows.size(); ++i)
        rows[i].number = i + 1;
    QVERIFY(ReplaceWaypointRows(working, rows));
    QList<MissionWaypoint> back;
    QVERIFY(MissionFile::Read(working, &back, &reason));
    QCOMPARE(back.size(), 2);
    QCOMPARE(back.at(0).number, 1);
    QCOMPARE(back.at(0).lat, 32.0);

    // An emptied table reads as success with zero rows, not as an error.
    QVERIFY(DeleteAllWaypointRows(working));
    QVERIFY(MissionFile::Read(working, &back, &reason));
    QVERIFY(back.isEmpty());

    // A new start removes the old working copy and begins empty.
    QVERIFY(InsertWaypointRow(working, Row(1)));
    QVERIFY(RecreateMissionDb(working));
    QVERIFY(MissionFile::Read(working, &back, &reason));
    QVERIFY(back.isEmpty());
    // Recreating leaves the shared connection open on the new, empty file.
    QVERIFY(QSqlDatabase::database(MissionConnectionName(), false).isOpen());
}

void TestMissionFile::reopenOnAnotherFile()
{
    // One row in the working file against three in the other lets the row counts show which file
    // the connection points at.
    QVERIFY(InsertWaypointRow(working, Row(1)));
    const QString other = home->path() + "/other.db";
    QVERIFY(MakeFile("good", other));
    QSqlDatabase db;
    QVERIFY(OpenMissionDb(other, &db));
    QCOMPARE(db.databaseName(), other);
    QSqlQuery q(db);
    QVERIFY(q.exec("select count(*) from waypoint") && q.next());
    QCOMPARE(q.value(0).toInt(), 3); // really the other file, not the one opened before
    // Switching back reuses the same db handle and q, and the query then runs against the reopened
    // working file.
    QVERIFY(OpenMissionDb(working, &db));
    QVERIFY(q.exec("select count(*) from waypoint") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestMissionFile::validation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rows"); // -1: refused
    QTest::newRow("empty file") << "empty" << -1;
    QTest::newRow("text file") << "text" << -1;
    QTest::newRow("SQLite without the table") << "sqlite without table" << -1;
    QTest::newRow("fields in another order") << "fields in another order" << -1;
    QTest::newRow("129 rows") << "129 rows" << -1;
    QTest::newRow("latitude 95") << "latitude 95" << -1;
    QTest::newRow("velocity 25") << "velocity 25" << -1;
    QTest::newRow("velocity 0.05") << "velocity 0.05" << -1;
    QTest::newRow("attribute 17") << "attribute 17" << -1;
    QTest::newRow("heading 90.5") << "heading 90.5" << -1;
    QTest::newRow("delay 36001") << "delay 36001" << -1;
    QTest::newRow("text value") << "text value" << -1;
    QTest::newRow("null value") << "null value" << -1;
    // Boundary cases that must pass: exactly 128 rows, an empty table and the three-row good file.
    QTest::newRow("128 rows") << "128 rows" << 128;
    QTest::newRow("no rows") << "no rows" << 0;
    QTest::newRow("good") << "good" << 3;
}

void TestMissionFile::validation()
{
    QFETCH(QString, kind);
    QFETCH(int, rows);
    // Every data row reuses one file name; TempHome is new for each run, so no earlier file
    // remains.
    const QString path = home->path() + "/mission.db";
    QVERIFY(MakeFile(kind, path));
    const QByteArray before = Contents(path);
    QList<MissionWaypoint> route;
    QString reason;
    const bool ok = MissionFile::Read(path, &route, &reason);
    // Success must match the table: a count of zero or more means accepted and -1 means refused. A
    // refusal must also give a non-empty reason.
    QVERIFY2(ok == (rows >= 0), qPrintable(reason));
    if (ok)
        QCOMPARE(route.size(), rows);
    else
        QVERIFY(!reason.isEmpty());
    QCOMPARE(Contents(path), before); // only ever read
    // Only mission.db may exist afterwards, so Read leaves no extra file beside the one it opens,
    // whatever the outcome.
    QCOMPARE(QDir(home->path()).entryList(QDir::Files), QStringList{"mission.db"});
}

void TestMissionFile::loadRefusesAndKeepsWorkingDb_data()
{
    QTest::addColumn<QString>("kind");
    // A subset of the refused kinds, covering an empty file, non-database text, a missing table,
    // too many rows and an out-of-range value.
    for (const char *kind : {"empty", "text", "sqlite without table", "129 rows", "latitude 95"})
        QTest::newRow(kind) << kind;
}

void TestMissionFile::loadRefusesAndKeepsWorkingDb()
{
    QFETCH(QString, kind);
    // Two rows make the working file differ from an empty one, so an overwrite would show in its
    // bytes.
    QVERIFY(InsertWaypointRow(working, Row(1)));
    QVERIFY(InsertWaypointRow(working, Row(2)));
    const QByteArray before = Contents(working);
    const QString path = home->path() + "/bad.db";
    QVERIFY(MakeFile(kind, path));
    // Seeded with one default waypoint, so a failed Load that cleared or filled the list would be
    // caught.
    QList<MissionWaypoint> rows{MissionWaypoint()};
    QString reason;
    QVERIFY(!MissionFile::Load(path, working, &rows, &reason));
    QCOMPARE(rows.size(), 1); // untouched
    QCOMPARE(Contents(working), before);
    QVERIFY(QSqlDatabase::database(MissionConnectionName(), false).isOpen());
    // No temporary copy is left beside the working database.
    QCOMPARE(QDir(QFileInfo(working).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"FerraMemTmpDb"});
}

void TestMissionFile::loadReplacesWorkingDb()
{
    QVERIFY(InsertWaypointRow(working, Row(1)));
    const QString path = home->path() + "/good.db";
    QVERIFY(MakeFile("good", path));
    QList<MissionWaypoint> rows;
    QString reason;
    // On success, rows holds the three loaded waypoints and the working file becomes a
    // byte-for-byte copy of the loaded one.
    QVERIFY2(MissionFile::Load(path, working, &rows, &reason), qPrintable(reason));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(Contents(working), Contents(path));
    // "VUrev" is open again on the new contents.
    QSqlDatabase db = QSqlDatabase::database(MissionConnectionName(), false);
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    QVERIFY(q.exec("select count(*) from waypoint") && q.next());
    QCOMPARE(q.value(0).toInt(), 3);
    // The working file is the only entry in its folder, so its name is the one listed, and no
    // temporary copy remains.
    QCOMPARE(QDir(QFileInfo(working).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"FerraMemTmpDb"});
}

void TestMissionFile::saveReplacesExistingFile()
{
    QVERIFY(InsertWaypointRow(working, Row(1)));
    const QString target = home->path() + "/saved.db";
    // The target starts as plain text rather than a database, so Save must replace it rather than
    // update it.
    QVERIFY(WriteBytes(target, "an older mission"));
    QString error;
    QVERIFY2(MissionFile::Save(working, target, &error), qPrintable(error));
    QCOMPARE(Contents(target), Contents(working));
    // Only saved.db is listed: the working database lives in a subfolder, and QDir::Files leaves
    // directories out.
    QCOMPARE(QDir(home->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.db"});
}

void TestMissionFile::failedSaveKeepsOldFile()
{
    // A hundred rows make the working database large enough that copying it cannot finish under
    // the 1024-byte limit set below.
    for (int i = 1; i <= 100; ++i)
        QVERIFY(InsertWaypointRow(working, Row(i)));
    const QString folder = home->path() + "/missions";
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/saved.db";
    QVERIFY(WriteBytes(target, "the mission saved yesterday"));
    // The owner keeps read and execute but loses write, so a normal user can neither create nor
    // rename files in the folder.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // A read-only folder stops anyone but the superuser; for the superuser the
    // write is cut short by a file size limit instead.
    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with an error instead of ending the
    // test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved = MissionFile::Save(working, target, &error);
    // The limit, the signal handler and the folder permissions are all restored before any check.
    // A failing check therefore cannot leave them in force, and TempHome can still remove the
    // folder.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    // The old file keeps its bytes, and no partial or temporary file is left beside it.
    QCOMPARE(Contents(target), QByteArray("the mission saved yesterday"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.db"});
}

void TestMissionFile::writeRoundTrip()
{
    QList<MissionWaypoint> route;
    for (int i = 0; i < 3; ++i) {
        MissionWaypoint wp;
        wp.number = i + 1;
        // The third waypoint is a landing point, so an attribute other than the default also
        // round-trips.
        wp.attribute = i == 2 ? MissionWaypoint::kLand : MissionWaypoint::kNormal;
        // Gives latitudes 31.9741191, 31.9742191 and 31.9743191, which have the seven decimals the
        // Lat column declares.
        wp.lat = 31.9741191 + i * 1e-4;
        wp.lon = 118.7645218;
        wp.alt = 2.5;
        wp.velocity = 5;
        wp.delay = 4;
        route << wp;
    }
    const QString path = home->path() + "/plan.db";
    // A non-database file already at the path must be replaced by Write.
    QVERIFY(WriteBytes(path, "an older plan"));
    QString error;
    QVERIFY2(MissionFile::Write(path, route, &error), qPrintable(error));
    QList<MissionWaypoint> back;
    QVERIFY2(MissionFile::Read(path, &back, &error), qPrintable(error));
    QCOMPARE(back.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(back.at(i).values(), route.at(i).values());
    QCOMPARE(QDir(home->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.db"});
}

void TestMissionFile::writeRefusesBadRows()
{
    const QString path = home->path() + "/plan.db";
    QVERIFY(WriteBytes(path, "an older plan"));
    QList<MissionWaypoint> route{MissionWaypoint()};
    // One out-of-range velocity, and the error text must name the field.
    route[0].velocity = 25;
    QString error;
    QVERIFY(!MissionFile::Write(path, route, &error));
    QVERIFY(error.contains("Velocity"));
    route = QList<MissionWaypoint>();
    // 129 waypoints is one more than the 128 rows Read accepts. Only the refusal is checked here,
    // not its message.
    for (int i = 0; i < 129; ++i)
        route << MissionWaypoint();
    QVERIFY(!MissionFile::Write(path, route, &error));
    // Neither refused call touched the existing file or added one beside it.
    QCOMPARE(Contents(path), QByteArray("an older plan"));
    QCOMPARE(QDir(home->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.db"});
}

QTEST_GUILESS_MAIN(TestMissionFile)
#include "tst_missionfile.moc"
