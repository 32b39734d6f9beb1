// The planning map: double-click editing by plan mode with its limits, the
// context menu's rules, click-to-fly, the area vertices and the swath.

#include "app/globalconfiguration.h"
#include "link/seriallink.h"
#include "mapengine/internals/core.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/mappolygonitem.h"
#include "mapengine/mapcontrol/polygonpointitem.h"
#include "mapengine/mapcontrol/spraywidthtraillineitem.h"
#include "mapengine/mapcontrol/uavitem.h"
#include "mapengine/mapcontrol/waypointitem.h"
#include "tests/support/modalanswer.h"
#include "tests/support/temphome.h"
#include "ui/mymapwidget.h"
#include "ui/planmode.h"

#include <QGraphicsItemGroup>
#include <QMenu>
#include <QtTest>

#include <memory>

using internals::PointLatLng;
using mapcontrol::WayPointItem;

namespace {
// The widget is built with a fixed size, centre and zoom 17, so that pixel positions clicked by
// the tests map to the same coordinates each time and PointAt can recompute them.
std::unique_ptr<MyMapWidget> MakeMap()
{
    auto map = std::make_unique<MyMapWidget>();
    map->resize(1022, 680);
    map->Map()->SetCurrentPosition(PointLatLng(22.5431, 114.0579));
    map->Map()->ZoomTo(17);
    return map;
}

// The viewport pixel is mapped through the view's scene into the map item's local coordinates and
// rounded to whole pixels. This gives the coordinate that a double-click at pos is expected to
// produce.
PointLatLng PointAt(MyMapWidget *map, const QPoint &pos)
{
    const QPointF p = map->Map()->mapFromScene(map->mapToScene(pos));
    return map->Map()->LocalToLatLng(qRound(p.x()), qRound(p.y()));
}

void DoubleClick(MyMapWidget *map, const QPoint &pos)
{
    QTest::mouseDClick(map->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}
} // namespace

class TestMyMapWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void construction();
    void routeLimitIs128();
    void areaLimitIsFourVertices();
    void lockedInAutoFlight();
    void contextMenu_data();
    void contextMenu();
    void selectedWaypointEnablesDelete();
    void singlePointReplacesTarget();
    void vertexDialogAndAutoGeneration();
    void storedWaypointIsNotAnnounced();
    void sprayTrail_data();
    void sprayTrail();

private:
    std::unique_ptr<TempHome> home;
};

// Each test gets a new TempHome and a freshly initialised configuration, so defaults written by
// one test do not reach the next.
void TestMyMapWidget::init()
{
    home = std::make_unique<TempHome>();
    InitGlobalConfiguration();
}

void TestMyMapWidget::cleanup()
{
    home.reset();
}

void TestMyMapWidget::construction()
{
    auto map = MakeMap();
    // The map type is compared with the raw value 24.
    QCOMPARE(int(map->Core()->GetMapType()), 24);
    QCOMPARE(map->planMode, int(MultiWP));
    // The map starts with UAV and home items but no compass.
    QVERIFY(map->Uav() && map->Home() && !map->Compass());
    QVERIFY(!map->Uav()->ShowTrail());
    QVERIFY(map->Uav()->ShowTrailLine());
    // The action texts are gathered in menu order. contextMenu's six-to-eight-character masks
    // index into this same order.
    QStringList texts;
    for (QAction *a : map->ContextMenu()->actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{"Auto Generation", "Submit Waypoint", "Input Coordinate", "Delete Waypoint",
                                 "Delete All Waypoint", "Delete Trailline", "Delete Path Planning",
                                 "Delete SprayWidthTrail"}));
}

