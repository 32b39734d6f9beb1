// The map core: which tiles a view needs and in what order, loading them
// through the engine from the loopback tile server with at most five
// downloads at once, the view operations (zoom, drag, bounds, map type, fit)
// and the state under concurrent use (run under ThreadSanitizer as well).

#include "mapengine/core/geomaps.h"
#include "mapengine/internals/core.h"
#include "sim/tileserver/tileserver.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using core::MapType;
using core::Point;
using internals::Core;
using internals::LatLngRect;
using internals::PointLatLng;

class TestCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void visibleTilesLoadInColumnOrder();
    void zoomZeroHasOneTile();
    void nothingLoadsBeforeStart();
    void keepInBounds();
    void zoomDuringDragIsIgnored();
    void wheelZoomKeepsThePointUnderTheMouse();
    void mapTypeChanges_data();
    void mapTypeChanges();
    void maxZoomToFit();
    void conversionsAndViewArea();
    void scaleSteps_data();
    void scaleSteps();
    void hungTileServerNeverHoldsTheGuiThread();
    void concurrentUseKeepsTheMatrixConsistent();

private:
    // A core showing a 1022 x 680 view of `position` at `zoom`, started.
    void startCore(Core &core, qint32 zoom, const PointLatLng &position = PointLatLng(22.5431, 114.0579));

    TileServer server;
};

void TestCore::initTestCase()
{
    QVERIFY(server.Start());
    core::GeoMaps::Instance()->SetTileServer(server.BaseUrl());
}

void TestCore::init()
{
    server.SetDelayMs(0);
    server.SetFault(TileServer::NoFault);
    server.ResetCounters();
}

void TestCore::startCore(Core &core, qint32 zoom, const PointLatLng &position)
{
    core.ChangeMapType(MapType::GoogleSatelliteChina);
    core.SetViewRect(internals::IntRect(0, 0, 1022, 680));
    core.ResizeView(1022, 680);
    core.SetZoomLevel(zoom);
    core.SetPosition(position);
    core.StartLoading();
}

