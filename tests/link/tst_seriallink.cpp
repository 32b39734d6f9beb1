// The link layer over a real pseudo-terminal: the connect handshake and the
// heartbeat, loss of link after silence, disconnect, re-sending a command until
// its reply, firmware silence, and dispatch of received frames by name on the
// worker thread.

#include "link/framecodec.h"
#include "link/seriallink.h"
#include "link/serialport.h"
#include "tests/support/ptypair.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kWait = 10000; // generous: sanitizers and a busy machine slow everything
constexpr quint8 kConnect = 0xC1;
constexpr quint8 kCommand = 0xC3;

// The link with its sending helpers opened up, and a handler for one more
// message that records what the worker hands it.
class ProbeLink : public SerialLink
{
    Q_OBJECT

public:
    using SerialLink::clearResend;
    using SerialLink::expectReply;
    using SerialLink::firmwareSending;
    using SerialLink::sendFrame;

    // The worker may be inside a handler of this class: stop it before the
    // members below go away.
    ~ProbeLink() override { stopWorker(); }

    Q_INVOKABLE void replyUav_PragramInstructions(const QByteArray &frame)
    {
        // Matched on the command's sub-code, its first payload byte.
        clearResendIfExpecting(kCommand, quint8(frame.at(8)));
        std::lock_guard<std::mutex> lock(seenMutex);
        seen.append(QByteArray(frame.constData(), frame.size()));
        seenOnWorker.append(QThread::currentThread() == this);
        // As the telemetry handlers do: the raw frame to the GUI thread.
        emit SignalTlmtrData(frame);
    }

    // Copies element by element: a shared copy would be released outside the
    // lock while the worker appends (the reference counts live inside Qt,
    // where ThreadSanitizer cannot see them).
    QList<QByteArray> seenFrames() const
    {
        std::lock_guard<std::mutex> lock(seenMutex);
        QList<QByteArray> copy;
        for (const QByteArray &frame : seen)
            copy.append(QByteArray(frame.constData(), frame.size()));
        return copy;
    }
    QList<bool> seenThreads() const
    {
        std::lock_guard<std::mutex> lock(seenMutex);
        QList<bool> copy;
        for (bool onWorker : seenOnWorker)
            copy.append(onWorker);
        return copy;
    }

private:
    mutable std::mutex seenMutex;
    QList<QByteArray> seen;   // guarded by seenMutex (written by the worker)
    QList<bool> seenOnWorker; // guarded by seenMutex
};

// Records a link signal on the test's own thread, the way the main window
// receives it: queued when the worker emits it, direct when the GUI thread
// does. (QSignalSpy records on the emitting thread, racing with the test.)
class BoolLog : public QObject
{
public:
    template <typename Signal> BoolLog(SerialLink *link, Signal signal)
    {
        connect(link, signal, this, [this](bool value) { values.append(value); });
    }
    int count() const { return values.size(); }
    QList<bool> values;
};

QByteArray Downlink(quint8 id, const QByteArray &payload)
{
    return framecodec::buildDownlinkFrame(id, payload);
}

QList<QByteArray> FramesWithId(const QList<QByteArray> &frames, quint8 id, int length = -1)
{
    QList<QByteArray> found;
    for (const QByteArray &frame : frames) {
        if (quint8(frame.at(6)) == id && (length < 0 || quint8(frame.at(7)) == length))
            found.append(frame);
    }
    return found;
}

// A station side (transport and link) wired to a pseudo-terminal.
struct Station
{
    PtyPair pty;
    SerialPort port;
    ProbeLink link;

    Station()
    {
        port.setPortLister([] { return QList<SerialPort::PortDescription>{}; });
        link.attachPort(&port);
    }
    bool open()
    {
        port.configurePort(pty.slaveName());
        return pty.isValid() && port.openPort();
    }
    int connectRequests() const { return FramesWithId(pty.uplinkFrames(), kConnect, 7).size(); }
    int heartbeats() const { return FramesWithId(pty.uplinkFrames(), kConnect, 1).size(); }
    int commands(char sub) const
    {
        int n = 0;
        for (const QByteArray &frame : FramesWithId(pty.uplinkFrames(), kCommand))
            n += frame.at(8) == sub;
        return n;
    }
};