void TestMyMapWidget::routeLimitIs128()
{
    // These defaults apply only to double-clicked waypoints; stored waypoints below take their
    // values from the arguments.
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Height", 12.5);
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Speed", 7.5);
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Delay", 9);
    auto map = MakeMap();
    // The 127 stored waypoints sit along y = 100 at 5-pixel steps, x 100 to 730, all inside the
    // 1022-pixel width. The double-click then makes exactly the 128th.
    for (int i = 0; i < 127; ++i)
        map->AddStoredWaypoint(PointAt(map.get(), QPoint(100 + i * 5, 100)), 16, 10, 0, 5, 0);
    QSignalSpy added(map.get(), &MyMapWidget::SignalItemAdded);
    DoubleClick(map.get(), QPoint(500, 400));
    QCOMPARE(added.count(), 1);
    QCOMPARE(map->Waypoints().size(), 128);
    WayPointItem *last = map->Waypoints().last();
    // The added signal carries the new item itself, which must be the last in the list and
    // numbered 128.
    QCOMPARE(added.at(0).at(0).value<WayPointItem *>(), last);
    QCOMPARE(last->Number(), 128);
    QCOMPARE(last->Coord(), PointAt(map.get(), QPoint(500, 400)));
    QCOMPARE(last->Altitude(), 12.5);
    QCOMPARE(last->Speed(), 7.5f);
    QCOMPARE(last->HoverTime(), 9);
    QCOMPARE(last->Heading(), 0.f);
    QCOMPARE(last->Attribute(), 16);

    QString seen;
    // A 129th double-click is refused with a modal box; no signal is emitted and the count stays
    // at 128.
    AnswerNextModal("The maximum of the route points can be set up to 128!", QMessageBox::Ok, &seen);
    DoubleClick(map.get(), QPoint(520, 420));
    QCOMPARE(seen, QString("The maximum of the route points can be set up to 128!"));
    QCOMPARE(added.count(), 1);
    QCOMPARE(map->Waypoints().size(), 128);
}

void TestMyMapWidget::areaLimitIsFourVertices()
{
    auto map = MakeMap();
    // In Region mode a double-click adds an area vertex instead of a waypoint, as the empty
    // waypoint list and the silent added signal below confirm.
    map->planMode = Region;
    QSignalSpy added(map.get(), &MyMapWidget::SignalItemAdded);
    const QList<QPoint> corners{{300, 200}, {600, 200}, {600, 450}, {300, 450}};
    for (const QPoint &p : corners)
        DoubleClick(map.get(), p);
    QCOMPARE(map->AreaPolygon()->PointCount(), 4);
    QCOMPARE(map->AreaPolygon()->Points().at(2)->Coord(), PointAt(map.get(), corners.at(2)));

    QString seen;
    // The answer is armed with part of the message, while seen receives the full text that the box
    // showed.
    AnswerNextModal("you have created 4 vertex coordinates", QMessageBox::Ok, &seen);
    DoubleClick(map.get(), QPoint(450, 300));
    QCOMPARE(seen, QString("Creating a zone point failed, you have created 4 vertex coordinates."));
    QCOMPARE(map->AreaPolygon()->PointCount(), 4);
    QCOMPARE(added.count(), 0);
    QVERIFY(map->Waypoints().isEmpty());
}

void TestMyMapWidget::lockedInAutoFlight()
{
    auto map = MakeMap();
    // In auto flight no plan mode may edit the map. The loop tries all three modes at the same
    // pixel.
    map->flightModel = MyMapWidget::kAutoFlightMode;
    for (int mode : {int(MultiWP), int(Region), int(SingleWP)}) {
        map->planMode = mode;
        DoubleClick(map.get(), QPoint(400, 300));
    }
    QVERIFY(map->Waypoints().isEmpty());
    QCOMPARE(map->AreaPolygon()->PointCount(), 0);
    // A right button double-click never edits.
    map->flightModel = 0;
    map->planMode = MultiWP;
    QTest::mouseDClick(map->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(400, 300));
    QVERIFY(map->Waypoints().isEmpty());
}

