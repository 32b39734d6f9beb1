// The station's own link (SerialPort + SerialLink) against ferra-sim over a
// pseudo-terminal, at a high --rate: a whole mission, an upload through a bad
// radio, a refused connect, a silent aircraft; and the console station flying
// a mission from a mission file.

#include "app/simulatedaircraft.h"
#include "link/framecodec.h"
#include "link/seriallink.h"
#include "link/serialport.h"
#include "link/waypointbound.h"
#include "tests/support/ferraprocess.h"
#include "tests/support/temphome.h"
#include "tools/ferra-link/missionupload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// In milliseconds, as QTRY_*_WITH_TIMEOUT and QSignalSpy::wait take it.
constexpr int kWait = 20000; // generous: sanitizers and a busy machine slow everything
constexpr double kHomeLat = 30.2741;
constexpr double kHomeLon = 120.1551;
// Degrees of latitude in one metre. For example, 30 m north is about 0.00027 degrees.
constexpr double kMetreLat = 1.0 / 111319.49;
// Degrees of longitude in one metre at the home latitude, which is kMetreLat divided by cos(lat).
// It is const rather than constexpr because std::cos is not evaluated at compile time.
const double kMetreLon = 1.0 / (111319.49 * std::cos(kHomeLat * 3.14159265358979 / 180));

// ferra-sim as a child process on its own pseudo-terminal.
class Aircraft
{
public:
    // The home position is passed first and the test's arguments are appended after it. The
    // child's stderr goes straight to the test's stderr, and stdout is kept for device().
    explicit Aircraft(const QStringList &args)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(FerraProgram("ferra-sim"),
                      QStringList{"--pty", "--stop-with-parent", "--lat", QString::number(kHomeLat, 'f', 7),
                                  "--lon", QString::number(kHomeLon, 'f', 7)} +
                          args);
    }
    // Asks the child to stop, and kills it if it has not exited within five seconds.
    ~Aircraft()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
    // The device path from the first line, once it is there.
    QString device()
    {
        // Reads at most once. After the first complete line is cached, later calls return it, and
        // an empty result means the line has not arrived yet.
        if (path.isEmpty() && process.canReadLine())
            path = QString::fromLocal8Bit(process.readLine()).trimmed();
        return path;
    }

    QProcess process;

private:
    QString path;
};

// The station's side: the real transport and link.
struct Station
{
    // Receives the link's signals on this (the GUI) thread: the link emits most
    // of them from its worker, and the lists below are read here.
    QObject context;
    SerialPort port;
    SerialLink link;
    QList<QByteArray> sent;     // every frame the link put on the wire, resends included
    QList<QByteArray> received; // every good frame that came back, oldest first
    QList<QPair<int, int>> statuses;
    QList<int> destinations;
    QList<QPair<int, int>> replies;
    QList<bool> handshakes; // SignalHandShaked, in order
    // Latched: it becomes true on any pump-on signal and is never cleared by an off.
    bool pumpOn = false;
    // Decoder state kept across SignalReadAll chunks, so a frame split between two reads is still
    // extracted.
    framecodec::DecoderState pending;