// Connects and answers the first connect request; returns once the first
// heartbeat is out, so no connect request sent earlier is still on its way.
bool Handshake(Station &station)
{
    if (!station.open())
        return false;
    BoolLog handshaked(&station.link, &SerialLink::SignalHandShaked);
    station.link.connectLine();
    station.pty.write(Downlink(kConnect, QByteArray(1, '\0')));
    return QTest::qWaitFor([&handshaked] { return handshaked.count() > 0; }, kWait) &&
           handshaked.values.first() && station.link.isHandshaked() &&
           QTest::qWaitFor([&station] { return station.heartbeats() > 0; }, kWait);
}

} // namespace

class TestSerialLink : public QObject
{
    Q_OBJECT

private slots:
    void cmdtypeKeysByName()
    {
        const QMetaEnum keys = QMetaEnum::fromType<SerialLink::cmdtype>();
        QCOMPARE(keys.keyCount(), 43);
        QCOMPARE(QByteArray(keys.valueToKey(0x41)), QByteArray("_SensorRawData"));
        QCOMPARE(QByteArray(keys.valueToKey(0xC1)), QByteArray("_ConnectHeartbeat"));
        QCOMPARE(QByteArray(keys.valueToKey(0x17)), QByteArray("_SprayWidth"));
        QCOMPARE(keys.valueToKey(0x3F), nullptr);
        QCOMPARE(keys.keyToValue("_SendFirmwareDone"), 0xD6);
    }