void TestCore::visibleTilesLoadInColumnOrder()
{
    server.SetDelayMs(60);
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    QSignalSpy start(&core, &Core::OnTileLoadStart); // emitted on this thread
    // The loader threads' signals, collected on this thread as the map widget gets them.
    QObject receiver;
    int complete = 0;
    QList<int> still;
    connect(
        &core, &Core::OnTileLoadComplete, &receiver, [&] { ++complete; }, Qt::QueuedConnection);
    connect(
        &core, &Core::OnTilesStillToLoad, &receiver, [&](int n) { still << n; }, Qt::QueuedConnection);
    startCore(core, 10);

    QCOMPARE(core.SizeOfMapArea(), core::IntSize(2, 2));
    const Point c = core.CenterTileXYLocation();
    QCOMPARE(c,
             core.Projection()->PixelToTileXY(core.Projection()->LatLngToPixel(core.CurrentPosition(), 10)));
    QList<Point> expected;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            expected << c + Point(i, j);
    QCOMPARE(core.TilesToLoadList(), expected);
    QCOMPARE(start.count(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(core.Matrix().Count(), 25, 20000);
    for (const Point &p : expected) {
        const auto tile = core.TileAt(p);
        QVERIFY(tile && tile->HasImage());
        QCOMPARE(tile->Zoom(), 10);
        QVERIFY(tile->Overlays().first().startsWith("\x89PNG"));
    }
    QTRY_VERIFY(complete >= 1);
    QTRY_COMPARE(still.count(), 25);
    QCOMPARE(still.last(), 0);
    QCOMPARE(server.RequestCount(), 25);
    // Five permits: never more than five downloads at once, and all five used.
    QCOMPARE(server.MaxInFlight(), 5);
    QTRY_COMPARE(core.SnapshotStatistics().RunningThreads, 0);

    // Tiles already loaded are not fetched again when the view is queued anew.
    core.ResizeView(1022, 680);
    QTest::qWait(200);
    QCOMPARE(server.RequestCount(), 25);
}

void TestCore::zoomZeroHasOneTile()
{
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    startCore(core, 0);
    core.ResizeView(1022, 680);
    QCOMPARE(core.TilesToLoadList(), QList<Point>{Point(0, 0)});
    QTRY_COMPARE(core.Matrix().Count(), 1);
    QTRY_COMPARE(server.RequestCount(), 1);
}

void TestCore::nothingLoadsBeforeStart()
{
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    QSignalSpy position(&core, &Core::OnCurrentPositionChanged);
    QSignalSpy type(&core, &Core::OnMapTypeChanged);
    core.ChangeMapType(MapType::OpenStreetMap);
    core.ResizeView(800, 600);
    core.SetZoomLevel(5);
    core.SetPosition(PointLatLng(10, 10));
    QCOMPARE(core.Zoom(), 5);
    QCOMPARE(core.CurrentPositionPixel(), core.Projection()->LatLngToPixel(10, 10, 5));
    QTest::qWait(100);
    QCOMPARE(server.RequestCount(), 0);
    QVERIFY(core.TilesToLoadList().isEmpty());
    QCOMPARE(position.count(), 0);
    QCOMPARE(type.count(), 0);
    QVERIFY(!core.IsStarted());
}

void TestCore::keepInBounds()
{
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    startCore(core, 3, PointLatLng(0, -170));
    // Dragging right past the west edge of the world.
    core.DragBegin(Point(500, 300));
    core.DragTo(Point(500 + 5000, 300));
    QCOMPARE(core.RenderOffset().X(), 0);
    // ... and up past the south edge: the world's bottom meets the view's.
    core.DragTo(Point(500, 300 - 100000));
    QCOMPARE(core.RenderOffset().Y(), 680 - 8 * 256);
    core.DragEnd();

    // A world smaller than the view sits against its right and bottom edges.
    const auto smallOwner = std::make_unique<Core>();
    Core &small = *smallOwner;
    startCore(small, 1);
    QCOMPARE(small.RenderOffset(), Point(1022 - 512, 680 - 512));
}

void TestCore::zoomDuringDragIsIgnored()
{
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    startCore(core, 8);
    QSignalSpy zoomed(&core, &Core::OnMapZoomChanged);
    core.DragBegin(Point(10, 10));
    QVERIFY(core.IsDragging());
    core.SetZoomLevel(12);
    QCOMPARE(core.Zoom(), 8);
    QCOMPARE(zoomed.count(), 0);
    core.DragEnd();
    QVERIFY(!core.IsDragging());
    core.SetZoomLevel(12);
    QCOMPARE(core.Zoom(), 12);
    QCOMPARE(zoomed.count(), 1);
    // The view stays centred on the position.
    QCOMPARE(core.LatLngToLocal(core.CurrentPosition()), Point(511, 340));
}

void TestCore::wheelZoomKeepsThePointUnderTheMouse()
{
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    startCore(core, 8);
    core.SetMouseWheelZoomType(internals::MouseWheelZoomType::MousePositionWithoutCenter);
    core.SetMouseWheelZooming(true);
    core.SetMouseLastZoom(Point(200, 150));
    core.SetZoomLevel(9);
    core.SetMouseWheelZooming(false);
    QCOMPARE(core.LatLngToLocal(core.CurrentPosition()), Point(200, 150));
    QCOMPARE(core.MouseLastZoom(), Point(200, 150));
    // A plain zoom centres and forgets the wheel position.
    core.SetZoomLevel(10);
    QCOMPARE(core.LatLngToLocal(core.CurrentPosition()), Point(511, 340));
    QCOMPARE(core.MouseLastZoom(), Point(0, 0));
}

void TestCore::mapTypeChanges_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("maxZoom");
    QTest::newRow("GoogleMap") << 1 << 20;
    QTest::newRow("GoogleLabelsSatelliteChina") << 31 << 20;
    QTest::newRow("OpenStreetMapHumanitarian") << 33 << 20;
    QTest::newRow("OpenStreetMap") << 32 << 19;
    QTest::newRow("BingHybrid") << 666 << 19;
    QTest::newRow("OpenCycleMapTransportDark") << 49 << 18;
    QTest::newRow("MapQuestSatellite") << 53 << 18;
    QTest::newRow("not a map type") << 2 << 20; // keeps the projection and the limit it had
}

void TestCore::mapTypeChanges()
{
    QFETCH(int, type);
    QFETCH(int, maxZoom);
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    startCore(core, 6); // shows GoogleSatelliteChina
    QSignalSpy changed(&core, &Core::OnMapTypeChanged);
    QSignalSpy position(&core, &Core::OnCurrentPositionChanged);
    core.ChangeMapType(MapType::GoogleSatelliteChina);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(position.count(), 0);

    core.ChangeMapType(MapType::Types(type));
    QCOMPARE(core.GetMapType(), MapType::Types(type));
    QCOMPARE(core.MaxZoom(), maxZoom);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().value<MapType::Types>(), MapType::Types(type));
    QVERIFY(position.count() >= 1);
    QCOMPARE(core.Projection()->TypeName(), QString("MercatorProjection"));
    QCOMPARE(core.LatLngToLocal(core.CurrentPosition()), Point(511, 340));
}

