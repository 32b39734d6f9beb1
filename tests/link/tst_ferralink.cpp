// ferra-link as a process, over a pseudo-terminal on which the test plays the
// aircraft.

#include "missionfixture.h"

#include "link/framecodec.h"
#include "link/serialport.h"
#include "link/waypointbound.h"
#include "tests/support/ferraprocess.h"
#include "tests/support/ptypair.h"
#include "tools/ferra-link/consolestation.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An uplink frame wraps its payload in 12 bytes: header, four 0xFF bytes, the id at index 6,
// length, CRC and trailer. The empty-payload disconnect of id 0xC1 is therefore exactly 12 bytes
// long and is left out.
bool IsHeartbeatOrConnect(const QByteArray &frame)
{
    return quint8(frame.at(6)) == 0xC1 && frame.size() > 12; // the disconnect has no payload
}

// The aircraft side: answers connect requests and heartbeats (so the link
// never falls silent), collects the other frames, and reads the station's
// event lines.
class Aircraft : public QObject
{
public:
    // The pseudo-terminal pair: the station process opens its slave side, and the test reads and
    // writes the other.
    PtyPair pty;
    // The ferra-link process, whose standard output carries one JSON event per line.
    QProcess process;
    // Every event object in the order read. Tests remember its size as a mark so they look only at
    // later events.
    QList<QJsonObject> events;
    QList<QByteArray> commands; // every uplink frame but connect and heartbeat
    // Cleared to keep the link from ever completing its handshake.
    bool answerHandshake = true;

    Aircraft()
    {
        // uplinkFrames lists every frame received so far, so seen marks where the last call
        // stopped and each frame is handled once. Connect requests and heartbeats get the 0xC1
        // acceptance instead of being collected.
        connect(&pty, &PtyPair::bytesReceived, this, [this] {
            const QList<QByteArray> frames = pty.uplinkFrames();
            for (int i = seen; i < frames.size(); ++i) {
                if (IsHeartbeatOrConnect(frames.at(i))) {
                    if (answerHandshake)
                        send(0xC1, "00");
                } else {
                    commands << frames.at(i);
                }
            }
            seen = frames.size();
        });
        // Reads whole lines only; a partial line stays buffered until its newline arrives. A line
        // that is not a JSON object fails the test.
        connect(&process, &QProcess::readyReadStandardOutput, this, [this] {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine();
                const QJsonDocument doc = QJsonDocument::fromJson(line);
                QVERIFY2(doc.isObject(), line.constData());
                events << doc.object();
            }
        });
    }

    // Writes a downlink frame, built from a hex payload, as the aircraft would.
    void send(quint8 id, const QByteArray &hexPayload)
    {
        pty.write(framecodec::buildDownlinkFrame(id, QByteArray::fromHex(hexPayload)));
    }

    // The first event named `name` after index `from`, or an empty object.
    QJsonObject find(const QString &name, int from = 0) const
    {
        for (int i = from; i < events.size(); ++i)
            if (events.at(i).value("event").toString() == name)
                return events.at(i);
        return {};
    }
    // Number of uplink frames the bytesReceived handler has already handled.
    int seen = 0;
};

} // namespace

// Runs ferra-link as a child process against a pseudo-terminal, and drives ConsoleStation
// in-process for the USB scan.
class TestFerraLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void session();
    void endOfInputDisconnects();
    void usbScanGivesEachPortItsWindow();
    void badPortAndArguments_data();
    void badPortAndArguments();

private:
    // Handed to PrepareFerraProcess; the session also writes its mission databases here. Both
    // directories live as long as the test object, so every test function shares them.
    QTemporaryDir home;
    QTemporaryDir tmp;
};

// Runs before each test function: the temporary home and the built program must exist.
void TestFerraLink::init()
{
    QVERIFY(home.isValid());
    QVERIFY(QFile::exists(FerraProgram("ferra-link")));
}