void TestMyMapWidget::contextMenu_data()
{
    // Actions in menu order: Auto Generation, Submit Waypoint, Input Coordinate,
    // Delete Waypoint, Delete All Waypoint, Delete Trailline, Delete Path
    // Planning, Delete SprayWidthTrail; 1 = shown / enabled.
    QTest::addColumn<int>("planMode");
    QTest::addColumn<int>("flightMode");
    QTest::addColumn<bool>("route");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("enabled");
    // In the "route, empty" row, masking the enabled string 10100111 by the shown string 01011101
    // leaves 00000101. With flight mode 5, only the last three actions can stay enabled, whatever
    // the plan mode.
    QTest::newRow("single, empty") << int(SingleWP) << 0 << false << "00000101"
                                   << "10100111";
    QTest::newRow("single, route") << int(SingleWP) << 0 << true << "00000101"
                                   << "11101111";
    QTest::newRow("single, auto") << int(SingleWP) << 5 << true << "00000101"
                                  << "00000111";
    QTest::newRow("route, empty") << int(MultiWP) << 0 << false << "01011101"
                                  << "10100111";
    QTest::newRow("route, route") << int(MultiWP) << 0 << true << "01011101"
                                  << "11101111";
    QTest::newRow("route, auto, empty") << int(MultiWP) << 5 << false << "01011101"
                                        << "00000111";
    QTest::newRow("route, auto") << int(MultiWP) << 5 << true << "01011101"
                                 << "00000111";
    QTest::newRow("area, empty") << int(Region) << 0 << false << "11111111"
                                 << "10100111";
    QTest::newRow("area, route") << int(Region) << 0 << true << "11111111"
                                 << "11101111";
    // Flight mode 4 gives the same menu as no flight mode, unlike 5.
    QTest::newRow("area, guided") << int(Region) << 4 << true << "11111111"
                                  << "11101111";
    QTest::newRow("area, auto") << int(Region) << 5 << true << "11111111"
                                << "00000111";
}

void TestMyMapWidget::contextMenu()
{
    QFETCH(int, planMode);
    QFETCH(int, flightMode);
    QFETCH(bool, route);
    QFETCH(QString, shown);
    QFETCH(QString, enabled);
    auto map = MakeMap();
    map->planMode = planMode;
    map->flightModel = flightMode;
    // The route rows hold one stored waypoint at the middle of the view.
    if (route)
        map->AddStoredWaypoint(PointAt(map.get(), QPoint(400, 300)), 16, 10, 0, 5, 0);
    // The visibility and enabled state are read straight after PrepareContextMenu, so the menu
    // never has to be opened.
    map->PrepareContextMenu();
    QString isShown, isEnabled;
    for (QAction *a : map->ContextMenu()->actions()) {
        isShown += a->isVisible() ? '1' : '0';
        isEnabled += a->isEnabled() ? '1' : '0';
    }
    // A hidden action also counts as disabled.
    for (int i = 0; i < enabled.size(); ++i)
        enabled[i] = shown.at(i) == '1' && enabled.at(i) == '1' ? '1' : '0';
    QCOMPARE(isShown, shown);
    QCOMPARE(isEnabled, enabled);
}

void TestMyMapWidget::selectedWaypointEnablesDelete()
{
    auto map = MakeMap();
    for (int i = 0; i < 4; ++i)
        map->AddStoredWaypoint(PointAt(map.get(), QPoint(200 + 100 * i, 300)), 16, 10, 0, 5, 0);
    map->Waypoints().at(1)->setSelected(true);
    map->Waypoints().at(2)->setSelected(true);
    // The spy is attached before PrepareContextMenu, which emits SignalDownloadWP once with the
    // value 2 here.
    QSignalSpy download(map.get(), &MyMapWidget::SignalDownloadWP);
    map->PrepareContextMenu();
    QCOMPARE(download.count(), 1);
    QCOMPARE(download.at(0).at(0).value<uint8_t>(), uint8_t(2));
    // Action index 3 is "Delete Waypoint".
    QAction *deleteOne = map->ContextMenu()->actions().at(3);
    QVERIFY(deleteOne->isEnabled());

    // The walk skips the waypoint that moves up into a deleted one's place.
    QSignalSpy deleted(map.get(), &MyMapWidget::SignalWayPointDeleted);
    deleteOne->trigger();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(map->Waypoints().size(), 3);
    // The former third waypoint moves to index 1, is renumbered 2 and stays selected.
    QVERIFY(map->Waypoints().at(1)->isSelected());
    QCOMPARE(map->Waypoints().at(1)->Number(), 2);

    // A left press deselects the first selected waypoint.
    QTest::mousePress(map->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 600));
    QVERIFY(!map->Waypoints().at(1)->isSelected());
    // The release pairs with the press, so the view is not left mid-drag.
    QTest::mouseRelease(map->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 600));
}