    Station()
    {
        // An empty lister keeps the machine's real serial ports out of scans, so scanPorts reports
        // only extra ports.
        port.setPortLister([] { return QList<SerialPort::PortDescription>{}; });
        link.attachPort(&port);
        QObject::connect(&link, &SerialLink::SignalSendData, &context,
                         [this](const QByteArray &f) { sent << f; });
        // Decodes the raw bytes the port read, independently of the link, so received shows what
        // the aircraft actually sent.
        QObject::connect(&port, &SerialPort::SignalReadAll, &context, [this](const QByteArray &bytes) {
            const QList<QByteArray> got = framecodec::extractFrames(pending, bytes);
            for (int i = got.size() - 1; i >= 0; --i)
                received << got.at(i);
        });
        // Only changes are recorded. A repeated (mode, status) pair is dropped, so wentThrough
        // sees each phase once.
        QObject::connect(&link, &SerialLink::SignalFlightStatusValue, &context, [this](int mode, int status) {
            if (statuses.isEmpty() || statuses.last() != qMakePair(mode, status))
                statuses << qMakePair(mode, status);
        });
        QObject::connect(&link, &SerialLink::SignalFlightNextWayPoint, &context, [this](int n) {
            if (destinations.isEmpty() || destinations.last() != n)
                destinations << n;
        });
        QObject::connect(&link, &SerialLink::SignalInstructReply, &context,
                         [this](int instruct, int reply) { replies << qMakePair(instruct, reply); });
        QObject::connect(&link, &SerialLink::SignalHandShaked, &context,
                         [this](bool ok) { handshakes << ok; });
        QObject::connect(&link, &SerialLink::SignalWaterPumpSwitch, &context,
                         [this](bool on) { pumpOn |= on; });
    }
    // Stops the link's worker first, so it emits nothing while the Station's members are being
    // destroyed.
    ~Station() { link.stopWorker(); }

    // Fails only if the port cannot be opened. Otherwise it starts the link's connect sequence,
    // whose result arrives later as SignalHandShaked.
    bool open(const QString &device)
    {
        port.configurePort(device);
        if (!port.openPort())
            return false;
        link.connectLine();
        return true;
    }
    // Matches the byte at offset 6 against id and, when length is not negative, the byte at offset
    // 7. The default of -1 matches any length.
    int sentWith(quint8 id, int length = -1) const
    {
        int n = 0;
        for (const QByteArray &f : sent)
            n += quint8(f.at(6)) == id && (length < 0 || quint8(f.at(7)) == length);
        return n;
    }
    // The payload compared runs from offset 8 up to, but not including, the last two bytes.
    int receivedWith(quint8 id, const QByteArray &payload) const
    {
        int n = 0;
        for (const QByteArray &f : received)
            n += quint8(f.at(6)) == id && f.mid(8, f.size() - 10) == payload;
        return n;
    }
    bool sawStatus(int mode, int status) const { return statuses.contains(qMakePair(mode, status)); }
    // True when the statuses went through `wanted` in this order.
    bool wentThrough(const QList<QPair<int, int>> &wanted) const
    {
        // Matches wanted as a subsequence: other statuses may come between, but the wanted ones
        // must appear in order. For example, statuses (7,0),(8,0),(7,1),(9,1) against wanted
        // (7,0),(7,1),(9,1) move next through 1,1,2,3, so the result is true.
        int next = 0;
        for (const auto &s : statuses)
            next += next < wanted.size() && s == wanted.at(next);
        return next == wanted.size();
    }
};

// Three waypoints: 30 m north, 30 m north-east of that, 30 m east of home;
// 6 m up, 5 m/s, one second at each.
QList<WayPointBound> Route()
{
    // North and east offsets in metres for the three waypoints.
    const double n[3] = {30, 30, 0}, e[3] = {0, 30, 30};
    QList<WayPointBound> route;
    // Waypoints are numbered from 1, and each metre offset is turned into degrees around home.
    for (int i = 0; i < 3; ++i)
        route << WayPointBound::fromTableRow(i + 1, 16, kHomeLon + e[i] * kMetreLon,
                                             kHomeLat + n[i] * kMetreLat, 6, 5, 0, 1, 3);
    return route;
}

// Waits for the device path, opens it, then waits for a successful handshake. The result is
// whether the link reports itself handshaked.
bool Connected(Station &station, Aircraft &aircraft)
{
    // A failing QTRY_VERIFY records the failure and returns from a void function. The lambda gives
    // it one, so Connected carries on and returns false.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!aircraft.device().isEmpty(), kWait); }();
    // Checked again, because a timed-out wait above returned only from its lambda.
    if (aircraft.device().isEmpty() || !station.open(aircraft.device()))
        return false;
    [&] { QTRY_VERIFY_WITH_TIMEOUT(station.handshakes.contains(true), kWait); }();
    return station.link.isHandshaked();
}

} // namespace

