// The map widget and the map item: zoom with its digital part, wheel limits,
// selection, keys, and a rendered map whose tile and item pixels are checked
// (the picture is kept as a build artifact).

#include "mapengine/core/geomaps.h"
#include "mapengine/internals/pureprojection.h"
#include "mapengine/mapcontrol/homeitem.h"
#include "mapengine/mapcontrol/mappolygonitem.h"
#include "mapengine/mapcontrol/uavitem.h"
#include "mapengine/mapcontrol/waypointitem.h"
#include "sim/tileserver/tileimage.h"
#include "sim/tileserver/tileserver.h"
#include "tests/mapcontrol/mapfixture.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QGraphicsItemGroup>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsSvgItem>
#include <QtTest>

#include <cmath>

using internals::PointLatLng;
using namespace mapcontrol;

// Qt Test fixture whose private slots each run as a test case, with initTestCase first; the home
// and server members are built once with the fixture, so every test shares the same tile server
// and its base URL.
class TestMapWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void constructionDefaults();
    void zoomAboveTheMaximumIsDigital();
    void zoomToTheSameTotalDoesNothing();
    void wheelLimits();
    void ctrlSelectionStaysAndEscapeClears();
    void keysMoveAndZoom();
    void f6PastTheMaximumZoomStops();
    void dragMovesTheMap();
    void rotationTurnsMapAndCompass();
    void zoomToWaypointsFitsTheRoute();
    void diagnosticsShowTheCounters();
    void renderedMapShowsTilesAndItems();

private:
    // Sends one vertical wheel event to the widget's scene at (300, 200); as wheelLimits shows,
    // delta 120 zooms in one level and -120 zooms out one level.
    void wheel(GeoMapWidget *widget, int delta);
    // Blocks until the core has fetched every tile it queued, for up to 20 seconds, so pixel
    // checks see tiles rather than empty cells.
    void waitForTiles(GeoMapWidget *widget);

    TempHome home;
    TileServer server;
};

void TestMapWidget::initTestCase()
{
    // A failed start fails initTestCase, which stops Qt Test from running any of the other slots.
    QVERIFY(server.Start());
    // All map widgets built later request their tiles from this loopback server's address.
    core::GeoMaps::Instance()->SetTileServer(server.BaseUrl());
}

void TestMapWidget::constructionDefaults()
{
    auto widget = MakeMapWidget();
    QCOMPARE(widget->styleSheet(),
             QString("QToolTip {font-size:8pt; color:blue;opacity: 223; padding:2px; border-width:2px; "
                     "border-style:solid; border-color: rgb(170, 170, 127);border-radius:4px }"));
    QCOMPARE(widget->Core()->GetMapType(), core::MapType::GoogleLabelsSatelliteChina);
    QVERIFY(widget->Home());
    QVERIFY(widget->Compass());
    QCOMPARE(widget->Compass()->zValue(), 3.0);
    QCOMPARE(widget->Compass()->opacity(), 0.7);
    QCOMPARE(widget->AreaPolygon()->brush().color(), QColor(0, 150, 150, 150));
    QVERIFY(widget->hasMouseTracking());
    QVERIFY(!widget->IsDistanceLabelVisible());
    // The minimum zoom is 2, which is also the clamp that zoomToTheSameTotalDoesNothing relies on.
    QCOMPARE(widget->property("MinZoom").toInt(), 2);
    // Width of the world at the minimum zoom: four tiles.
    QCOMPARE(widget->sizeHint(), QSize(1024, 1024));
    // The widget property is forwarded to the map item, which is where it is read back.
    widget->setProperty("ShowTileGridLines", true);
    QVERIFY(widget->Map()->ShowTileGridLines());
}