void TestMyMapWidget::singlePointReplacesTarget()
{
    auto map = MakeMap();
    map->planMode = SingleWP;
    QSignalSpy cleared(map.get(), &MyMapWidget::SignalItemBeforeClear);
    QSignalSpy added(map.get(), &MyMapWidget::SignalItemAdded);
    QSignalSpy target(map.get(), &MyMapWidget::SignalClickLocation);
    // order records the sequence of the same three signals across both double-clicks.
    QStringList order;
    connect(map.get(), &MyMapWidget::SignalItemBeforeClear, this, [&] { order << "clear"; });
    connect(map.get(), &MyMapWidget::SignalItemAdded, this, [&] { order << "added"; });
    connect(map.get(), &MyMapWidget::SignalClickLocation, this, [&] { order << "fly"; });
    for (const QPoint &p : {QPoint(300, 300), QPoint(600, 200)}) {
        DoubleClick(map.get(), p);
        QCOMPARE(map->Waypoints().size(), 1);
        WayPointItem *wp = map->Waypoints().first();
        QCOMPARE(wp->Coord(), PointAt(map.get(), p));
        // A single-point target gets fixed altitude 5, speed 5 and hold 5, with no tooltip and no
        // dragging.
        QCOMPARE(wp->Altitude(), 5.0);
        QCOMPARE(wp->Speed(), 5.f);
        QCOMPARE(wp->HoverTime(), 5);
        QVERIFY(!wp->showToolTip);
        QVERIFY(!(wp->flags() & QGraphicsItem::ItemIsMovable));
        QCOMPARE(map->Uav()->TargetNumber(), 1);
        QCOMPARE(target.last().at(0).value<PointLatLng>(), PointAt(map.get(), p));
    }
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(added.count(), 2);
    // Each double-click clears the old target first, then adds the new one, and only then emits
    // the click location.
    QCOMPARE(order, (QStringList{"clear", "added", "fly", "clear", "added", "fly"}));
}

void TestMyMapWidget::vertexDialogAndAutoGeneration()
{
    auto map = MakeMap();
    map->planMode = Region;
    QSignalSpy autoGen(map.get(), &MyMapWidget::SignalAutoGeneration);
    QSignalSpy input(map.get(), &MyMapWidget::SignalInputVertexCoord);
    QSignalSpy close(map.get(), &MyMapWidget::SignalInputVertexCoordClose);

    // A single vertex is drawn, then the points are hidden, so the refusal below can be shown to
    // show them again.
    DoubleClick(map.get(), QPoint(300, 300));
    map->AreaPolygon()->SetPointsVisible(false);
    QString seen;
    AnswerNextModal("Only quadrilateral regional planning is allow", QMessageBox::Ok, &seen);
    // With fewer than four vertices, auto generation is refused with a box and no signal.
    map->SlotIsAutoGeneration();
    QVERIFY(!seen.isEmpty());
    QVERIFY(map->AreaPolygon()->PointsVisible());
    QCOMPARE(autoGen.count(), 0);

    // Typed vertices: "No" keeps the drawn ones, "Yes" clears them first.
    AnswerNextModal("Confirm to clear the points on map?", QMessageBox::No, &seen);
    map->SlotInputVertexCoord();
    QCOMPARE(input.count(), 0);
    QCOMPARE(map->AreaPolygon()->PointCount(), 1);
    AnswerNextModal("Confirm to clear the points on map?", QMessageBox::Yes, &seen);
    map->SlotInputVertexCoord();
    QCOMPARE(input.count(), 1);
    QCOMPARE(map->AreaPolygon()->PointCount(), 0);

    // Each QPointF holds latitude in x and longitude in y, as the check on vertex 1 shows.
    QPointF points[4] = {{22.54, 114.05}, {22.54, 114.06}, {22.55, 114.06}, {22.55, 114.05}};
    // Adding typed vertices also closes the input dialog, signalled once.
    map->SlotAddVertexCoord(points);
    QCOMPARE(close.count(), 1);
    QCOMPARE(map->AreaPolygon()->PointCount(), 4);
    QCOMPARE(map->AreaPolygon()->Points().at(1)->Coord(), PointLatLng(22.54, 114.06));
    map->SlotIsAutoGeneration();
    QCOMPARE(autoGen.count(), 1);
    QCOMPARE(autoGen.at(0).at(0).toBool(), true);

    // Deleting the area plan removes every vertex.
    map->SlotDeleteAreaPlan();
    QCOMPARE(map->AreaPolygon()->PointCount(), 0);
}