// Follows one process through its whole life: handshake, telemetry and status events, refused
// commands, each command word, a refused and an accepted mission upload, and quit.
void TestFerraLink::session()
{
    Aircraft aircraft;
    QVERIFY(aircraft.pty.isValid());
    PrepareFerraProcess(aircraft.process, home.path(), tmp.path());
    // The program is pointed at the slave side, and the Aircraft answers its connect requests from
    // the master side.
    aircraft.process.start(FerraProgram("ferra-link"), {"--port", aircraft.pty.slaveName()});
    QVERIFY(aircraft.process.waitForStarted());

    // Handshake.
    QTRY_VERIFY_WITH_TIMEOUT(!aircraft.find("handshake").isEmpty(), 10000);
    QCOMPARE(aircraft.find("handshake").value("ok").toBool(), true);

    // Telemetry: the raw integers of the wire, signs kept.
    aircraft.send(0x42, "FE05C89C64F63B07D0EBE54ADFA5F6FF");
    QTRY_VERIFY_WITH_TIMEOUT(!aircraft.find("telemetry").isEmpty(), 5000);
    const QJsonObject pos = aircraft.find("telemetry");
    QCOMPARE(pos.value("group").toString(), QString("Pos_42"));
    QCOMPARE(pos.value("f_lat").toInt(), -338688197);
    QCOMPARE(pos.value("f_lon").toInt(), -1512092955);
    QCOMPARE(pos.value("yaw").toInt(), 200);

    // Flight status: mode 5 heading to waypoint 1.
    aircraft.send(0x43, "0780FE100501000010000000");
    // The status, pump and next-waypoint events all come from this one 0x43 frame. The test waits
    // for next_waypoint, then reads the other two without waiting.
    QTRY_VERIFY_WITH_TIMEOUT(!aircraft.find("next_waypoint").isEmpty(), 5000);
    const QJsonObject status = aircraft.find("flight_status");
    QCOMPARE(status.value("mode").toInt(), 5);
    QCOMPARE(status.value("status").toInt(), 1);
    QCOMPARE(status.value("mode_name").toString(), QString("Auto"));
    QCOMPARE(status.value("text").toString(), QString("The number of destination waypoint is1"));
    QCOMPARE(aircraft.find("pump").value("on").toBool(), true);
    QCOMPARE(aircraft.find("next_waypoint").value("number").toInt(), 1);

    // A bad command sends nothing.
    int mark = aircraft.events.size();
    // An unknown word, a flyto with longitude 200, and an upload of a file that does not exist.
    // Each must answer with exactly one error event and send no frame.
    aircraft.process.write("fly away\nflyto 200 10\nupload " + home.filePath("none.db").toUtf8() + "\n");
    QTRY_COMPARE_WITH_TIMEOUT(aircraft.events.size(), mark + 3, 5000);
    for (int i = mark; i < mark + 3; ++i)
        QCOMPARE(aircraft.events.at(i).value("event").toString(), QString("error"));
    QCOMPARE(aircraft.commands.size(), 0);

    // A command and its reply.
    aircraft.process.write("land\n");
    QTRY_COMPARE_WITH_TIMEOUT(aircraft.commands.size(), 1, 5000);
    // The land word sends a 0xC3 command with payload 02 00.
    QCOMPARE(aircraft.commands.at(0), framecodec::buildFrame(0xC3, 2, QByteArray("\x02\x00", 2)));
    mark = aircraft.events.size();
    // Acknowledges the land command. find searches from mark, so an earlier event cannot satisfy
    // the wait.
    aircraft.send(0xC3, "0200");
    QTRY_VERIFY_WITH_TIMEOUT(!aircraft.find("instruct_reply", mark).isEmpty(), 5000);
    QCOMPARE(aircraft.find("instruct_reply", mark).value("instruct").toInt(), 2);
    QCOMPARE(aircraft.find("instruct_reply", mark).value("reply").toInt(), 0);

    // Every command word and what it sends (a resend may repeat a frame).
    aircraft.commands.clear();
    // All thirteen words are written at once, and their frames must appear in the order written.
    aircraft.process.write(
        "takeoff\nreturn\nroute\npause\ncontinue\njump\ncancel\nmode\nmotortest\n"
        "flyto 118.7645218 -32.5\nrequest returnheight\nrequest uavtype\nrequest spraywidth\n");
    const QList<QByteArray> expected{
        framecodec::buildFrame(0xC3, 2, QByteArray::fromHex("0000")),
        framecodec::buildFrame(0xC3, 2, QByteArray::fromHex("0100")),
        framecodec::buildFrame(0xC3, 2, QByteArray::fromHex("0300")),
        framecodec::buildFrame(0xC3, 2, QByteArray::fromHex("0400")),
        framecodec::buildFrame(0xC3, 2, QByteArray::fromHex("0500")),
        framecodec::buildFrame(0xC3, 2, QByteArray::fromHex("0600")),
        framecodec::buildFrame(0xC3, 2, QByteArray::fromHex("0700")),
        framecodec::buildFrame(0xC3, 2, QByteArray::fromHex("0800")),
        framecodec::buildFrame(0xC2, 1, QByteArray::fromHex("0F")),
        framecodec::buildFrame(0xC4, 8, QByteArray::fromHex("2107CA46C0E4A0EC")),
        framecodec::buildFrame(0x12, 0, QByteArray()),
        framecodec::buildFrame(0x02, 0, QByteArray()),
        framecodec::buildFrame(0x17, 1, QByteArray::fromHex("01")),
    };
    // Drops a frame equal to the one just before it, so a resent command counts once. Only
    // neighbours are compared, so the same frame sent again after a different one would stay.
    auto distinct = [&aircraft] {
        QList<QByteArray> out;
        for (const QByteArray &f : qAsConst(aircraft.commands))
            if (out.isEmpty() || out.last() != f)
                out << f;
        return out;
    };
    // Waits for the count first, because frames still arriving would make an early list comparison
    // fail.
    QTRY_COMPARE_WITH_TIMEOUT(distinct().size(), expected.size(), 5000);
    QCOMPARE(distinct(), expected);

    // A mission the station would refuse (30 m/s is outside the table's
    // range): an error event, and nothing goes out.
    const QString tooFast = home.filePath("fast.db");
    QVERIFY(WriteMission(tooFast, {{1, 16, 118.5, 32.5, 10.0, 90, 5.0, 0, false},
                                   {2, 16, 118.6, 32.6, 10.0, 90, 30.0, 0, false}}));
    aircraft.commands.clear();
    mark = aircraft.events.size();
    aircraft.process.write("upload " + tooFast.toUtf8() + "\n");
    QTRY_COMPARE_WITH_TIMEOUT(aircraft.events.size(), mark + 1, 5000);
    QCOMPARE(aircraft.events.at(mark).value("event").toString(), QString("error"));
    QVERIFY(aircraft.events.at(mark).value("message").toString().startsWith("Illegal DB File!"));
    // Silence on the wire can only be shown by waiting. Afterwards no collected frame may carry
    // the upload id 0x81 at index 6.
    QTest::qWait(700); // a resend would have shown by now
    for (const QByteArray &frame : qAsConst(aircraft.commands))
        QVERIFY(quint8(frame.at(6)) != 0x81);

    // An upload of three waypoints, acknowledged one by one.
    const QString mission = home.filePath("route.db");
    // Three rows the station accepts, with every velocity in range.
    QVERIFY(WriteMission(mission, {{1, 16, 118.5, 32.5, 10.0, 90, 5.0, 0, false},
                                   {2, 16, 118.6, 32.6, 10.0, 90, 20.0, 0, false},
                                   {3, 21, 118.7, 32.7, 10.0, 90, 5.0, 0, false}}));
    aircraft.commands.clear();
    mark = aircraft.events.size();
    aircraft.process.write("upload " + mission.toUtf8() + "\n");
    QTRY_COMPARE_WITH_TIMEOUT(aircraft.commands.size(), 1, 5000);
    // The upload opens with a 0x81 frame of three payload bytes. The waypoint frames follow only
    // as acknowledgements come in.
    QCOMPARE(aircraft.commands.at(0), framecodec::buildFrame(0x81, 3, QByteArray("\x01\x01\x03", 3)));
    for (int k = 0; k < 3; ++k) {
        // Acknowledges step k with payload k followed by 00, for example "0100" for k = 1. Each
        // acknowledgement must bring exactly one more frame, waypoint k + 1.
        aircraft.send(0x81, QByteArray::number(k, 16).rightJustified(2, '0') + "00");
        QTRY_COMPARE_WITH_TIMEOUT(aircraft.commands.size(), k + 2, 5000);
        WayPointBound wp;
        // The payload starts at byte 8, after header, four 0xFF bytes, id and length, and a
        // waypoint takes 23 bytes.
        QVERIFY(WayPointBound::fromPayload(aircraft.commands.at(k + 1).mid(8, 23), &wp));
        QCOMPARE(int(wp.WP_No), k + 1);
        // WP2 holds the next waypoint's number, 0 after the last. WP_V is the velocity times ten:
        // 5.0 gives 50 and 20.0 gives 200.
        QCOMPARE(int(wp.WP2), k == 2 ? 0 : k + 2);
        QCOMPARE(int(wp.WP_V), k == 1 ? 200 : 50);
    }
    // The acknowledgement after the last waypoint ends the upload. The first upload_reply after
    // mark comes from the "0000" acknowledgement, hence type 0x81 and k 0.
    aircraft.send(0x81, "0300");
    QTRY_VERIFY_WITH_TIMEOUT(!aircraft.find("upload_done", mark).isEmpty(), 5000);
    QCOMPARE(aircraft.find("upload_reply", mark).value("type").toInt(), 0x81);
    QCOMPARE(aircraft.find("upload_reply", mark).value("k").toInt(), 0);

    // quit sends the disconnect message and ends the program.
    aircraft.commands.clear();
    // The quit command closes the session, and the program ends on its own, normally and with code
    // 0.
    aircraft.process.write("quit\n");
    QVERIFY(aircraft.process.waitForFinished(10000));
    QCOMPARE(aircraft.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(aircraft.process.exitCode(), 0);
    // Retried because the disconnect may be read from the pty after the process has already
    // exited.
    QTRY_VERIFY_WITH_TIMEOUT(aircraft.commands.contains(framecodec::buildFrame(0xC1, 0, QByteArray())), 5000);
}

// With no answer to its connect requests the station stays unconnected. Commands are refused, yet
// closing standard input still ends it with code 0 after a disconnect frame.
void TestFerraLink::endOfInputDisconnects()
{
    Aircraft aircraft;
    aircraft.answerHandshake = false;
    PrepareFerraProcess(aircraft.process, home.path(), tmp.path());
    aircraft.process.start(FerraProgram("ferra-link"), {"--port", aircraft.pty.slaveName()});
    QVERIFY(aircraft.process.waitForStarted());
    // Before the handshake a command is refused with an event, and nothing goes out.
    aircraft.process.write("takeoff\n");
    QTRY_VERIFY_WITH_TIMEOUT(!aircraft.find("error").isEmpty(), 10000);
    QCOMPARE(aircraft.find("error").value("message").toString(), QString("Device not connect!"));
    aircraft.process.closeWriteChannel();
    QVERIFY(aircraft.process.waitForFinished(10000));
    QCOMPARE(aircraft.process.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!aircraft.commands.isEmpty(), 5000);
    // Connect requests are filtered out as heartbeat-or-connect, so the disconnect frame is the
    // one uplink frame left.
    QCOMPARE(aircraft.commands, QList<QByteArray>{framecodec::buildFrame(0xC1, 0, QByteArray())});
}

// Without --port the station tries each port of the radio's USB identity in
// turn, giving each 3 s to answer; a port of another identity is never opened.
void TestFerraLink::usbScanGivesEachPortItsWindow()
{
    // Three candidate ports, listed in this order: one that never answers, one with another vendor
    // id, and one that accepts the handshake whenever it receives bytes.
    PtyPair silent, foreign, answering;
    connect(&answering, &PtyPair::bytesReceived, this,
            [&answering] { answering.write(framecodec::buildDownlinkFrame(0xC1, QByteArray(1, '\0'))); });
    QStringList lines;
    ConsoleStation station([&lines](const QByteArray &line) { lines << QString::fromUtf8(line).trimmed(); });
    // Replaces the real port enumeration. The three entries share product id 0x5740 and differ
    // only in vendor id, 0x1234 being the foreign one.
    station.serialPort()->setPortLister([&] {
        auto port = [](const QString &name, quint16 vendor) {
            SerialPort::PortDescription d;
            d.portName = name;
            d.hasIdentity = true;
            d.vendorIdentifier = vendor;
            d.productIdentifier = 0x5740;
            return d;
        };
        return QList<SerialPort::PortDescription>{port(silent.slaveName(), 0x0483),
                                                  port(foreign.slaveName(), 0x1234),
                                                  port(answering.slaveName(), 0x0483)};
    });
    // When each port first hears from the station.
    QElapsedTimer clock;
    // Each stays -1 until its port's first bytes arrive. It is set once, so later traffic cannot
    // move it.
    qint64 silentFrom = -1, answeringFrom = -1;
    connect(&silent, &PtyPair::bytesReceived, this, [&] {
        if (silentFrom < 0)
            silentFrom = clock.elapsed();
    });
    connect(&answering, &PtyPair::bytesReceived, this, [&] {
        if (answeringFrom < 0)
            answeringFrom = clock.elapsed();
    });
    // Started just before start(), so both times share the same origin.
    clock.start();
    // An empty argument list names no port, so the station scans.
    QVERIFY(station.start({}));
    QTRY_VERIFY_WITH_TIMEOUT(!silent.received().isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(lines.contains(R"({"event":"handshake","ok":true})"), 15000);
    // The silent port had its whole window first.
    QCOMPARE(lines.first(), QString(R"({"event":"handshake","ok":false})"));
    // A 3 s window (a coarse timer: 5 % early at most).
    QVERIFY2(answeringFrom - silentFrom >= 2850, qPrintable(QString::number(answeringFrom - silentFrom)));
    // A 3 s window at one request per 500 ms leaves room for six requests; requiring five allows
    // for timer slack.
    QVERIFY(silent.uplinkFrames().size() >= 5); // a connect request every 500 ms
    // The foreign port received nothing at all.
    QVERIFY(foreign.received().isEmpty());
    QVERIFY(!answering.received().isEmpty());
}

// Each row must make the program exit with code 2. Its first output line must be an error event
// whose message begins with the row's text, which names the path or option at fault.
void TestFerraLink::badPortAndArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing device") << QStringList{"--port", "/nonexistent/tty"}
                                    << "cannot open /nonexistent/tty";
    QTest::newRow("not a terminal") << QStringList{"--port", "/dev/null"} << "cannot open /dev/null";
    QTest::newRow("unknown option") << QStringList{"--baud", "9600"} << "unknown argument: --baud";
    QTest::newRow("port without device") << QStringList{"--port"} << "--port needs a device";
}

void TestFerraLink::badPortAndArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess process;
    PrepareFerraProcess(process, home.path(), tmp.path());
    process.start(FerraProgram("ferra-link"), arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 2);
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    // Only the first line is parsed. fromJson of a line that is not an object yields an empty
    // object, whose event value then fails the comparison.
    const QJsonObject event = QJsonDocument::fromJson(lines.first()).object();
    QCOMPARE(event.value("event").toString(), QString("error"));
    QVERIFY2(event.value("message").toString().startsWith(message),
             qPrintable(event.value("message").toString()));
}

QTEST_GUILESS_MAIN(TestFerraLink)
#include "tst_ferralink.moc"
