// Tile URLs of every map type, the endpoint override, quadkeys, Bing server
// numbers, language codes and the provider texts.

#include "mapengine/core/languagetype.h"
#include "mapengine/core/providerstrings.h"
#include "mapengine/core/urlfactory.h"

#include <QDate>
#include <QUrl>
#include <QtTest>

using core::MapType;
using core::Point;
using core::UrlFactory;

// QTest calls init before each test and cleanup after it; each _data slot supplies the rows for
// the test of the same name.
class TestUrlFactory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void urlOfEveryType_data();
    void urlOfEveryType();
    void unknownTypeHasNoUrl();
    void overrideSources();
    void applyTileServerKeepsPathAndQuery_data();
    void applyTileServerKeepsPathAndQuery();
    void quadKey_data();
    void quadKey();
    void bingServerNumbers();
    void languagesAndConstants();
};

void TestUrlFactory::init()
{
    // The override variable is cleared before every test, so the real hosts are checked unless a
    // test sets it.
    qunsetenv("FERRA_TILE_SERVER");
}

void TestUrlFactory::cleanup()
{
    // Clearing it again after each test keeps the value set by overrideSources from reaching later
    // tests.
    init();
}

void TestUrlFactory::urlOfEveryType_data()
{
    // The type is an int cast to MapType::Types; the expected URL is everything from the first
    // slash after the host.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<QByteArray>("referrer");
    // The international Google path carries a fixed hl value; the language argument pt-PT appears
    // only in the Bing rows.
    const QString intl = "/maps/vt?lyrs=%1&x=3&y=5&z=3&hl=ZH-en";
    const QString china = "/maps/vt?lyrs=%1&x=3&y=5&z=3";
    const QByteArray gi = "https://maps.google.com/", gc = "https://ditu.google.cn/";
    QTest::newRow("GoogleMap") << 1 << intl.arg("m@692") << gi;
    QTest::newRow("GoogleSatellite") << 4 << intl.arg("s@692") << gi;
    QTest::newRow("GoogleLabels") << 8 << intl.arg("h@692") << gi;
    QTest::newRow("GoogleTerrain") << 16 << intl.arg("t@692") << gi;
    QTest::newRow("GoogleLabelsTerrain") << 20 << intl.arg("p@692") << gi;
    QTest::newRow("GoogleLabelsSatellite") << 21 << intl.arg("y@692") << gi;
    QTest::newRow("GoogleMapChina") << 22 << china.arg("m@692") << gc;
    QTest::newRow("GoogleSatelliteChina") << 24 << china.arg("s@692") << gc;
    QTest::newRow("GoogleLabelsChina") << 26 << china.arg("h@692") << gc;
    QTest::newRow("GoogleTerrainChina") << 28 << china.arg("t@692") << gc;
    QTest::newRow("GoogleLabelsTerrainChina") << 30 << china.arg("p@692") << gc;
    QTest::newRow("GoogleLabelsSatelliteChina") << 31 << china.arg("y@692") << gc;
    const QByteArray osm = "https://www.openstreetmap.org/", tf = "https://tile.thunderforest.com/";
    // These paths are zoom/x/y, so Point(3, 5) at zoom 3 gives 3/3/5.
    QTest::newRow("OpenStreetMap") << 32 << "/3/3/5.png" << osm;
    QTest::newRow("OpenStreetMapHumanitarian") << 33 << "/hot/3/3/5.png" << osm;
    QTest::newRow("OpenCycleMap") << 45 << "/cycle/3/3/5.png" << tf;
    QTest::newRow("OpenCycleMapTransport") << 46 << "/transport/3/3/5.png" << tf;
    QTest::newRow("OpenCycleMapLandscape") << 47 << "/landscape/3/3/5.png" << tf;
    QTest::newRow("OpenCycleMapOutdoors") << 48 << "/outdoors/3/3/5.png" << tf;
    QTest::newRow("OpenCycleMapTransportDark") << 49 << "/transport-dark/3/3/5.png" << tf;
    // The token is appended exactly as it is.
    const QString token = UrlFactory::MapQuestToken;
    const QByteArray mq = "https://www.mapquest.com/";
    QTest::newRow("MapQuestStreets") << 52 << "/v4/mapquest.streets-mb/3/3/5.png?access_token=" + token << mq;
    QTest::newRow("MapQuestSatellite")
        << 53 << "/v4/mapquest.satellite-mb/3/3/5.png?access_token=" + token << mq;
    const QByteArray bing = "https://www.bing.com/maps/";
    // The Bing path holds a layer letter (r, a or h) followed by the quadkey of x 3, y 5, zoom 3,
    // which is 213.
    QTest::newRow("BingMap") << 444 << "/tiles/r213.png?g=563&mkt=pt-PT" << bing;
    QTest::newRow("BingSatellite") << 555 << "/tiles/a213.jpeg?g=563&mkt=pt-PT" << bing;
    QTest::newRow("BingHybrid") << 666 << "/tiles/h213.jpeg?g=563&mkt=pt-PT" << bing;
}

