// GeoMaps::GetImageFrom against the loopback tile server: the order of the
// sources in each access mode, the statistics, the request headers, and what
// a misbehaving server (empty body, error status, no answer) leaves behind.
// The tile server itself is checked here too, including a request it refuses.

#include "mapengine/core/diskcaches.h"
#include "mapengine/core/geomaps.h"
#include "sim/tileserver/tilerequest.h"
#include "sim/tileserver/tileserver.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using core::AccessMode;
using core::GeoMaps;
using core::MapType;
using core::Point;

// Lets the fault and the access mode be QTest data columns.
Q_DECLARE_METATYPE(TileServer::Fault)
Q_DECLARE_METATYPE(AccessMode::Types)

class TestGeoMaps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sourcesInEachMode_data();
    void sourcesInEachMode();
    void memoryCacheAnswersFirstWhenEnabled();
    void requestHeaders();
    void typeWithoutUrlCountsAsEmpty();
    void serverDrawsEveryLayout_data();
    void serverDrawsEveryLayout();
    void serverRefusesWhatIsNotATile();

private:
    TileServer server;
    // The GeoMaps singleton, shared by every test and not owned here. init puts its mode, memory
    // cache and statistics back each time.
    GeoMaps *maps = nullptr;
    // Bumped once per sourcesInEachMode row, so each row fetches x = 100 + row and never sees a
    // tile cached by an earlier row.
    int row = 0;
};

void TestGeoMaps::initTestCase()
{
    QVERIFY(server.Start());
    // Set before any fetch, so every type's URL points at the loopback server. The lines after it
    // pin the defaults the other tests rely on: pt-PT, ServerAndCache, no memory cache and 10000
    // ms.
    core::GeoMaps::Instance()->SetTileServer(server.BaseUrl());
    maps = GeoMaps::Instance();
    QCOMPARE(maps->LanguageString(), QString("pt-PT"));
    QCOMPARE(maps->GetAccessMode(), AccessMode::ServerAndCache);
    QVERIFY(!maps->UseMemoryCache());
    QCOMPARE(maps->RequestTimeLimit(), 10000);
    // Keeps the no-answer cases short; the limit itself is the same code path.
    maps->SetRequestTimeLimit(700);
}

void TestGeoMaps::init()
{
    server.SetFault(TileServer::NoFault);
    server.ResetCounters();
    // Statistics restart at zero, so the counters compared in each test are that test's alone.
    maps->ResetStatistics();
    maps->setAccessMode(AccessMode::ServerAndCache);
    maps->setUseMemoryCache(false);
}

void TestGeoMaps::cleanup()
{
    // Waits up to 10 s for queued disk writes to finish, so a write from one test cannot land
    // during the next. The test fails if the queue is not idle by then.
    QVERIFY(maps->TileDBcacheQueue().WaitUntilIdle(10000));
}

void TestGeoMaps::sourcesInEachMode_data()
{
    QTest::addColumn<AccessMode::Types>("mode");
    QTest::addColumn<TileServer::Fault>("fault");
    QTest::addColumn<bool>("cached");    // a tile is in the disk cache beforehand
    QTest::addColumn<QString>("result"); // "png", "cached" or "empty"
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>(
        "stored"); // what the disk cache holds afterwards: "png", "cached", "empty", "none"
    // Same order as the list built from Statistics when comparing.
    QTest::addColumn<QList<int>>("counters"); // errors, empty, time-outs, net, db

    const auto S = AccessMode::ServerAndCache;
    QTest::newRow("both: good") << S << TileServer::NoFault << false << "png" << 1 << "png"
                                << QList<int>{0, 0, 0, 1, 0};
    QTest::newRow("both: good replaces cached")
        << S << TileServer::NoFault << true << "png" << 1 << "png" << QList<int>{0, 0, 0, 1, 0};
    // A failed network answer always counts as empty too. Falling back to the cached tile adds one
    // to the db counter. An error status adds to errors, and no answer adds to time-outs.
    QTest::newRow("both: empty, cached")
        << S << TileServer::EmptyBody << true << "cached" << 1 << "cached" << QList<int>{0, 1, 0, 1, 1};
    QTest::newRow("both: empty, nothing cached")
        << S << TileServer::EmptyBody << false << "empty" << 1 << "empty" << QList<int>{0, 1, 0, 1, 0};
    QTest::newRow("both: error status, cached")
        << S << TileServer::ErrorStatus << true << "cached" << 1 << "cached" << QList<int>{1, 1, 0, 1, 1};
    QTest::newRow("both: never answers, cached")
        << S << TileServer::NeverAnswer << true << "cached" << 1 << "cached" << QList<int>{0, 1, 1, 1, 1};
    const auto SO = AccessMode::ServerOnly;
    QTest::newRow("server only: good")
        << SO << TileServer::NoFault << false << "png" << 1 << "none" << QList<int>{0, 0, 0, 1, 0};
    // Server only never reads the cache, and an empty answer does not overwrite the cached row.
    QTest::newRow("server only: empty, cached")
        << SO << TileServer::EmptyBody << true << "empty" << 1 << "cached" << QList<int>{0, 1, 0, 1, 0};
    QTest::newRow("server only: never answers")
        << SO << TileServer::NeverAnswer << false << "empty" << 1 << "none" << QList<int>{0, 1, 1, 1, 0};
    const auto C = AccessMode::CacheOnly;
    // Cache only sends no request at all.
    QTest::newRow("cache only: cached")
        << C << TileServer::NoFault << true << "cached" << 0 << "cached" << QList<int>{0, 0, 0, 0, 1};
    QTest::newRow("cache only: nothing")
        << C << TileServer::NoFault << false << "empty" << 0 << "none" << QList<int>{0, 0, 0, 0, 0};
}