void TestMyMapWidget::storedWaypointIsNotAnnounced()
{
    auto map = MakeMap();
    QSignalSpy added(map.get(), &MyMapWidget::SignalItemAdded);
    QSignalSpy changed(map.get(), &MyMapWidget::SignalItemChanged);
    // A stored waypoint keeps the given attribute and heading and is numbered 1. It emits neither
    // the added nor the changed signal.
    WayPointItem *wp = map->AddStoredWaypoint(PointLatLng(22.54, 114.05), 21, 30.5, 90, 6.5, 12);
    QCOMPARE(added.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(wp->Attribute(), 21);
    QCOMPARE(wp->Heading(), 90.f);
    QCOMPARE(wp->Number(), 1);
    // Later changes of the waypoint are announced.
    wp->SetAltitude(40);
    QCOMPARE(changed.count(), 1);

    QSignalSpy cleared(map.get(), &MyMapWidget::SignalItemBeforeClear);
    // Clearing all waypoints emits the before-clear signal once and makes hidden area points
    // visible again.
    map->AreaPolygon()->SetPointsVisible(false);
    map->SlotDelAllWayPoint();
    QCOMPARE(cleared.count(), 1);
    QVERIFY(map->Waypoints().isEmpty());
    QVERIFY(map->AreaPolygon()->PointsVisible());
}

void TestMyMapWidget::sprayTrail_data()
{
    // The spray width is given in centimetres, and the expected width is in whole metres: 500
    // gives 5, 250 gives 2 and 99 gives 0. With width 0 nothing is drawn, even with pump and
    // display on.
    QTest::addColumn<int>("sprayWidthCm");
    QTest::addColumn<bool>("pump");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("width");
    QTest::newRow("99 cm draws nothing") << 99 << true << true << 0 << 0;
    QTest::newRow("pump off") << 500 << false << true << 0 << 5;
    QTest::newRow("display off") << 500 << true << false << 0 << 5;
    QTest::newRow("5 m") << 500 << true << true << 3 << 5;
    QTest::newRow("2.5 m in whole metres") << 250 << true << true << 3 << 2;
}

void TestMyMapWidget::sprayTrail()
{
    QFETCH(int, sprayWidthCm);
    QFETCH(bool, pump);
    QFETCH(bool, shown);
    QFETCH(int, segments);
    QFETCH(int, width);
    // The link's UAV parameters are copied, given the spray width and written back. The map reads
    // them through SetLink.
    SerialLink link;
    UavParams params = link.uavParams();
    params.sprayWidth = quint16(sprayWidthCm);
    link.setUavParams(params);
    auto map = MakeMap();
    map->SetLink(&link);
    map->pumpOn = pump;
    map->sprayTrailShown = shown;
    PointLatLng p(22.5431, 114.0579);
    // The first position only starts the trail; each of the three moves north by 0.0001 degrees
    // adds one segment when the pump and the display are both on.
    map->Uav()->SetUavPosition(p, 10, Qt::green);
    for (int i = 0; i < 3; ++i) {
        p = PointLatLng(p.Lat() + 0.0001, p.Lng());
        map->Uav()->SetUavPosition(p, 10, Qt::green);
    }
    map->Uav()->SetUavPosition(p, 10, Qt::green); // standing still adds nothing
    // Each segment in the group must be a spray-width trail line carrying the expected width and
    // the translucent magenta pen.
    const QList<QGraphicsItem *> items = map->SprayTrailGroup()->childItems();
    QCOMPARE(items.size(), segments);
    QCOMPARE(int(map->TrailWidth()), width);
    for (QGraphicsItem *item : items) {
        QCOMPARE(item->type(), int(mapcontrol::SprayWidthTrailLineItem::Type));
        auto *s = static_cast<mapcontrol::SprayWidthTrailLineItem *>(item);
        QCOMPARE(s->SprayWidth(), width);
        QCOMPARE(s->pen().color(), QColor(255, 0, 255, 15));
    }
    // Clearing the spray trail empties the group but keeps it in place for later segments.
    map->SlotClearSprayWidthTrail();
    QVERIFY(map->SprayTrailGroup()->childItems().isEmpty());
}

QTEST_MAIN(TestMyMapWidget)
#include "tst_mymapwidget.moc"