void TestCore::maxZoomToFit()
{
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    startCore(core, 6);
    // Wider than a 300-pixel view already at zoom 1 (the world is 512 pixels).
    const auto narrowOwner = std::make_unique<Core>();
    Core &narrow = *narrowOwner;
    narrow.ResizeView(300, 200);
    QCOMPARE(narrow.MaxZoomToFit(LatLngRect(60, -170, 340, 10)), 0);
    QCOMPARE(narrow.MaxZoomToFit(LatLngRect(60, -170, 200, 10)), 1);
    // A field of about 1 km: the deepest zoom whose pixels still fit, view + 10.
    const LatLngRect field(22.55, 114.05, 0.01, 0.008);
    const qint32 z = core.MaxZoomToFit(field);
    auto fits = [&](qint32 zoom) {
        const Point nw = core.Projection()->LatLngToPixel(22.55, 114.05, zoom);
        const Point se = core.Projection()->LatLngToPixel(22.542, 114.06, zoom);
        return se.X() - nw.X() <= 1032 && se.Y() - nw.Y() <= 690;
    };
    QVERIFY(z > 10);
    QVERIFY(fits(z));
    QVERIFY(z == core.MaxZoom() || !fits(z + 1));
}

void TestCore::conversionsAndViewArea()
{
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    startCore(core, 12);
    QCOMPARE(core.LatLngToLocal(core.CurrentPosition()), Point(511, 340));
    for (const Point &p : {Point(0, 0), Point(1021, 679), Point(300, 77)}) {
        const Point back = core.LatLngToLocal(core.LocalToLatLng(p.X(), p.Y()));
        QVERIFY(qAbs(back.X() - p.X()) <= 1 && qAbs(back.Y() - p.Y()) <= 1);
    }
    const LatLngRect area = core.ViewArea();
    QCOMPARE(area.LocationTopLeft(), core.LocalToLatLng(0, 0));
    QVERIFY(qAbs(area.Lng() + area.WidthLng() - core.LocalToLatLng(1022, 0).Lng()) < 1e-9);
    QVERIFY(qAbs(area.Lat() - area.HeightLat() - core.LocalToLatLng(0, 680).Lat()) < 1e-9);
    QVERIFY(area.WidthLng() > 0 && area.HeightLat() > 0);

    // Dragging by an offset moves the position with it.
    const PointLatLng before = core.CurrentPosition();
    core.DragBy(Point(-256, 0));
    QVERIFY(core.CurrentPosition().Lng() > before.Lng());
    QCOMPARE(core.LatLngToLocal(core.CurrentPosition()), Point(511, 340));
}

void TestCore::scaleSteps_data()
{
    // Pixels for 100 m, 1 km, 10 km, 100 km, 1000 km and 5000 km. The ground
    // resolution is 156543.03 m per pixel at zoom 0 on the equator, and
    // 156543.03 * cos(lat) / 2^zoom elsewhere: 35.298 m at zoom 12 and 22.54° N.
    QTest::addColumn<int>("zoom");
    QTest::addColumn<PointLatLng>("position");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("zoom 0, equator") << 0 << PointLatLng(0, 0) << QList<int>{0, 0, 0, 0, 6, 31};
    QTest::newRow("zoom 12, 22.54 N")
        << 12 << PointLatLng(22.5431, 114.0579) << QList<int>{2, 28, 283, 2832, 28329, 141649};
}