void TestGeoMaps::sourcesInEachMode()
{
    QFETCH(AccessMode::Types, mode);
    QFETCH(TileServer::Fault, fault);
    QFETCH(bool, cached);
    QFETCH(QString, result);
    QFETCH(int, requests);
    QFETCH(QString, stored);
    QFETCH(QList<int>, counters);

    core::TileDatabase &db = core::DiskCaches::Instance()->Database();
    const Point pos(100 + row++, 7); // a tile of its own for every row
    const auto type = MapType::GoogleSatelliteChina;
    const QByteArray old = "cached image bytes";
    // Seeds the disk cache at zoom 12 before the fetch.
    if (cached)
        QVERIFY(db.PutTile(old, type, pos, 12));
    server.SetFault(fault);
    maps->setAccessMode(mode);

    const QByteArray bytes = maps->GetImageFrom(type, pos, 12);
    // The disk write is queued, so the cache is read only once the queue is idle.
    QVERIFY(maps->TileDBcacheQueue().WaitUntilIdle(10000));

    if (result == "png") {
        const QImage image = QImage::fromData(bytes, "PNG");
        QCOMPARE(image.size(), QSize(256, 256));
    } else {
        QCOMPARE(bytes, result == "cached" ? old : QByteArray());
    }
    QCOMPARE(server.RequestCount(), requests);

    const QByteArray after = db.GetTile(type, pos, 12);
    if (stored == "png")
        QVERIFY(after.startsWith("\x89PNG"));
    else if (stored == "cached")
        QCOMPARE(after, old);
    else
        QCOMPARE(after, QByteArray());
    // GetTile returns empty both for an empty row and for no row, so the rows are counted directly
    // to tell the two apart.
    if (stored == "empty" || stored == "none") {
        // An empty answer leaves an empty row behind; no write leaves no row.
        QSqlDatabase check = QSqlDatabase::addDatabase("QSQLITE", "check");
        check.setDatabaseName(db.DatabaseFile());
        QVERIFY(check.open());
        QSqlQuery q(check);
        QVERIFY(q.exec(QString("SELECT COUNT(*) FROM Tiles WHERE X = %1 AND Y = 7").arg(pos.X())));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), stored == "empty" ? 1 : 0);
        q.finish();
        check.close();
        // The handle is dropped before removeDatabase, so no live connection named "check" is
        // left.
        check = QSqlDatabase();
        QSqlDatabase::removeDatabase("check");
    }

    const core::TileStatistics s = maps->Statistics();
    QCOMPARE((QList<int>{s.NetworkErrors, s.EmptyTiles, s.TimeOuts, s.TilesFromNet, s.TilesFromDB}),
             counters);
    // The memory cache is off in these rows, and after the wait no fetch thread is left running.
    QCOMPARE(s.TilesFromMem, 0);
    QCOMPARE(s.RunningThreads, 0);
}

void TestGeoMaps::memoryCacheAnswersFirstWhenEnabled()
{
    maps->setUseMemoryCache(true);
    const Point pos(5, 5);
    const QByteArray first = maps->GetImageFrom(MapType::OpenStreetMap, pos, 9);
    QVERIFY(!first.isEmpty());
    // The first fetch went to the server and filled the memory cache. This one is answered from
    // memory, so only one request is made and TilesFromMem is 1.
    const QByteArray second = maps->GetImageFrom(MapType::OpenStreetMap, pos, 9);
    QCOMPARE(second, first);
    QCOMPARE(server.RequestCount(), 1);
    QCOMPARE(maps->Statistics().TilesFromMem, 1);
    QCOMPARE(maps->GetTileFromMemoryCache(core::TileKey(MapType::OpenStreetMap, pos, 9)), first);
}