void TestMapWidget::zoomAboveTheMaximumIsDigital()
{
    // The argument is the starting zoom: zoomToTheSameTotalDoesNothing builds at 12 and expects
    // SetZoom(12) to change nothing.
    auto widget = MakeMapWidget(15);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // OpenStreetMap caps the real tile level at 19, so a total of 20 lies one step past it.
    widget->Core()->ChangeMapType(core::MapType::OpenStreetMap);
    QCOMPARE(widget->Core()->MaxZoom(), 19);
    QSignalSpy changed(widget.get(), &GeoMapWidget::zoomChanged);
    // The total of 20 splits into real level 19 plus digital part 1. RenderScale is 1 plus the
    // part of the total above the core's level, so 1 + (20 - 19) = 2.0, and the level-19 tiles are
    // drawn at twice their size.
    widget->setProperty("Zoom", 20.0);
    MapGraphicItem *map = widget->Map();
    QCOMPARE(map->ZoomReal(), 19.0);
    QCOMPARE(map->ZoomDigi(), 1.0);
    QCOMPARE(map->RenderScale(), 2.0);
    QCOMPARE(widget->Core()->Zoom(), 19);
    QCOMPARE(changed.count(), 1);
    // A single emission carries the total, the real level and the digital part (20, 19 and 1); the
    // property keeps reporting the requested total.
    QCOMPARE(changed.at(0), QVariantList({20.0, 19.0, 1.0}));
    QCOMPARE(widget->property("Zoom").toDouble(), 20.0);

    // Conversions undo the render scale: a local point goes to lat/lng and back.
    const PointLatLng p = map->LocalToLatLng(300, 200);
    const core::Point back = map->LatLngToLocal(p);
    // A 2-pixel tolerance absorbs rounding in the round trip while the render scale is 2.
    QVERIFY(qAbs(back.X() - 300) <= 2 && qAbs(back.Y() - 200) <= 2);

    // A fractional zoom below the maximum scales the level below it.
    widget->setProperty("Zoom", 17.5);
    // Below the maximum, the fractional part is not digital zoom. The core uses level 17,
    // RenderScale is 1 + (17.5 - 17) = 1.5, and ZoomDigi stays 0.
    QCOMPARE(widget->Core()->Zoom(), 17);
    QCOMPARE(map->RenderScale(), 1.5);
    QCOMPARE(map->ZoomDigi(), 0.0);
}

void TestMapWidget::zoomToTheSameTotalDoesNothing()
{
    auto widget = MakeMapWidget(12);
    QSignalSpy changed(widget.get(), &GeoMapWidget::zoomChanged);
    // The requested total equals the current one, so nothing is emitted.
    widget->SetZoom(12);
    QCOMPARE(changed.count(), 0);
    // A request of 1 is below MinZoom and is clamped to 2; that is still a change, so one signal
    // is emitted.
    widget->SetZoom(1);
    // Held at the minimum zoom.
    QCOMPARE(widget->Core()->Zoom(), 2);
    QCOMPARE(changed.count(), 1);
}

void TestMapWidget::wheel(GeoMapWidget *widget, int delta)
{
    QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
    event.setScenePos(QPointF(300, 200));
    event.setPos(QPointF(300, 200));
    event.setDelta(delta);
    event.setOrientation(Qt::Vertical);
    // The event goes to the scene, which delivers it to the item under (300, 200), the same route
    // a real wheel takes.
    QApplication::sendEvent(widget->scene(), &event);
}

void TestMapWidget::wheelLimits()
{
    auto widget = MakeMapWidget(16);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // Wheel zoom centres on the mouse position, so pin it to the centre first.
    widget->Core()->SetMouseWheelZoomType(internals::MouseWheelZoomType::ViewCenter);
    wheel(widget.get(), 120);
    QCOMPARE(widget->Core()->Zoom(), 17);
    // A second notch up leaves both the level and the total at 17, so the wheel limit holds here.
    wheel(widget.get(), 120);
    QCOMPARE(widget->Core()->Zoom(), 17);
    QCOMPARE(widget->Map()->ZoomTotal(), 17.0);
    wheel(widget.get(), -120);
    QCOMPARE(widget->Map()->ZoomTotal(), 16.0);
    // Jumps straight to the minimum; a notch down from there keeps level 2.
    widget->Map()->ZoomTo(2);
    wheel(widget.get(), -120);
    QCOMPARE(widget->Core()->Zoom(), 2);
    // The core's wheel-zooming flag is cleared after the event, even when the zoom did not change.
    QVERIFY(!widget->Core()->IsMouseWheelZooming());
}