void TestUrlFactory::urlOfEveryType()
{
    QFETCH(int, type);
    QFETCH(QString, pathAndQuery);
    QFETCH(QByteArray, referrer);
    UrlFactory factory;
    const auto t = MapType::Types(type);

    // By default the real service: a public host, never a loopback one.
    const QString real = factory.MakeImageUrl(t, Point(3, 5), 3, "pt-PT");
    const QUrl url(real);
    QVERIFY2(url.scheme().startsWith("http") && url.host().contains('.'), qPrintable(real));
    QVERIFY(!url.host().startsWith("127.") && url.host() != "localhost");
    QCOMPARE(real.mid(real.indexOf('/', 8)), pathAndQuery);
    if (type >= 444) // the Bing host carries the server number: (3 + 2 * 5) mod 4
        QCOMPARE(url.host(), QString("ecn.t1.tiles.virtualearth.net"));

    // With a tile server, only scheme, host and port change.
    factory.SetTileServer("http://127.0.0.1:8080");
    QCOMPARE(factory.MakeImageUrl(t, Point(3, 5), 3, "pt-PT"), "http://127.0.0.1:8080" + pathAndQuery);
    // The referrer depends only on the map type, with or without a tile server.
    QCOMPARE(UrlFactory::ReferrerFor(t), referrer);
}

void TestUrlFactory::unknownTypeHasNoUrl()
{
    UrlFactory factory;
    factory.SetTileServer("http://127.0.0.1:8080");
    // Type 2 matches no map type, so no URL is made even with a tile server set, and the referrer
    // is empty.
    QCOMPARE(factory.MakeImageUrl(MapType::Types(2), Point(1, 1), 1, "pt-PT"), QString());
    QCOMPARE(UrlFactory::ReferrerFor(MapType::Types(2)), QByteArray());
}

void TestUrlFactory::overrideSources()
{
    UrlFactory factory;
    // The factory was built before the variable was set, so the environment is read when a URL is
    // made, not at construction.
    qputenv("FERRA_TILE_SERVER", "http://127.0.0.1:9001");
    QCOMPARE(factory.MakeImageUrl(MapType::OpenStreetMap, Point(1, 2), 4, "pt-PT"),
             QString("http://127.0.0.1:9001/4/1/2.png"));
    // The command line wins over the environment.
    factory.SetTileServer("http://[::1]:9002/ignored/path");
    QCOMPARE(factory.MakeImageUrl(MapType::OpenStreetMap, Point(1, 2), 4, "pt-PT"),
             QString("http://[::1]:9002/4/1/2.png"));
}

void TestUrlFactory::applyTileServerKeepsPathAndQuery_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("expected");
    QTest::newRow("port added") << "https://tile.example.org/a/b.png?k=v&x=1"
                                << "http://127.0.0.1:5000"
                                << "http://127.0.0.1:5000/a/b.png?k=v&x=1";
    // The original port :81 is removed, not carried over, when the server names no port; %20 stays
    // encoded.
    QTest::newRow("port replaced") << "http://h.example.org:81/p?q=%20"
                                   << "http://127.0.0.1"
                                   << "http://127.0.0.1/p?q=%20";
    // A trailing slash on the server does not double the slash before the path.
    QTest::newRow("trailing slash") << "https://h.example.org/maps/vt?lyrs=m@692"
                                    << "http://localhost:7/"
                                    << "http://localhost:7/maps/vt?lyrs=m@692";
    // A server string that does not parse as a server leaves the URL unchanged.
    QTest::newRow("not a server") << "https://h.example.org/x"
                                  << "nonsense"
                                  << "https://h.example.org/x";
}