void TestGeoMaps::requestHeaders()
{
    maps->GetImageFrom(MapType::GoogleSatelliteChina, Point(1, 2), 3);
    const QByteArray request = server.LastRequest();
    // The leading CRLF in each header check makes it match the start of a header line, not text
    // somewhere in a value.
    QVERIFY2(request.startsWith("GET /maps/vt?lyrs=s@692&x=1&y=2&z=3 HTTP/1.1\r\n"), request.constData());
    QVERIFY(request.contains("\r\nReferrer: https://ditu.google.cn/"));
    QVERIFY(request.contains("\r\nAccept: */*"));
    QVERIFY(request.contains("\r\nUser-Agent: Mozilla/5.0 (Windows; U; Windows NT 6.0; en-US; rv:1.9.1.7) "
                             "Gecko/20091221 Firefox/3.5.7"));
    maps->GetImageFrom(MapType::BingHybrid, Point(3, 5), 3);
    QVERIFY(server.LastRequest().startsWith("GET /tiles/h213.jpeg?g=563&mkt=pt-PT HTTP/1.1\r\n"));
}

void TestGeoMaps::typeWithoutUrlCountsAsEmpty()
{
    // This type has no URL: nothing is requested, yet the fetch is counted as a network tile that
    // came back empty.
    QCOMPARE(maps->GetImageFrom(MapType::Types(2), Point(1, 1), 1), QByteArray());
    QCOMPARE(server.RequestCount(), 0);
    const core::TileStatistics s = maps->Statistics();
    QCOMPARE(s.EmptyTiles, 1);
    QCOMPARE(s.TilesFromNet, 1);
}

void TestGeoMaps::serverDrawsEveryLayout_data()
{
    QTest::addColumn<int>("type");
    // One row for every type, named by StrByType.
    for (MapType::Types t : MapType::AllTypes())
        QTest::newRow(qPrintable(MapType::StrByType(t))) << int(t);
}

void TestGeoMaps::serverDrawsEveryLayout()
{
    QFETCH(int, type);
    // Server only, so tiles cached by earlier tests cannot answer.
    maps->setAccessMode(AccessMode::ServerOnly);
    const QByteArray a = maps->GetImageFrom(MapType::Types(type), Point(6, 9), 4);
    const QImage image = QImage::fromData(a, "PNG");
    QCOMPARE(image.size(), QSize(256, 256));
    // Every layout names the same tile, so every type gets the same picture.
    QCOMPARE(a, maps->GetImageFrom(MapType::OpenStreetMap, Point(6, 9), 4));
    // A neighbouring tile gives a different picture, so the image depends on the tile's position.
    QVERIFY(a != maps->GetImageFrom(MapType::OpenStreetMap, Point(6, 10), 4));
}

void TestGeoMaps::serverRefusesWhatIsNotATile()
{
    TileRequest t;
    QVERIFY(TileRequest::Parse("/tiles/a213.jpeg?g=563", &t));
    // The same zoom, x and y that the url test prints this path for with --x 3 --y 5 --zoom 3.
    QCOMPARE((QList<int>{t.zoom, t.x, t.y}), (QList<int>{3, 3, 5}));
    QVERIFY(!TileRequest::Parse("/3/8/1.png", &t)); // x beyond the world at zoom 3
    QVERIFY(!TileRequest::Parse("/favicon.ico", &t));
    // Without a z parameter the request is not a tile.
    QVERIFY(!TileRequest::Parse("/maps/vt?lyrs=m@692&x=1&y=2", &t));

    QNetworkAccessManager nam;
    // No proxy, so a system proxy cannot intercept the loopback request.
    nam.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(server.BaseUrl() + "/favicon.ico")));
    QSignalSpy done(reply, &QNetworkReply::finished);
    QVERIFY(done.wait(5000));
    // A refused path gets 404 with an empty body.
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    QCOMPARE(reply->readAll(), QByteArray());
    delete reply;
}

int main(int argc, char **argv)
{
    // The disk cache lives in a home of this run's own; it outlives the
    // application, whose end still flushes queued tile writes.
    QTemporaryDir home;
    QCoreApplication app(argc, argv);
    // Set before qExec, so HOME is already in place when initTestCase first reaches
    // GeoMaps::Instance.
    qputenv("HOME", home.path().toUtf8());
    TestGeoMaps t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_geomaps.moc"
