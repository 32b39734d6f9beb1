// Store and upload against the reference data server, in-process: what is
// stored and when, the upload of earlier runs' files with their start records
// and deletion, frames that a line could not carry, and the failures that must
// leave files for a later run.

#include "base/globalconfiguration.h"
#include "flightdata/dataserverprotocol.h"
#include "flightdata/vekseversenddateoffline.h"
#include "flightdata/vektcpclient.h"
#include "link/framecodec.h"
#include "sim/dataserver/dataserver.h"
#include "tests/support/messagelog.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 20000;

std::unique_ptr<DataServer> StartServer(DataServerOptions options = {})
{
    options.livePort = 0;
    options.uploadPort = 0;
    auto server = std::make_unique<DataServer>(options);
    if (!server->Start())
        return nullptr;
    return server;
}

QList<QByteArray> Frames(int first, int count)
{
    QList<QByteArray> frames;
    for (int i = first; i < first + count; ++i)
        frames << framecodec::buildDownlinkFrame(quint8(0x41 + i % 7), QByteArray(12 + i % 5, char(i)));
    return frames;
}

// Frames a plain line would cut or change: a line feed inside, white space at
// either end (the CRC is the last byte, so some frames end that way).
QList<QByteArray> AwkwardFrames()
{
    QList<QByteArray> frames{framecodec::buildDownlinkFrame(0x41, QByteArray("\x0a\x0a\x01\x02", 4))};
    QByteArray endings(" \t\n\r\x0b\x0c");
    for (int i = 0; i < 65536 && !endings.isEmpty(); ++i) {
        const QByteArray f = framecodec::buildDownlinkFrame(0x44, QByteArray::number(i));
        const int at = endings.indexOf(f.back());
        if (at >= 0) {
            frames << f;
            endings.remove(at, 1);
        }
    }
    return frames;
}

QStringList StoredFiles()
{
    return QDir(DataRootPath()).entryList({"*.txt"}, QDir::Files, QDir::Name);
}

// Stores `frames` the way an earlier run did, under the given start time.
void StoreEarlierRun(quint32 start, const QList<QByteArray> &frames)
{
    QByteArray bytes;
    for (const QByteArray &f : frames)
        bytes += dataserverprotocol::StoredLine(f);
    QFile file(DataRootPath() + QString::number(start) + ".txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

class TestVekSeverSendDateOffline : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { home.reset(); }

    void nothingStoredBeforeTheAircraftHandshake();
    void storesEveryFrameFromTheFirstHandshake();
    void unwritableStoreIsReportedOnce();
    void uploadsEarlierRunsAndDeletesThem();
    void unreadableFileStopsTheUpload();
    void droppedConnectionKeepsTheFile();

private:
    std::unique_ptr<TempHome> home;
};

void TestVekSeverSendDateOffline::init()
{
    home = std::make_unique<TempHome>();
    InitGlobalConfiguration();
}

void TestVekSeverSendDateOffline::nothingStoredBeforeTheAircraftHandshake()
{
    VekSeverSendDateOffline store;
    for (const QByteArray &f : Frames(0, 5))
        store.SlotSendData(f);
    store.SlotHandShaked(false);
    store.SlotSendData(Frames(5, 1).first());
    QVERIFY(store.CurrentFileName().isEmpty());
    QCOMPARE(StoredFiles(), QStringList());
}

void TestVekSeverSendDateOffline::storesEveryFrameFromTheFirstHandshake()
{
    VekSeverSendDateOffline store;
    store.SlotSendData(Frames(0, 1).first()); // before the handshake: not stored
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    store.SlotHandShaked(true);
    const QString name = store.CurrentFileName();
    QVERIFY(qAbs(name.chopped(4).toLongLong() - before) <= 1);
    QVERIFY(name.endsWith(".txt"));

    const QList<QByteArray> frames = Frames(1, 3) + AwkwardFrames();
    for (const QByteArray &f : frames)
        store.SlotSendData(f);
    store.SlotHandShaked(true); // a later handshake keeps the file
    QCOMPARE(store.CurrentFileName(), name);
    QCOMPARE(StoredFiles(), QStringList{name});

    QFile file(DataRootPath() + name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Ordinary frames are stored exactly as they were, each on a line.
    for (const QByteArray &f : Frames(1, 3))
        QCOMPARE(file.readLine(), f + '\n');
    for (const QByteArray &f : AwkwardFrames())
        QCOMPARE(dataserverprotocol::UploadMessage(file.readLine()), f);
    QVERIFY(file.atEnd());
}

void TestVekSeverSendDateOffline::unwritableStoreIsReportedOnce()
{
    VekSeverSendDateOffline store;
    store.SlotHandShaked(true);
    const QString path = DataRootPath() + store.CurrentFileName();
    QVERIFY(QDir().mkpath(path)); // something in the way that is not a file
    MessageLog log;
    for (const QByteArray &f : Frames(0, 5))
        store.SlotSendData(f);
    QCOMPARE(log.Messages().size(), 1);
    QVERIFY(log.Messages().first().contains(path));
    QVERIFY(QDir().rmdir(path));
    store.SlotSendData(Frames(5, 1).first());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), dataserverprotocol::StoredLine(Frames(5, 1).first()));
    QCOMPARE(log.Messages().size(), 1);
}