class TestSimLink : public QObject
{
    Q_OBJECT

private slots:
    // Flies takeoff, the route, return, and a land request in one session. The statuses are
    // cleared before each phase, so wentThrough looks at that phase alone.
    void wholeMission()
    {
        Aircraft aircraft({"--rate", "20", "--seed", "11"});
        Station station;
        QVERIFY(Connected(station, aircraft));
        QTRY_VERIFY_WITH_TIMEOUT(station.sawStatus(9, 7), kWait); // GPS fix, on the ground

        station.link.sendOneKeyFly();
        QTRY_VERIFY_WITH_TIMEOUT(station.replies.contains(qMakePair(0, 0)), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(station.wentThrough({{7, 0}, {7, 1}, {9, 1}}), kWait);

        MissionUpload upload(&station.link);
        QSignalSpy done(&upload, &MissionUpload::uploadDone);
        upload.start(Route());
        QVERIFY(done.wait(kWait));
        // At least one 23-byte 0x81 frame per route waypoint. Resends are counted too, so more are
        // allowed.
        QCOMPARE(station.sentWith(0x81, 23) >= 3, true);

        station.statuses.clear();
        station.link.sendWayPiontFly();
        QTRY_VERIFY_WITH_TIMEOUT(station.replies.contains(qMakePair(3, 0)), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(station.wentThrough({{5, 1}, {5, 2}, {5, 3}, {9, 1}}), kWait);
        // Destination changes are deduplicated, so this is exactly the order the waypoints were
        // flown in.
        QCOMPARE(station.destinations, (QList<int>{1, 2, 3}));
        QVERIFY(station.pumpOn);

        station.statuses.clear();
        station.link.sendOneKeyReturn();
        QTRY_VERIFY_WITH_TIMEOUT(station.replies.contains(qMakePair(1, 0)), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(station.sawStatus(9, 7), kWait);
        // A plain check: the wait above has already ended, so the whole landing sequence must be
        // in the list by then.
        QVERIFY(station.wentThrough({{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {9, 7}}));
        // Landed at home: the instruments say so.
        QTRY_VERIFY_WITH_TIMEOUT(station.link.telemetry().get<TelemetryRecord::Sta_43>().dist2home <= 1 &&
                                     station.link.telemetry().get<TelemetryRecord::Pos_42>().f_alt == 0,
                                 kWait);

        station.link.sendOneKeyLand(); // on the ground already
        QTRY_VERIFY_WITH_TIMEOUT(station.replies.contains(qMakePair(2, 2)), kWait);
        QVERIFY(station.link.isHandshaked());
    }

    void uploadThroughBadRadio_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("leastWaypointFrames");
        QTest::newRow("10 % of frames dropped") << QStringList{"--drop", "0.1", "--seed", "5"} << 3;
        // Five is the three waypoints plus the two refused records sent again.
        QTest::newRow("two records refused") << QStringList{"--wp-error", "7", "--wp-error-count", "2"} << 5;
    }
    void uploadThroughBadRadio()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, leastWaypointFrames);
        Aircraft aircraft(QStringList{"--rate", "20"} + faults);
        Station station;
        QVERIFY(Connected(station, aircraft));

        MissionUpload upload(&station.link);
        QSignalSpy done(&upload, &MissionUpload::uploadDone);
        const QList<WayPointBound> route = Route();
        upload.start(route);
        QVERIFY(done.wait(kWait));
        QVERIFY2(station.sentWith(0x81, 23) >= leastWaypointFrames,
                 qPrintable(QString::number(station.sentWith(0x81, 23))));

        // The aircraft holds the route: waypoint 2 comes back as it was sent.
        station.link.requestUav_WayPointBound(2);
        // route.at(1) is waypoint number 2, because Route numbers from 1. The payloads must match
        // byte for byte.
        QTRY_COMPARE_WITH_TIMEOUT(station.link.wayPointBound().payload(), route.at(1).uploadPayload(), kWait);
    }

    // Opened directly rather than through Connected, because no handshake is expected.
    void refusedConnectKeepsConnecting()
    {
        Aircraft aircraft({"--rate", "20", "--refuse-connect"});
        Station station;
        QTRY_VERIFY_WITH_TIMEOUT(!aircraft.device().isEmpty(), kWait);
        QVERIFY(station.open(aircraft.device()));
        // Refused three times, and still asking.
        QTRY_VERIFY_WITH_TIMEOUT(station.receivedWith(0xC1, QByteArray(1, 1)) >= 3, kWait);
        // Connect requests are the 7-byte 0xC1 frames. Five or more shows the link kept retrying
        // after the refusals.
        QTRY_VERIFY_WITH_TIMEOUT(station.sentWith(0xC1, 7) >= 5, kWait);
        QVERIFY(!station.link.isHandshaked());
        QVERIFY(!station.handshakes.contains(true));
        QCOMPARE(station.sentWith(0xC1, 1), 0); // never a heartbeat
    }

    void silenceDeclaresLinkLost()
    {
        // The aircraft goes quiet partway through. The station must report the loss, keep asking,
        // and be accepted once the aircraft answers again.
        Aircraft aircraft({"--rate", "20", "--silence-at", "4", "--silence-for", "8"});
        Station station;
        QVERIFY(Connected(station, aircraft));
        // Every heartbeat answer says true again; about 5 s after the aircraft
        // fell silent the station says false.
        QTRY_VERIFY_WITH_TIMEOUT(station.handshakes.contains(false), kWait);
        QVERIFY(!station.link.isHandshaked());
        // Requests sent up to the loss. At least two more must follow it to show the link is
        // retrying.
        const int requestsAtLoss = station.sentWith(0xC1, 7);
        QTRY_VERIFY_WITH_TIMEOUT(station.sentWith(0xC1, 7) > requestsAtLoss + 1, kWait); // asking again
        // Once the radio is back, the station is accepted again.
        QTRY_VERIFY_WITH_TIMEOUT(station.link.isHandshaked(), kWait);
    }

    // --simulate: the child's device is offered by the port scan and answers.
    void simulatedAircraftIsOffered()
    {
        // Clears extra ports left from elsewhere, so the scan below can see only the simulator.
        SerialPort::setExtraPorts({});
        SimulatedAircraft simulator;
        QSignalSpy ready(&simulator, &SimulatedAircraft::ready);
        simulator.start({"--rate", "10"});
        QVERIFY(ready.wait(kWait));

        Station station;
        // With the empty lister, the single scanned port must be the simulator's device.
        QCOMPARE(station.port.scanPorts(), 1);
        QCOMPARE(station.port.portNames(), QStringList{simulator.devicePath()});
        QVERIFY(station.open(station.port.portNames().first()));
        QTRY_VERIFY_WITH_TIMEOUT(station.handshakes.contains(true), kWait);
        QVERIFY(station.link.isHandshaked());
        // Cleared again, so later tests start with no extra ports.
        SerialPort::setExtraPorts({});
    }

    // ferra-link, the console station, flies a mission file against ferra-sim.
    void consoleStationMission()
    {
        // The console's HOME and TMPDIR both point here, and the mission file lives here too.
        TempHome home;
        const QString mission = home.path() + "/mission.db";
        {
            // The connection is scoped to this block, so db and q are gone before removeDatabase.
            // Removing a connection still in use makes Qt warn.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mission");
            db.setDatabaseName(mission);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(
                q.exec("create table waypoint (Number int,Attribute int,Lon double(10, 7),Lat double(9, 7),"
                       "Alt double(4, 1),Head int,Velocity double(3, 1),Delay int,WPTask bool)"));
            const double n[3] = {30, 30, 0}, e[3] = {0, 30, 30};
            for (int i = 0; i < 3; ++i) {
                // The same three offsets as Route, in the table's column order: altitude 6,
                // heading 0, velocity 5, delay 1, no task.
                QVERIFY(q.exec(QString("insert into waypoint values(%1,16,%2,%3,6,0,5,1,0)")
                                   .arg(i + 1)
                                   .arg(kHomeLon + e[i] * kMetreLon, 0, 'f', 7)
                                   .arg(kHomeLat + n[i] * kMetreLat, 0, 'f', 7)));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("mission");

        Aircraft aircraft({"--rate", "10", "--seed", "12"});
        QTRY_VERIFY_WITH_TIMEOUT(!aircraft.device().isEmpty(), kWait);
        QProcess console;
        PrepareFerraProcess(console, home.path(), home.path());
        // The console is given the simulator's device directly, without a port scan.
        console.start(FerraProgram("ferra-link"), {"--port", aircraft.device()});
        QVERIFY(console.waitForStarted(kWait));

        QList<QJsonObject> events;
        QByteArray partial;
        // Appends new stdout, parses each complete line as a JSON object, and keeps every event
        // except telemetry. An unfinished line stays in partial for the next call. It returns true
        // when some kept event holds every key and value of want, and extra keys are allowed.
        const auto seen = [&](const QJsonObject &want) {
            partial += console.readAllStandardOutput();
            int end;
            while ((end = partial.indexOf('\n')) >= 0) {
                const QJsonObject e = QJsonDocument::fromJson(partial.left(end)).object();
                partial.remove(0, end + 1);
                if (e.value("event") != "telemetry")
                    events << e;
            }
            for (const QJsonObject &e : events) {
                bool all = true;
                for (auto it = want.begin(); it != want.end(); ++it)
                    all &= e.value(it.key()) == it.value();
                if (all)
                    return true;
            }
            return false;
        };
        // Clearing events first means later waits only match events read after this point. That
        // way the takeoff's (9,1) cannot satisfy the wait after the route.
        const auto command = [&](const QByteArray &line) {
            events.clear();
            console.write(line + "\n");
        };

        QTRY_VERIFY_WITH_TIMEOUT(seen({{"event", "handshake"}, {"ok", true}}), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(seen({{"event", "flight_status"}, {"mode", 9}, {"status", 7}}), kWait);
        command("takeoff");
        QTRY_VERIFY_WITH_TIMEOUT(seen({{"event", "instruct_reply"}, {"instruct", 0}, {"reply", 0}}), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(seen({{"event", "flight_status"}, {"mode", 9}, {"status", 1}}), kWait);
        command("upload " + mission.toLocal8Bit());
        QTRY_VERIFY_WITH_TIMEOUT(seen({{"event", "upload_done"}}), kWait);
        command("route");
        for (int n = 1; n <= 3; ++n)
            QTRY_VERIFY_WITH_TIMEOUT(seen({{"event", "next_waypoint"}, {"number", n}}), kWait);
        // Not a timed wait: the pump event must already have arrived by the time the third
        // waypoint was reported.
        QVERIFY(seen({{"event", "pump"}, {"on", true}}));
        QTRY_VERIFY_WITH_TIMEOUT(seen({{"event", "flight_status"}, {"mode", 9}, {"status", 1}}), kWait);
        command("return");
        QTRY_VERIFY_WITH_TIMEOUT(seen({{"event", "flight_status"}, {"mode", 6}, {"status", 5}}), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(seen({{"event", "flight_status"}, {"mode", 9}, {"status", 7}}), kWait);
        command("quit");
        QVERIFY(console.waitForFinished(kWait));
        // The quit command must end the console with exit code 0.
        QCOMPARE(console.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSimLink)
#include "tst_simlink.moc"
