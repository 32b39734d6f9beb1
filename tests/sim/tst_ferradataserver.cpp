// ferra-dataserver as a process: the listening line, the acknowledgement, one
// JSON line per received message with the CRC verdict, the never-ack fault, and
// refused arguments.

#include "flightdata/dataserverprotocol.h"
#include "link/framecodec.h"
#include "tests/support/ferraprocess.h"
#include "tests/support/temphome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Upper bound, in milliseconds, for every wait in this file.
constexpr int kWait = 20000;

class Server
{
public:
    explicit Server(const QStringList &args)
    {
        // Both listeners get port 0; the ports actually in use are read back from the listening
        // line.
        process.start(FerraProgram("ferra-dataserver"),
                      QStringList{"--live-port", "0", "--upload-port", "0"} + args);
    }
    ~Server()
    {
        // Killing the process and waiting keeps a server from outliving its test, even when a
        // check failed early.
        process.kill();
        process.waitForFinished(5000);
    }
    // The next JSON line, or an empty object after the time limit.
    QJsonObject next()
    {
        QElapsedTimer timer;
        timer.start();
        // Polls in 100 ms slices until a whole line is buffered or kWait passes. On timeout, the
        // empty or partial line parses to an empty object, so the caller's comparisons fail
        // instead of hanging.
        while (!process.canReadLine() && timer.elapsed() < kWait)
            process.waitForReadyRead(100);
        return QJsonDocument::fromJson(process.readLine()).object();
    }
    QProcess process;
};

} // namespace

class TestFerraDataServer : public QObject
{
    Q_OBJECT

private slots:
    void acknowledgesAndReportsFrames();
    void neverAckRefuses();
    void badArguments_data();
    void badArguments();
};

void TestFerraDataServer::acknowledgesAndReportsFrames()
{
    Server server({});
    const QJsonObject listening = server.next();
    QCOMPARE(listening["event"].toString(), QString("listening"));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(listening["live"].toInt()));
    QVERIFY(socket.waitForConnected(kWait));
    socket.write(dataserverprotocol::ServerHello());
    // The acknowledgement must arrive as exactly these nine bytes.
    QTRY_VERIFY_WITH_TIMEOUT(socket.bytesAvailable() >= 9, kWait);
    QCOMPARE(socket.readAll(), QByteArray("!?(RDZ)@&"));

    const QByteArray good = framecodec::buildDownlinkFrame(0x41, QByteArray::fromHex("0a0b0c"));
    QByteArray bad = good;
    // Byte 8 of the copy is set to zero; the server must still report this frame, with crc_ok
    // false.
    bad[8] = 0x00;
    // Both frames go out in one write. After its connection and hello lines, the server must
    // report them as two separate frame lines, in order.
    socket.write(good + bad);
    QVERIFY(socket.waitForBytesWritten(kWait));
    QCOMPARE(server.next()["event"].toString(), QString("connection"));
    QCOMPARE(server.next()["event"].toString(), QString("hello"));
    const QJsonObject first = server.next();
    QCOMPARE(first["event"].toString(), QString("frame"));
    QCOMPARE(first["port"].toString(), QString("live"));
    QCOMPARE(first["hex"].toString(), QString::fromLatin1(good.toHex()));
    QCOMPARE(first["crc_ok"].toBool(), true);
    QCOMPARE(server.next()["crc_ok"].toBool(), false);
}

void TestFerraDataServer::neverAckRefuses()
{
    Server server({"--never-ack"});
    const QJsonObject listening = server.next();
    QTcpSocket socket;
    // This test uses the upload port. The server must answer, but not with an acknowledgement.
    socket.connectToHost(QHostAddress::LocalHost, quint16(listening["upload"].toInt()));
    QVERIFY(socket.waitForConnected(kWait));
    socket.write(dataserverprotocol::ServerHello());
    QTRY_VERIFY_WITH_TIMEOUT(socket.bytesAvailable() > 0, kWait);
    QVERIFY(!dataserverprotocol::IsAcknowledgement(socket.readAll()));
}

void TestFerraDataServer::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    // 70000 is above the largest TCP port, 65535. Both cases must end with exit code 2.
    QTest::newRow("port out of range") << QStringList{"--live-port", "70000"};
    QTest::newRow("negative close-after") << QStringList{"--close-after", "-1"};
}

void TestFerraDataServer::badArguments()
{
    QFETCH(QStringList, args);
    QProcess process;
    process.start(FerraProgram("ferra-dataserver"), args);
    QVERIFY(process.waitForFinished(kWait));
    QCOMPARE(process.exitCode(), 2);
}

QTEST_GUILESS_MAIN(TestFerraDataServer)
#include "tst_ferradataserver.moc"