    void connectRequestCarriesLocalTime()
    {
        Station station;
        QVERIFY(station.open());
        const QDateTime before = QDateTime::currentDateTime();
        station.link.connectLine();
        QVERIFY(station.link.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(station.connectRequests() >= 1, kWait);
        const QDateTime after = QDateTime::currentDateTime();

        const QByteArray frame = station.pty.uplinkFrames().first();
        QCOMPARE(frame.left(8), QByteArray::fromHex("eb90ffffffffc107"));
        QCOMPARE(frame.right(2), QByteArray("QZ"));
        QCOMPARE(quint8(frame.at(8)), quint8(0xFF));
        const QDate date(2000 + frame.at(9), frame.at(10), frame.at(11));
        const QDateTime sent(date, QTime(frame.at(12), frame.at(13), frame.at(14)));
        QVERIFY2(sent >= before.addSecs(-1) && sent <= after, qPrintable(sent.toString()));

        const SerialLink::LinkState state = station.link.linkState();
        QCOMPARE(state.expectedId, kConnect);
        QCOMPARE(state.expectedSub, quint8(0));
        QVERIFY(!state.resendEnabled);
        QCOMPARE(state.lastFrame, frame);
    }

    void handshakeThenHeartbeats()
    {
        Station station;
        QVERIFY(Handshake(station));
        station.pty.clearReceived();
        QTRY_VERIFY_WITH_TIMEOUT(station.heartbeats() >= 2, kWait);
        QCOMPARE(station.connectRequests(), 0);
        QCOMPARE(station.pty.uplinkFrames().first(), QByteArray::fromHex("eb90ffffffffc101ff9644515a"));

        // Every answer with payload 0 confirms the link again.
        BoolLog handshaked(&station.link, &SerialLink::SignalHandShaked);
        station.pty.write(Downlink(kConnect, QByteArray(1, '\0')));
        QTRY_COMPARE_WITH_TIMEOUT(handshaked.values, QList<bool>{true}, kWait);
    }

    void refusedConnectKeepsConnecting()
    {
        Station station;
        QVERIFY(station.open());
        BoolLog handshaked(&station.link, &SerialLink::SignalHandShaked);
        station.link.connectLine();
        station.pty.write(Downlink(kConnect, QByteArray(1, '\1')));
        station.pty.write(Downlink(kConnect, QByteArray())); // no payload byte at all
        QTRY_VERIFY_WITH_TIMEOUT(station.connectRequests() >= 4, kWait);
        QCOMPARE(handshaked.count(), 0);
        QVERIFY(!station.link.isHandshaked());
        QCOMPARE(station.heartbeats(), 0);
    }

    void connectLineAgainKeepsOneLinkTimer()
    {
        // The port cycle calls connectLine for each port it tries.
        Station station;
        QVERIFY(station.open());
        for (int i = 0; i < 5; ++i)
            station.link.connectLine();
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(station.connectRequests() >= 5 + 3, kWait);
        // One timer: three ticks take at least three periods.
        QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));
    }

    void silenceResetsTheLinkOnce()
    {
        Station station;
        QVERIFY(Handshake(station));
        BoolLog handshaked(&station.link, &SerialLink::SignalHandShaked);
        BoolLog resend(&station.link, &SerialLink::SignalResendEnable);
        // Data flows for a while, then the aircraft falls silent.
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(300);
            station.pty.write(Downlink(0x77, "keep-alive"));
        }
        QElapsedTimer silent;
        silent.start();
        station.pty.clearReceived();
        QTRY_VERIFY_WITH_TIMEOUT(handshaked.count() > 0, kWait + 5000);
        QVERIFY2(silent.elapsed() >= 4500, qPrintable(QString::number(silent.elapsed())));
        QCOMPARE(handshaked.values, QList<bool>{false});
        QVERIFY(!station.link.isHandshaked());
        QVERIFY(resend.count() >= 1);
        QCOMPARE(resend.values.last(), false);

        // Connect requests resume; the reset is not repeated while silence lasts.
        QTRY_VERIFY_WITH_TIMEOUT(station.connectRequests() >= 3, kWait);
        QCOMPARE(handshaked.count(), 1);
    }

    void disconnectThenConnectRequests()
    {
        Station station;
        QVERIFY(Handshake(station));
        BoolLog handshaked(&station.link, &SerialLink::SignalHandShaked);
        station.pty.clearReceived();
        station.link.sendDisconnect();
        QVERIFY(!station.link.isHandshaked());
        // The link timer's next tick sends a connect request instead of a heartbeat.
        QTRY_VERIFY_WITH_TIMEOUT(station.connectRequests() >= 2, kWait);
        QCOMPARE(station.heartbeats(), 0);
        const QList<QByteArray> frames = station.pty.uplinkFrames();
        QCOMPARE(frames.first(), QByteArray::fromHex("eb90ffffffffc100ce56515a"));
        QCOMPARE(handshaked.count(), 0); // quietly, without a signal
    }

    void resendUntilMatchingReply()
    {
        Station station;
        QVERIFY(Handshake(station));
        station.link.sendFrame(kCommand, 2, "\x05\x01");
        station.link.expectReply(kCommand, 5, true);
        QTRY_VERIFY_WITH_TIMEOUT(station.commands(5) >= 3, kWait);

        // A reply for something else leaves the command being re-sent.
        station.pty.write(Downlink(kCommand, "\x04"));
        QTRY_COMPARE_WITH_TIMEOUT(station.link.seenFrames().size(), 1, kWait);
        QVERIFY(station.link.linkState().resendEnabled);

        station.pty.write(Downlink(kCommand, "\x05"));
        QTRY_COMPARE_WITH_TIMEOUT(station.link.seenFrames().size(), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!station.link.linkState().resendEnabled, kWait);
        const SerialLink::LinkState state = station.link.linkState();
        QVERIFY(state.lastFrame.isEmpty());
        QCOMPARE(state.expectedId, kCommand); // the expectation keeps its values
        QCOMPARE(state.expectedSub, quint8(5));
        QTest::qWait(200); // let a resend already queued go out
        const int sent = station.commands(5);
        QTest::qWait(1200);
        QCOMPARE(station.commands(5), sent);
        QVERIFY(station.heartbeats() > 0);
    }

    void newerCommandSupersedes()
    {
        Station station;
        QVERIFY(Handshake(station));
        station.link.sendFrame(kCommand, 1, "\x05");
        station.link.expectReply(kCommand, 5, true);
        station.link.sendFrame(kCommand, 1, "\x06");
        station.link.expectReply(kCommand, 6, true);
        QTRY_VERIFY_WITH_TIMEOUT(station.commands(6) >= 3, kWait);
        QCOMPARE(station.commands(5), 1);

        // The older command's late reply does not cancel the newer one.
        station.pty.write(Downlink(kCommand, "\x05"));
        QTRY_COMPARE_WITH_TIMEOUT(station.link.seenFrames().size(), 1, kWait);
        const int sent = station.commands(6);
        QTRY_VERIFY_WITH_TIMEOUT(station.commands(6) > sent, kWait);
        QVERIFY(station.link.linkState().resendEnabled);
    }

    // The worker handles the reply to one command, and the GUI thread sends the
    // next before the queued "resend off" of that reply has run: the newer
    // command is still repeated until its own reply.
    void staleResendOffKeepsNewerCommandRepeating()
    {
        Station station;
        QVERIFY(Handshake(station));
        station.link.sendCommand(5);
        std::thread worker([&station] { station.link.dispatchFrame(Downlink(kCommand, "\x05")); });
        worker.join();
        station.link.sendCommand(6); // before the queued call is delivered
        QVERIFY(station.link.linkState().resendEnabled);

        QTRY_VERIFY_WITH_TIMEOUT(station.commands(6) >= 3, kWait);
        station.pty.write(Downlink(kCommand, "\x06"));
        QTRY_VERIFY_WITH_TIMEOUT(!station.link.linkState().resendEnabled, kWait);
        QTest::qWait(200); // let a resend already queued go out
        const int sent = station.commands(6);
        QTest::qWait(1200);
        QCOMPARE(station.commands(6), sent);
    }

    void linkResetStopsResend_data()
    {
        QTest::addColumn<bool>("byPortError");
        QTest::newRow("disconnect") << false;
        QTest::newRow("port error") << true;
    }
    void linkResetStopsResend()
    {
        QFETCH(bool, byPortError);
        Station station;
        QVERIFY(Handshake(station));
        BoolLog handshaked(&station.link, &SerialLink::SignalHandShaked);
        station.link.sendFrame(kCommand, 1, "\x07");
        station.link.expectReply(kCommand, 7, true);
        station.link.firmwareSending = true;
        QTRY_VERIFY_WITH_TIMEOUT(station.commands(7) >= 2, kWait);

        if (byPortError) {
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^SerialPortError : "));
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Serial number: "));
            station.port.SlothandleError(QSerialPort::ResourceError);
        } else {
            station.link.SlotDisconnect();
        }
        QCOMPARE(handshaked.values, QList<bool>{false});
        const SerialLink::LinkState state = station.link.linkState();
        QVERIFY(!state.resendEnabled);
        QVERIFY(state.lastFrame.isEmpty());
        QVERIFY(!state.handshaked);
        QVERIFY(!station.link.firmwareSending);
        if (byPortError)
            return; // the transport drops every write now

        // Connect requests again, and the command is not repeated.
        const int sent = station.commands(7);
        const int requests = station.connectRequests();
        QTRY_VERIFY_WITH_TIMEOUT(station.connectRequests() >= requests + 2, kWait);
        QCOMPARE(station.commands(7), sent);
    }

    void firmwareTransferSilencesSendFrameUsers()
    {
        Station station;
        QVERIFY(station.open());
        station.link.firmwareSending = true;
        station.link.connectLine(); // its connect request goes through sendFrame
        station.link.sendConnect();
        QTest::qWait(1200);
        QCOMPARE(station.connectRequests(), 0);

        // Heartbeats do not go through sendFrame and continue.
        station.pty.write(Downlink(kConnect, QByteArray(1, '\0')));
        QTRY_VERIFY_WITH_TIMEOUT(station.link.isHandshaked(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(station.heartbeats() >= 2, kWait);
        QCOMPARE(station.connectRequests(), 0);
    }

    void dispatchByName()
    {
        ProbeLink link;
        QVERIFY(link.dispatchFrame(Downlink(kCommand, "\x01")));
        QVERIFY(!link.dispatchFrame(Downlink(0x3F, "\x01"))); // identifier without a key
        QVERIFY(!link.dispatchFrame(Downlink(0x77, "\x01")));
        QVERIFY(!link.dispatchFrame(QByteArray::fromHex("eb90ff"))); // too short to hold an identifier
        QCOMPARE(link.seenFrames(), QList<QByteArray>{Downlink(kCommand, "\x01")});
        QCOMPARE(link.seenThreads(), QList<bool>{false});

        // The handshake reply through the same path.
        BoolLog handshaked(&link, &SerialLink::SignalHandShaked);
        QVERIFY(link.dispatchFrame(Downlink(kConnect, QByteArray(1, '\0'))));
        QCOMPARE(handshaked.count(), 1);
        QVERIFY(link.isHandshaked());
    }

    void workerDispatchesInArrivalOrder()
    {
        Station station;
        QVERIFY(station.open());
        QList<QByteArray> delivered; // on the GUI thread, through queued calls
        connect(&station.link, &SerialLink::SignalTlmtrData, this,
                [&delivered](const QByteArray &frame) { delivered.append(frame); });
        station.link.connectLine();
        const QByteArray first = Downlink(kCommand, "\x01 first");
        const QByteArray second = Downlink(kCommand, "\x02 second, EB 90 \xEB\x90 inside");
        const QByteArray third = Downlink(kCommand, "\x03 third");
        // Garbage, an unknown identifier and a damaged frame in between are skipped.
        QByteArray damaged = Downlink(kCommand, "\x09 damaged");
        damaged[10] = 'X';
        station.pty.write("noise" + first + Downlink(0x3F, "?") + second + damaged);
        station.pty.write(third.left(5));
        QTRY_COMPARE_WITH_TIMEOUT(station.link.seenFrames().size(), 2, kWait);
        station.pty.write(third.mid(5));
        QTRY_COMPARE_WITH_TIMEOUT(station.link.seenFrames().size(), 3, kWait);
        QCOMPARE(station.link.seenFrames(), (QList<QByteArray>{first, second, third}));
        QCOMPARE(station.link.seenThreads(), (QList<bool>{true, true, true}));
        QTRY_COMPARE_WITH_TIMEOUT(delivered, (QList<QByteArray>{first, second, third}), kWait);
    }

    void processReceivedWithoutThread()
    {
        ProbeLink link;
        link.SlotReceiveData(Downlink(kCommand, "\x01") + Downlink(kCommand, "\x02").left(9));
        QCOMPARE(link.processReceived(), 1);
        link.SlotReceiveData(Downlink(kCommand, "\x02").mid(9));
        QCOMPARE(link.processReceived(), 1);
        QCOMPARE(link.seenFrames().size(), 2);

        // What the decoder drops is counted where the link can be asked.
        link.SlotReceiveData(QByteArray::fromHex("0102") + Downlink(kCommand, "\x03").left(9) +
                             Downlink(kCommand, "\x04"));
        QCOMPARE(link.processReceived(), 1);
        QCOMPARE(link.decoderDrops().headerlessBytes, quint64(2));
        QCOMPARE(link.decoderDrops().failedCandidates, quint64(1));
    }

    void destructionStopsTheWorker()
    {
        auto station = std::make_unique<Station>();
        QVERIFY(station->open());
        station->link.connectLine();
        station->pty.write(Downlink(kConnect, QByteArray(1, '\0')));
        QTRY_VERIFY_WITH_TIMEOUT(station->link.isHandshaked(), kWait);
        QVERIFY(station->link.isRunning());
        station.reset(); // returns: the worker loop ends
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