void TestUrlFactory::applyTileServerKeepsPathAndQuery()
{
    QFETCH(QString, url);
    QFETCH(QString, server);
    QFETCH(QString, expected);
    QCOMPARE(UrlFactory::ApplyTileServer(url, server), expected);
}

void TestUrlFactory::quadKey_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("key");
    // Each digit, taken from the highest bit down, is the x bit + 2 × the y bit. With x 3 = 011
    // and y 5 = 101 the digits are 0+2, 1+0 and 1+2, so the key is 213.
    QTest::newRow("3,5,3") << 3 << 5 << 3 << "213";
    // Zoom 0 has no bits, so its key is empty.
    QTest::newRow("zoom 0") << 0 << 0 << 0 << "";
    QTest::newRow("1,0,1") << 1 << 0 << 1 << "1";
    QTest::newRow("0,1,1") << 0 << 1 << 1 << "2";
    QTest::newRow("corner z4") << 15 << 15 << 4 << "3333";
    // The key always has as many digits as the zoom, so 1,1 at zoom 4 gives three 0 digits before
    // the 3.
    QTest::newRow("leading zeros") << 1 << 1 << 4 << "0003";
}

void TestUrlFactory::quadKey()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, zoom);
    QFETCH(QString, key);
    QCOMPARE(UrlFactory::TileXYToQuadKey(x, y, zoom), key);
}

void TestUrlFactory::bingServerNumbers()
{
    // With 4 as the second argument, every result matches (x + 2y) mod 4: (1,1) gives 3, (2,1)
    // gives 4 mod 4 = 0, and (5,7) gives 19 mod 4 = 3.
    QCOMPARE(UrlFactory::TileServerNumber(Point(1, 1), 4), 3);
    QCOMPARE(UrlFactory::TileServerNumber(Point(2, 1), 4), 0);
    QCOMPARE(UrlFactory::TileServerNumber(Point(0, 0), 4), 0);
    QCOMPARE(UrlFactory::TileServerNumber(Point(5, 7), 4), 3);
}

void TestUrlFactory::languagesAndConstants()
{
    using core::LanguageType;
    const LanguageType languages;
    QCOMPARE(languages.toString(LanguageType::Arabic), QString("ar"));
    QCOMPARE(languages.toString(LanguageType::PortuguesePortugal), QString("pt-PT"));
    // The enum values are pinned as numbers too; value 54 has no code and gives an empty string.
    QCOMPARE(int(LanguageType::PortuguesePortugal), 38);
    QCOMPARE(languages.toString(LanguageType::ChineseTraditional), QString("zh-TW"));
    QCOMPARE(int(LanguageType::ChineseTraditional), 53);
    QCOMPARE(languages.toString(LanguageType::Types(54)), QString());

    const UrlFactory f;
    QCOMPARE(f.Timeout, 5000);
    QCOMPARE(f.UserAgent,
             QByteArray("Mozilla/5.0 (Windows; U; Windows NT 6.0; en-US; rv:1.9.1.7) Gecko/20091221 "
                        "Firefox/3.5.7"));
    const QString token = UrlFactory::MapQuestToken;
    // Only the token's length and shape are checked: three parts separated by dots, the first
    // being pk.
    QCOMPARE(token.size(), 100);
    QVERIFY(QRegularExpression("^pk\\.[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]+$").match(token).hasMatch());

    const core::ProviderStrings texts;
    const QString y = QString::number(QDate::currentDate().year());
    QCOMPARE(texts.GoogleCopyright,
             y + " Google - Map data " + y + " Tele Atlas, Imagery " + y + " TerraMetrics");
    // The OpenStreetMap text begins with a space and carries the year only once.
    QCOMPARE(texts.OpenStreetMapCopyright, " OpenStreetMap - Map data " + y + " OpenStreetMap");
    QCOMPARE(texts.VirtualEarthCopyright,
             y + " Microsoft Corporation, " + y + " NAVTEQ, " + y + " Image courtesy of NASA");
    // 24 is also the number of rows in urlOfEveryType_data, one for each type.
    QCOMPARE(MapType::AllTypes().size(), 24);
}

QTEST_GUILESS_MAIN(TestUrlFactory)
#include "tst_urlfactory.moc"
