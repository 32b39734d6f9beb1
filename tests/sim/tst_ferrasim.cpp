// ferra-sim as a program: its command line, its pseudo-terminal and an
// existing device, and the station's --simulate child that runs it.

#include "app/simulatedaircraft.h"
#include "link/framecodec.h"
#include "link/serialport.h"
#include "sim/aircraft/simpty.h"
#include "tests/support/ferraprocess.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>

namespace {

// Each int becomes one byte. An empty list appends nothing and so leaves a null array.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// The station's end of the line, for these tests: frames out, decoded frames in.
class StationEnd : public QObject
{
public:
    SimPty line;
    QList<QByteArray> frames; // whole downlink frames, oldest first

    StationEnd()
    {
        // All received bytes go through one persistent decoder state. As in SimHarness, the list
        // is walked from its end before appending.
        connect(&line, &SimPty::received, this, [this](const QByteArray &bytes) {
            const QList<QByteArray> got = framecodec::extractFrames(pending, bytes);
            for (int i = got.size() - 1; i >= 0; --i)
                frames.append(got.at(i));
        });
        heartbeat.setInterval(500);
        // Once started, sends a one-byte 0xC1 payload every 500 ms.
        connect(&heartbeat, &QTimer::timeout, this, [this] { send(0xC1, Bytes({0xFF})); });
    }
    void send(quint8 id, const QByteArray &payload)
    {
        line.write(framecodec::buildFrame(id, quint8(payload.size()), payload));
    }
    void connectAircraft()
    {
        // Sends the longer 0xC1 payload once, then starts the repeating heartbeat.
        send(0xC1, Bytes({0xFF, 26, 12, 12, 14, 0, 0}));
        heartbeat.start();
    }
    int count(quint8 id, const QByteArray &payload = QByteArray()) const
    {
        int n = 0;
        for (const QByteArray &f : frames) {
            // A null payload (the default) matches any frame with the id, while Bytes({0}) is not
            // null and must match exactly. The payload is the bytes after the first 8 and before
            // the last 2.
            if (quint8(f.at(6)) == id && (payload.isNull() || f.mid(8, f.size() - 10) == payload))
                ++n;
        }
        return n;
    }
    // The newest frame with this id, payload only.
    QByteArray last(quint8 id) const
    {
        for (int i = frames.size() - 1; i >= 0; --i) {
            if (quint8(frames.at(i).at(6)) == id)
                return frames.at(i).mid(8, frames.at(i).size() - 10);
        }
        // Empty when no frame with this id has arrived, so checks on its bytes keep failing until
        // one does.
        return QByteArray();
    }

private:
    framecodec::DecoderState pending;
    QTimer heartbeat;
};

// Running, not merely a zombie waiting to be reaped.
bool Alive(qint64 pid)
{
    // A reaped process has no stat file and counts as not alive.
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state letter follows ") " after the command name. The command name may itself contain
    // ")", hence the last one is used: "42 (ferra-sim) Z ..." yields Z.
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) != "Z";
}

quint16 Status(const QByteArray &sta)
{
    // Reads the little-endian word at payload bytes 4 and 5. A short or empty payload gives
    // 0xFFFF, so status comparisons fail until a real frame arrives.
    return sta.size() >= 6 ? quint16(quint8(sta.at(4)) | quint8(sta.at(5)) << 8) : 0xFFFF;
}

} // namespace

class TestFerraSim : public QObject
{
    Q_OBJECT

private slots:
    void help()
    {
        QProcess p;
        p.start(FerraProgram("ferra-sim"), {"--help"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Every listed option must appear in the help text; the option itself serves as the
        // failure message.
        for (const char *option :
             {"--pty", "--device", "--rate", "--lat", "--lon", "--seed", "--drop-replies", "--drop-telemetry",
              "--drop-uplink", "--corrupt", "--silence-at", "--silence-for", "--refuse-connect", "--wp-error",
              "--failsafe"})
            QVERIFY2(text.contains(option), option);
    }

    void refusesBadCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each case must exit normally with code 2, print nothing on stdout and write a
        // "ferra-sim: " message on stderr.
        QTest::newRow("unknown option") << QStringList{"--pty", "--wind", "3"};
        QTest::newRow("no line") << QStringList{"--rate", "5"};
        QTest::newRow("missing device") << QStringList{"--device", "/nonexistent/tty"};
    }
    void refusesBadCommandLine()
    {
        QFETCH(QStringList, args);
        QProcess p;
        p.start(FerraProgram("ferra-sim"), args);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardOutput().isEmpty());
        QVERIFY(p.readAllStandardError().startsWith("ferra-sim: "));
    }

    // On its own pseudo-terminal: connect, telemetry, a take-off, a clean stop.
    void ownPseudoTerminal()
    {
        QProcess p;
        p.start(FerraProgram("ferra-sim"), {"--pty", "--rate", "20", "--seed", "3"});
        QVERIFY(p.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), 10000);
        // The first line on stdout is the path of the pseudo-terminal the simulator opened.
        const QString device = QString::fromLocal8Bit(p.readLine()).trimmed();
        QVERIFY2(device.startsWith("/dev/pts/"), qPrintable(device));

