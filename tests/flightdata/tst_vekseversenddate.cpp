// The live telemetry stream against the reference data server, in-process: the
// hello, refusals, frames only once answered, reconnection after a server
// restart, and a stalled server that must not hold up the GUI thread.

#include "flightdata/dataserverprotocol.h"
#include "flightdata/vekseversenddate.h"
#include "flightdata/vektcpclient.h"
#include "link/framecodec.h"
#include "sim/dataserver/dataserver.h"
#include "tests/support/messagelog.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVector>

#include <QtTest>
#include <algorithm>

#include <memory>

namespace {

constexpr int kWait = 10000;

// A server on a free port (0) or on `livePort`: never on the station's fixed
// 9999, where a station of another suite running alongside would connect too.
std::unique_ptr<DataServer> StartServer(DataServerOptions options, quint16 livePort = 0)
{
    options.livePort = livePort;
    options.uploadPort = 0;
    auto server = std::make_unique<DataServer>(options);
    if (!server->Start())
        return nullptr;
    return server;
}

// Frames the line-based stored file could not carry as they are, and plain ones.
QList<QByteArray> SampleFrames()
{
    return {framecodec::buildDownlinkFrame(0x41, QByteArray::fromHex("0a0b0c0d0e0f101112131415161718")),
            framecodec::buildDownlinkFrame(0x42, QByteArray(18, ' ')),
            framecodec::buildDownlinkFrame(0x43, QByteArray("\x01\x02\x0a\x20\x09", 5)),
            framecodec::buildDownlinkFrame(0x47, QByteArray(8, '\x80'))};
}

} // namespace

class TestVekSeverSendDate : public QObject
{
    Q_OBJECT

private slots:
    void framesOnlyOnceAnswered();
    void refusalMakesTheStationSayHelloAgain();
    void reconnectsAfterServerRestart();
    void stalledServerNeverHoldsTheGuiThread();
};

void TestVekSeverSendDate::framesOnlyOnceAnswered()
{
    auto server = StartServer({});
    QVERIFY(server);
    MessageLog log;
    VekSeverSendDate sender;
    sender.SlotSendData(SampleFrames().first()); // nowhere to go yet: dropped
    // Connected, hello sent, no answer yet: dropped as well.
    connect(sender.Client(), &VekTcpClient::SignalTCPConnected, this,
            [&] { sender.SlotSendData(SampleFrames().first()); });
    sender.ConnectToServer("127.0.0.1", server->LivePort());
    QTRY_VERIFY_WITH_TIMEOUT(sender.IsHandshaked(), kWait);
    QCOMPARE(server->Hellos(), 1);
    QCOMPARE(log.Count("TCP服务链接成功！"), 1);

    for (const QByteArray &frame : SampleFrames())
        sender.SlotSendData(frame);
    QTRY_COMPARE_WITH_TIMEOUT(server->LiveFrames().size(), SampleFrames().size(), kWait);
    QCOMPARE(server->LiveFrames(), SampleFrames());
    for (const QJsonObject &event : server->Events()) {
        QVERIFY2(event["event"] != "junk", "the server got bytes that were neither hello nor frame");
        if (event["event"] == "frame")
            QVERIFY(event["crc_ok"].toBool());
    }
    QCOMPARE(log.CountContaining("TCP error"), 0);
}

void TestVekSeverSendDate::refusalMakesTheStationSayHelloAgain()
{
    DataServerOptions options;
    options.neverAck = true;
    auto server = StartServer(options);
    QVERIFY(server);
    MessageLog log;
    VekSeverSendDate sender;
    sender.ConnectToServer("127.0.0.1", server->LivePort());
    QTRY_VERIFY_WITH_TIMEOUT(server->Hellos() >= 3, kWait);
    QCOMPARE(server->Connections(), 1); // on the same connection
    QCOMPARE(log.Count("TCP服务链接成功！"), 0);
    // Any reply counts as the server being there: the stream flows.
    QVERIFY(sender.IsHandshaked());
    sender.SlotSendData(SampleFrames().last());
    QTRY_COMPARE_WITH_TIMEOUT(server->LiveFrames().size(), 1, kWait);
}

void TestVekSeverSendDate::reconnectsAfterServerRestart()
{
    auto server = StartServer({});
    QVERIFY(server);
    const quint16 port = server->LivePort();
    VekSeverSendDate sender;
    sender.ConnectToServer("127.0.0.1", port);
    QTRY_VERIFY_WITH_TIMEOUT(sender.IsHandshaked(), kWait);

    server.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!sender.IsHandshaked(), kWait);
    sender.SlotSendData(SampleFrames().at(0)); // no server: dropped
    QTest::qWait(700);                         // at least one refused reconnection

    server = StartServer({}, port);
    QVERIFY(server);
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    QTRY_VERIFY_WITH_TIMEOUT(sender.IsHandshaked(), kWait);
    // The reconnect timer runs every 500 ms; allow for a slow machine.
    QVERIFY2(sinceRestart.elapsed() < 2000, qPrintable(QString::number(sinceRestart.elapsed())));
    sender.SlotSendData(SampleFrames().at(1));
    QTRY_COMPARE_WITH_TIMEOUT(server->LiveFrames(), QList<QByteArray>{SampleFrames().at(1)}, kWait);
}

void TestVekSeverSendDate::stalledServerNeverHoldsTheGuiThread()
{
    DataServerOptions options;
    options.stall = true;
    auto server = StartServer(options);
    QVERIFY(server);
    MessageLog log;
    VekSeverSendDate sender;
    sender.ConnectToServer("127.0.0.1", server->LivePort());
    QTRY_VERIFY_WITH_TIMEOUT(sender.IsHandshaked(), kWait);

    // 10 MB of the largest frames, offered in batches from the event loop,
    // while a timer checks how late the loop answers.
    const QByteArray frame = framecodec::buildDownlinkFrame(0x41, QByteArray(255, '\x55'));
    const int total = 10 * 1000 * 1000 / frame.size();
    int offered = 0;
    qint64 maxBacklog = 0;
    QVector<qint64> gapsMs;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        gapsMs.append(sinceTick.restart());
        for (int i = 0; i < 200 && offered < total; ++i, ++offered) {
            sender.SlotSendData(frame);
            maxBacklog = qMax(maxBacklog, sender.Client()->Backlog());
        }
    });
    ticker.start(1);
    QTRY_VERIFY_WITH_TIMEOUT(offered == total, 60000);
    ticker.stop();

    // A station that waited for the socket would hold the loop for seconds at
    // every frame. On a machine shared by many builds the scheduler alone can
    // delay a turn now and then, so a rare late turn is allowed.
    std::sort(gapsMs.begin(), gapsMs.end());
    const qint64 p98 = gapsMs.at(gapsMs.size() * 98 / 100);
    QVERIFY2(p98 < 50, qPrintable(QString("98 percent of the turns within %1 ms").arg(p98)));
    QVERIFY2(gapsMs.last() < 1000, qPrintable(QString("event loop held for %1 ms").arg(gapsMs.last())));
    QVERIFY(maxBacklog <= VekTcpClient::kMaxBacklog);
    QVERIFY(maxBacklog > VekTcpClient::kMaxBacklog - frame.size()); // the limit was reached
    QCOMPARE(log.Count("发送数据错误！"), 1); // said once while the server stays stalled
    QCOMPARE(server->LiveFrames().size(), 0);
}

QTEST_GUILESS_MAIN(TestVekSeverSendDate)
#include "tst_vekseversenddate.moc"