void TestMapWidget::ctrlSelectionStaysAndEscapeClears()
{
    auto widget = MakeMapWidget(16);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QWidget *viewport = widget->viewport();
    const QPoint from(200, 150);
    const QPoint to(420, 330);
    // Holding Ctrl on the press starts an area selection instead of a map drag, as the IsDragging
    // check below confirms.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, from);
    // The move is built by hand so that it carries LeftButton as held, because QTest::mouseMove
    // sends no buttons.
    QMouseEvent move(QEvent::MouseMove, to, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, to);
    const internals::LatLngRect area = widget->Map()->SelectedArea();
    QVERIFY(!area.IsEmpty());
    const core::Point tl = widget->Map()->LatLngToLocal(area.LocationTopLeft());
    const core::Point br = widget->Map()->LatLngToLocal(area.LocationRightBottom());
    // The press point is converted from view to scene to map-item coordinates, and the area's
    // top-left corner must land within 1 pixel of it.
    const QPointF sceneFrom = widget->Map()->mapFromScene(widget->mapToScene(from));
    QVERIFY(qAbs(tl.X() - sceneFrom.x()) <= 1 && qAbs(tl.Y() - sceneFrom.y()) <= 1);
    // The drag spans 220 x 180 pixels; 218 and 178 allow 2 pixels for rounding.
    QVERIFY(br.X() - tl.X() >= 218 && br.Y() - tl.Y() >= 178);
    // The map did not move while selecting.
    QVERIFY(!widget->Core()->IsDragging());

    // The map item needs focus to receive the Escape key that clears the selection.
    widget->Map()->setFocus();
    QTest::keyClick(viewport, Qt::Key_Escape);
    QVERIFY(widget->Map()->SelectedArea().IsEmpty());
}

void TestMapWidget::keysMoveAndZoom()
{
    auto widget = MakeMapWidget(16);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    const int zoom = widget->Core()->Zoom();
    internals::PureProjection *projection = widget->Core()->Projection();
    const core::Point before = projection->LatLngToPixel(widget->Core()->CurrentPosition(), zoom);
    QTest::keyClick(widget.get(), Qt::Key_Right);
    const core::Point after = projection->LatLngToPixel(widget->Core()->CurrentPosition(), zoom);
    // One Right-arrow press moves the centre 5 pixels at the same zoom, so its world X falls by 5
    // (within 1 pixel) and Y is unchanged.
    QVERIFY(qAbs(after.X() - (before.X() - 5)) <= 1);
    QCOMPARE(after.Y(), before.Y());
    // F6 raises the total zoom by one and F5 lowers it by one.
    QTest::keyClick(widget.get(), Qt::Key_F6);
    QCOMPARE(widget->Map()->ZoomTotal(), 17.0);
    QTest::keyClick(widget.get(), Qt::Key_F5);
    QCOMPARE(widget->Map()->ZoomTotal(), 16.0);
}

void TestMapWidget::f6PastTheMaximumZoomStops()
{
    auto widget = MakeMapWidget(18);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // A 100 m safe area is shown, so the home item must work out its radius in pixels at every
    // zoom step.
    widget->Home()->SetSafeArea(100);
    widget->Home()->SetShowSafeArea(true);
    const int maxLevel = widget->Core()->MaxZoom();
    // Far past any level the pixel arithmetic can hold.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(widget.get(), Qt::Key_F6);
    // The total is capped at maxLevel plus kMaxDigitalZoom. The core stays at maxLevel, and the
    // render scale is 1 plus the digital part.
    const double top = maxLevel + MapGraphicItem::kMaxDigitalZoom;
    QCOMPARE(widget->Map()->ZoomTotal(), top);
    QCOMPARE(widget->property("Zoom").toDouble(), top);
    QCOMPARE(widget->Core()->Zoom(), maxLevel);
    QCOMPARE(widget->Map()->RenderScale(), double(1 + MapGraphicItem::kMaxDigitalZoom));
    // The safe-area circle still has its size at the deepest total: 100 m at
    // the resolution of level int(top).
    const double resolution =
        156543.03392804097 * std::cos(widget->Home()->Coord().Lat() * M_PI / 180) / std::pow(2.0, int(top));
    QVERIFY(widget->Home()->LocalSafeArea() > 0);
    // The radius is expected to be 100 m divided by that resolution, truncated, within 1 pixel.
    QVERIFY(qAbs(widget->Home()->LocalSafeArea() - int(100 / resolution)) <= 1);
    QTest::keyClick(widget.get(), Qt::Key_F5);
    // One F5 from the cap lowers the total by exactly 1.
    QCOMPARE(widget->Map()->ZoomTotal(), top - 1);
}