        StationEnd station;
        QString error;
        QVERIFY2(station.line.openDevice(device, &error), qPrintable(error));
        station.connectAircraft();
        // Here the connect reply carries payload 0, whereas with --refuse-connect in
        // existingDevice it carries 1.
        QTRY_VERIFY_WITH_TIMEOUT(station.count(0xC1, Bytes({0})) >= 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(station.count(0x43) >= 5, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(station.last(0x44).mid(17, 1) == Bytes({3}), 10000); // GPS fix

        // The same two-byte 0xC3 payload must come back exactly once, and the status must then
        // reach 0x0109.
        station.send(0xC3, Bytes({0, 0}));
        QTRY_VERIFY_WITH_TIMEOUT(station.count(0xC3, Bytes({0, 0})) == 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Status(station.last(0x43)) == 0x0109, 20000); // hovering in GPS mode

        // terminate sends SIGTERM, which the simulator must treat as a clean stop with exit code
        // 0.
        p.terminate();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    // On a terminal device it is given: here, a pseudo-terminal the test made.
    void existingDevice()
    {
        StationEnd station;
        QString error;
        // The test opens the pty itself and passes its path, so the simulator runs on a device it
        // did not create.
        QVERIFY2(station.line.openPty(&error), qPrintable(error));
        QProcess p;
        p.start(FerraProgram("ferra-sim"),
                {"--device", station.line.devicePath(), "--rate", "10", "--seed", "4", "--refuse-connect"});
        QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), 10000);
        // The simulator's first line echoes back the device path it was given.
        QCOMPARE(QString::fromLocal8Bit(p.readLine()).trimmed(), station.line.devicePath());
        station.connectAircraft();
        QTRY_VERIFY_WITH_TIMEOUT(station.count(0xC1, Bytes({1})) >= 1, 10000);
        // No 0x41 frame may have arrived by the time the refusal reply has been seen.
        QCOMPARE(station.count(0x41), 0);
        p.terminate();
        QVERIFY(p.waitForFinished(10000));
    }

    // The station's child stops even when the station is killed outright.
    void stopsWithItsParent()
    {
        QProcess shell;
        // sh places the program path in $0, starts it in the background, prints its pid and waits,
        // so the simulator runs as the shell's child.
        shell.start("/bin/sh", {"-c", "\"$0\" --pty --stop-with-parent --seed 1 & echo pid $!; wait",
                                FerraProgram("ferra-sim")});
        qint64 pid = 0;
        bool running = false;
        // Drains every available line and is called again on each retry, until both the pid and
        // the device line have been seen.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     while (shell.canReadLine()) {
                                         const QByteArray line = shell.readLine().trimmed();
                                         if (line.startsWith("pid "))
                                             pid = line.mid(4).toLongLong();
                                         else if (line.startsWith("/dev/pts/"))
                                             running = true;
                                     }
                                     return pid > 0 && running;
                                 }()),
                                 10000);
        QVERIFY(Alive(pid));
        // SIGKILL gives the shell no chance to stop its child; with --stop-with-parent the
        // simulator must exit on its own.
        shell.kill(); // no chance to clean up
        QVERIFY(shell.waitForFinished(10000));
        // Once the orphan exits it is either reaped (its stat file vanishes) or left as a zombie,
        // and Alive treats both as gone.
        QTRY_VERIFY_WITH_TIMEOUT(!Alive(pid), 10000);
    }

    void simulateOption()
    {
        // Extra ports are cleared before and after, so this test's device does not carry over into
        // other tests.
        SerialPort::setExtraPorts({});
        qint64 pid = 0;
        QString device;
        {
            SimulatedAircraft simulator;
            QSignalSpy ready(&simulator, &SimulatedAircraft::ready);
            simulator.start({"--rate", "10"});
            QVERIFY(ready.wait(10000));
            device = ready.first().first().toString();
            QVERIFY(device.startsWith("/dev/pts/"));
            // While the simulator runs, its device is registered as the only extra serial port.
            QCOMPARE(SerialPort::extraPorts(), QStringList{device});
            pid = simulator.processId();
            QVERIFY(pid > 0);

            StationEnd station;
            QString error;
            QVERIFY2(station.line.openDevice(device, &error), qPrintable(error));
            station.connectAircraft();
            QTRY_VERIFY_WITH_TIMEOUT(station.count(0xC1, Bytes({0})) >= 1, 10000);
        }
        // Gone with its owner.
        QCOMPARE(::kill(pid_t(pid), 0), -1);
        SerialPort::setExtraPorts({});
    }

    void simulateOptionFailing()
    {
        SerialPort::setExtraPorts({});
        SimulatedAircraft simulator;
        QSignalSpy failed(&simulator, &SimulatedAircraft::failed);
        QSignalSpy ready(&simulator, &SimulatedAircraft::ready);
        // ferra-sim exits with code 2, which must arrive as the failed signal with that message.
        // There must be no ready signal and no extra port registered.
        simulator.start({"--rate", "0"}); // refused by ferra-sim
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.first().first().toString(), QString("ferra-sim exited with 2"));
        QCOMPARE(ready.count(), 0);
        QVERIFY(SerialPort::extraPorts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFerraSim)
#include "tst_ferrasim.moc"