void TestCore::scaleSteps()
{
    QFETCH(int, zoom);
    QFETCH(PointLatLng, position);
    QFETCH(QList<int>, steps);
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    startCore(core, zoom, position);
    const auto got = core.ScaleSteps();
    for (int i = 0; i < 6; ++i) // the position is rounded to a pixel: a step may round up
        QVERIFY2(got[size_t(i)] == steps[i] || got[size_t(i)] == steps[i] + 1,
                 qPrintable(QString::number(i)));
    QVERIFY(qAbs(core.Projection()->GroundResolution(0, 0) - 156543.03) < 0.01);
    QVERIFY(qAbs(core.Projection()->GroundResolution(12, 22.5431) - 35.298) < 0.001);
}

// A tile server that accepts requests and never answers: changing the map type
// and destroying the core cancel the downloads in flight instead of waiting for
// them (the request time limit here is a minute; the bound below is a liveness
// check far under it, not a speed goal).
void TestCore::hungTileServerNeverHoldsTheGuiThread()
{
    core::GeoMaps *maps = core::GeoMaps::Instance();
    const int limit = maps->RequestTimeLimit();
    maps->SetRequestTimeLimit(60000);
    server.SetFault(TileServer::NeverAnswer);
    const core::TileStatistics before = maps->Statistics();
    auto coreOwner = std::make_unique<Core>();
    startCore(*coreOwner, 12);
    QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount() >= 5, 10000);

    QElapsedTimer elapsed;
    elapsed.start();
    const int asked = server.RequestCount();
    coreOwner->ChangeMapType(MapType::OpenStreetMap);
    QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(coreOwner->GetMapType(), MapType::OpenStreetMap);
    // The new type's tiles are asked for at once: the old downloads gave up
    // their permits.
    QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount() > asked, 10000);

    elapsed.restart();
    coreOwner.reset();
    QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
    // Cancelled downloads are no answers: not counted as time-outs.
    QCOMPARE(maps->Statistics().TimeOuts, before.TimeOuts);
    maps->SetRequestTimeLimit(limit);
}

void TestCore::concurrentUseKeepsTheMatrixConsistent()
{
    server.SetDelayMs(5);
    const auto coreOwner = std::make_unique<Core>();
    Core &core = *coreOwner;
    startCore(core, 9);
    QRandomGenerator rng(42);
    for (int step = 0; step < 40; ++step) {
        switch (rng.bounded(4)) {
        case 0:
            core.SetZoomLevel(8 + rng.bounded(4));
            break;
        case 1: {
            core.DragBegin(Point(500, 300));
            core.DragTo(Point(500 + rng.bounded(-600, 600), 300 + rng.bounded(-400, 400)));
            core.DragEnd();
            break;
        }
        case 2:
            core.ChangeMapType(step % 2 ? MapType::OpenStreetMap : MapType::GoogleSatelliteChina);
            break;
        default:
            core.SnapshotStatistics();
            break;
        }
        QTest::qWait(rng.bounded(30));
    }
    core.SetZoomLevel(11);
    QTRY_COMPARE_WITH_TIMEOUT(core.Matrix().Count(), 25, 30000);
    QTRY_COMPARE(core.SnapshotStatistics().RunningThreads, 0);
    const QList<Point> wanted = core.TilesToLoadList();
    for (const Point &p : core.Matrix().Positions()) {
        QVERIFY(wanted.contains(p));
        QCOMPARE(core.TileAt(p)->Zoom(), 11);
    }
    QVERIFY2(server.MaxInFlight() <= 5, qPrintable(QString::number(server.MaxInFlight())));
}

int main(int argc, char **argv)
{
    // Outlives the application, whose end still flushes queued tile writes.
    QTemporaryDir home;
    QCoreApplication app(argc, argv);
    qputenv("HOME", home.path().toUtf8());
    QLoggingCategory::setFilterRules("ferra.map.debug=false");
    TestCore t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_core.moc"