void TestVekSeverSendDateOffline::uploadsEarlierRunsAndDeletesThem()
{
    const QList<QByteArray> first = Frames(0, 20) + AwkwardFrames();
    const QList<QByteArray> second = Frames(20, 3);
    StoreEarlierRun(1700000000u, first);
    StoreEarlierRun(1700000100u, second);
    auto server = StartServer();
    QVERIFY(server);

    MessageLog log;
    VekSeverSendDateOffline store;
    store.SlotHandShaked(true);
    store.SlotSendData(Frames(30, 1).first()); // this run's file
    const QString current = store.CurrentFileName();
    store.ConnectToServer("127.0.0.1", server->UploadPort());

    QTRY_COMPARE_WITH_TIMEOUT(StoredFiles(), QStringList{current}, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!server->Events().isEmpty() && server->Events().last()["event"] == "disconnect",
                             kWait);
    const QList<DataServer::Upload> uploads = server->Uploads();
    QCOMPARE(uploads.size(), 2);
    QCOMPARE(uploads.at(0).start, 1700000000u);
    QCOMPARE(uploads.at(0).frames, first);
    QCOMPARE(uploads.at(1).start, 1700000100u);
    QCOMPARE(uploads.at(1).frames, second);
    for (const QJsonObject &e : server->Events())
        QVERIFY2(e["event"] != "junk", "bytes that were neither hello, start record nor frame");
    QCOMPARE(log.Count("TCP服务链接成功！"), 1);
    QCOMPARE(log.Count("listFileName = 1700000000.txt"), 1);
    QCOMPARE(log.Count("listFileName = " + current), 1);

    // One upload per run: the connection stays closed.
    QTest::qWait(1200);
    QCOMPARE(server->Connections(), 1);
    store.SlotSendData(Frames(31, 1).first()); // storing goes on
    QFile file(DataRootPath() + current);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 2);
}

void TestVekSeverSendDateOffline::unreadableFileStopsTheUpload()
{
    StoreEarlierRun(1700000000u, Frames(0, 4));
    StoreEarlierRun(1700000001u, Frames(4, 4));
    StoreEarlierRun(1700000002u, Frames(8, 4));
    auto server = StartServer();
    QVERIFY(server);

    VekSeverSendDateOffline store;
    // Right after the upload has listed the files, the second one becomes
    // something that cannot be read.
    connect(store.Client(), &VekTcpClient::SignalSaveData, this, [] {
        const QString second = DataRootPath() + "1700000001.txt";
        if (QFile::exists(second) && QFileInfo(second).isFile()) {
            QFile::remove(second);
            QDir().mkpath(second);
        }
    });
    MessageLog log;
    store.ConnectToServer("127.0.0.1", server->UploadPort());
    QTRY_VERIFY_WITH_TIMEOUT(!server->Events().isEmpty() && server->Events().last()["event"] == "disconnect",
                             kWait);
    QCOMPARE(server->Uploads().first().frames, Frames(0, 4));
    QVERIFY(!QFile::exists(DataRootPath() + "1700000000.txt"));
    QVERIFY(QFile::exists(DataRootPath() + "1700000002.txt")); // left for a later run
    for (const DataServer::Upload &u : server->Uploads())
        QVERIFY(u.start != 1700000002u);
    QCOMPARE(log.CountContaining("Cannot read the stored file"), 1);
}

void TestVekSeverSendDateOffline::droppedConnectionKeepsTheFile()
{
    // Far more than the operating system buffers on a loopback connection.
    QList<QByteArray> many;
    const QByteArray big = framecodec::buildDownlinkFrame(0x41, QByteArray(250, 'x'));
    for (int i = 0; i < 40000; ++i)
        many << big;
    StoreEarlierRun(1700000000u, many);
    const QString path = DataRootPath() + "1700000000.txt";
    const qint64 size = QFileInfo(path).size();

    DataServerOptions options;
    options.closeAfter = 4096;
    auto server = StartServer(options);
    QVERIFY(server);
    MessageLog log;
    VekSeverSendDateOffline store;
    store.ConnectToServer("127.0.0.1", server->UploadPort());
    QTRY_VERIFY_WITH_TIMEOUT(server->Connections() >= 2, kWait); // dropped, and back again
    server.reset();
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), size);
    QVERIFY(log.Count("TCP断开链接！") >= 1);
}

QTEST_GUILESS_MAIN(TestVekSeverSendDateOffline)
#include "tst_vekseversenddateoffline.moc"