void TestMapWidget::dragMovesTheMap()
{
    auto widget = MakeMapWidget(16);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QWidget *viewport = widget->viewport();
    const core::Point before = widget->Core()->RenderOffset();
    QSignalSpy dragged(widget.get(), &GeoMapWidget::OnMapDrag);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    // The press alone puts the core into the dragging state.
    QVERIFY(widget->Core()->IsDragging());
    const QPoint to(350, 320);
    QMouseEvent move(QEvent::MouseMove, to, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(!widget->Core()->IsDragging());
    QVERIFY(dragged.count() >= 1);
    const core::Point after = widget->Core()->RenderOffset();
    // A mouse move of (50, 20) shifts the render offset by exactly (50, 20), with no rounding.
    QCOMPARE(after.X() - before.X(), 50);
    QCOMPARE(after.Y() - before.Y(), 20);
}

void TestMapWidget::rotationTurnsMapAndCompass()
{
    auto widget = MakeMapWidget(16);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    const QSizeF flat = widget->Map()->boundingRect().size();
    widget->setProperty("Rotate", 30.0);
    QCOMPARE(widget->property("Rotate").toDouble(), 30.0);
    QCOMPARE(widget->Map()->rotation(), 30.0);
    // The compass turns by the same angle as the map.
    QCOMPARE(widget->Compass()->rotation(), 30.0);
    // The rotated map covers the whole view: its rectangle grows to the rotated bounds.
    const double r = qDegreesToRadians(30.0);
    // The 2 pixels removed are the one-pixel border on each side, seen as 802 x 602 for an 800 x
    // 600 view in renderedMapShowsTilesAndItems.
    const double w = flat.width() - 2;
    const double h = flat.height() - 2;
    // The rotated rectangle's bounds are w cos θ + h sin θ by h cos θ + w sin θ. An 800 x 600 view
    // at 30° would become about 993 x 920.
    QVERIFY(qAbs(widget->Map()->boundingRect().width() - 2 - (w * qCos(r) + h * qSin(r))) < 1);
    QVERIFY(qAbs(widget->Map()->boundingRect().height() - 2 - (h * qCos(r) + w * qSin(r))) < 1);
}

void TestMapWidget::zoomToWaypointsFitsTheRoute()
{
    auto widget = MakeMapWidget(10);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    const PointLatLng a(22.55, 114.05);
    const PointLatLng b(22.53, 114.08);
    widget->AddWaypoint(a, 10);
    widget->AddWaypoint(b, 10);
    widget->ZoomToWaypoints();
    const PointLatLng centre = widget->Core()->CurrentPosition();
    // The centre is the midpoint of the two waypoints: (22.55 + 22.53) / 2 = 22.54 and (114.05 +
    // 114.08) / 2 = 114.065.
    QVERIFY(qAbs(centre.Lat() - 22.54) < 1e-9 && qAbs(centre.Lng() - 114.065) < 1e-9);
    QVERIFY(widget->Core()->Zoom() > 10);
    // Both waypoints are inside the view.
    for (WayPointItem *wp : widget->Waypoints()) {
        // Each waypoint's scene position is mapped into view coordinates and must fall inside the
        // viewport.
        const QPointF p = widget->mapFromScene(wp->scenePos());
        QVERIFY(widget->viewport()->rect().contains(p.toPoint()));
    }
}

void TestMapWidget::diagnosticsShowTheCounters()
{
    auto widget = MakeMapWidget();
    widget->ShowDiagnostics(true);
    // The text item appears asynchronously, hence the retrying check.
    QTRY_VERIFY(widget->DiagnosticsText());
    QVERIFY(widget->DiagnosticsText()->toPlainText().startsWith("Network errors:0\nEmpty Tiles:"));
    // Six line breaks means seven lines of counters, starting with the network error count of 0.
    QCOMPARE(widget->DiagnosticsText()->toPlainText().count('\n'), 6);
    widget->ShowDiagnostics(false);
    // Turning diagnostics off removes the text item, so the accessor returns null.
    QVERIFY(!widget->DiagnosticsText());
}

void TestMapWidget::waitForTiles(GeoMapWidget *widget)
{
    // The list must also be non-empty, so a view that has queued nothing does not pass at once.
    // The matrix holding at least as many tiles as the list means every queued tile is in place.
    QTRY_VERIFY_WITH_TIMEOUT(widget->Core()->TilesStillToLoad() == 0 &&
                                 widget->Core()->Matrix().Count() >=
                                     widget->Core()->TilesToLoadList().size() &&
                                 !widget->Core()->TilesToLoadList().isEmpty(),
                             20000);
    // The short pause lets paint events for the last tiles run before any grab.
    QTest::qWait(50);
}

void TestMapWidget::renderedMapShowsTilesAndItems()
{
    auto widget = MakeMapWidget(17);
    // With no frame, the viewport fills the 800 x 600 widget, so grabbed pixels line up with the
    // viewport.
    widget->setFrameStyle(QFrame::NoFrame);
    widget->resize(800, 600);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    MapGraphicItem *map = widget->Map();
    // The map item extends one pixel past each viewport edge.
    QCOMPARE(map->boundingRect().size(), QSizeF(802, 602));
    waitForTiles(widget.get());

    // Everything is placed by the pixel it should land on.
    auto at = [map](int x, int y) { return map->LocalToLatLng(x, y); };
    widget->Home()->SetCoord(at(200, 450));
    widget->Home()->SetShowSafeArea(false);
    widget->AddWaypoint(at(300, 150), 20);
    widget->AddWaypoint(at(500, 150), 20);
    widget->AddWaypoint(at(650, 300), 20);
    for (const QPoint &corner : {QPoint(420, 330), QPoint(600, 330), QPoint(600, 480), QPoint(420, 480)})
        widget->AreaPolygon()->AddPoint(at(corner.x(), corner.y()));
    widget->ShowUav(true);
    UAVItem *uav = widget->Uav();
    uav->SetShowTrail(false);
    // Spray segments are gathered in their own group under the map, so they can be counted apart
    // from the trail.
    auto *swath = new QGraphicsItemGroup(map);
    connect(uav, &UAVItem::UavPositionChange, this, [&](PointLatLng from, PointLatLng to) {
        auto *s = new SprayWidthTrailLineItem(from, to, QPen(QColor(255, 0, 255, 15)), map, 20);
        s->setParentItem(swath);
    });
    // 21 positions from x = 150 to 350 in steps of 10 make 20 moves, which gives the 20 trail
    // lines and the 20 swath items checked below.
    for (int x = 150; x <= 350; x += 10)
        widget->UpdateUavPosition(at(x, 250), 20);
    QCOMPARE(uav->TrailLineGroup()->childItems().size(), 20);
    QCOMPARE(swath->childItems().size(), 20);
    QTest::qWait(50);

    // Converting to RGB32 makes every grabbed pixel opaque, so it can be compared as a plain
    // colour; the image is also saved beside the build for inspection.
    const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString artifacts = QCoreApplication::applicationDirPath() + "/../artifacts";
    QDir().mkpath(artifacts);
    QVERIFY(shot.save(artifacts + "/map-snapshot.png"));

    auto pixel = [&](int x, int y) {
        // Map-local coordinates go to scene, then to viewport, then to widget coordinates, because
        // the grab covers the whole widget.
        const QPoint p = widget->viewport()->mapTo(widget.get(), widget->mapFromScene(map->mapToScene(x, y)));
        return QColor(shot.pixel(p));
    };
    // Tile pixels: exactly the loopback server's picture of the tile there.
    const int zoom = widget->Core()->Zoom();
    const core::Point offset = widget->Core()->RenderOffset();
    for (const QPoint &local : {QPoint(700, 530), QPoint(100, 560), QPoint(760, 90), QPoint(250, 350)}) {
        // Global pixel = local minus render offset; the tile is gx / 256 and the pixel within it
        // is gx % 256. For example, an offset X of -100 at local 700 gives gx 800, which is tile
        // 3, pixel 32.
        const int gx = local.x() - offset.X();
        const int gy = local.y() - offset.Y();
        // The loopback server draws its tiles with TileImage::Render, so the expected picture can
        // be rebuilt here.
        const QImage tile = TileImage::Render(zoom, gx / 256, gy / 256);
        QCOMPARE(pixel(local.x(), local.y()), QColor(tile.pixel(gx % 256, gy % 256)));
    }
    auto tileColor = [&](int x, int y) {
        const int gx = x - offset.X();
        const int gy = y - offset.Y();
        return QColor(TileImage::Render(zoom, gx / 256, gy / 256).pixel(gx % 256, gy % 256));
    };
    auto close = [](const QColor &a, const QColor &b, int tolerance) {
        return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
               qAbs(a.blue() - b.blue()) <= tolerance;
    };
    auto centreOf = [](const QString &picture) {
        const QImage image(picture);
        return QColor(image.pixel(image.width() / 2, image.height() / 2));
    };
    // The aircraft, home and a pin show their pictures, centred or standing on their points.
    QVERIFY(close(pixel(350, 250), centreOf(":/uavs/images/plane.png"), 8));
    QVERIFY(close(pixel(200, 450), centreOf(":/markers/images/home3.png"), 8));
    const QImage pin(":/markers/images/not_over.png");
    // The pin's centre pixel sits half the pin's height above its point, so the pin stands on the
    // point rather than being centred on it.
    QVERIFY(close(pixel(500, 150 - pin.height() / 2), centreOf(":/markers/images/not_over.png"), 8));
    // The trail is green along the path.
    const QColor trail = pixel(250, 250);
    // The trail colour must have green ahead of red and blue by more than 80.
    QVERIFY2(trail.green() > trail.red() + 80 && trail.green() > trail.blue() + 80, qPrintable(trail.name()));
    // Beside it, the swath tints the tile towards magenta.
    const QColor tinted = pixel(250, 255);
    const QColor bare = tileColor(250, 255);
    QVERIFY2(tinted.red() > bare.red() && tinted.blue() > bare.blue() && tinted.green() <= bare.green(),
             qPrintable(tinted.name() + " over " + bare.name()));
    // Inside the field polygon the tile is covered by its translucent teal.
    const QColor field = pixel(510, 405);
    const QColor under = tileColor(510, 405);
    // This is the source-over blend of teal (0, 150, 150) at alpha 150/255 ≈ 0.588. For a tile
    // pixel of (100, 100, 100), red becomes 41 and green and blue become 88 + 41 = 129.
    const double a = 150 / 255.0;
    const QColor expected(int(under.red() * (1 - a)), int(150 * a + under.green() * (1 - a)),
                          int(150 * a + under.blue() * (1 - a)));
    QVERIFY2(close(field, expected, 4), qPrintable(field.name() + " expected " + expected.name()));
    // Stacking: the field under the trail, the trail under the route's pins and lines.
    const QList<QGraphicsItem *> order = map->childItems();
    QVERIFY(order.indexOf(widget->AreaPolygon()) < order.indexOf(map->Segments()));
    QVERIFY(order.indexOf(map->Segments()) < order.indexOf(widget->Waypoints().first()));
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMapWidget)
#include "tst_mapwidget.moc"
