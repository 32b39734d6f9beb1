// The map items: waypoint pins and their numbering, route lines, the aircraft
// with its trail and target, home, the field polygon and the sprayed swath.

#include "mapengine/core/geodesy.h"
#include "mapengine/core/geomaps.h"
#include "mapengine/mapcontrol/homeitem.h"
#include "mapengine/mapcontrol/mappolygonitem.h"
#include "mapengine/mapcontrol/polygonpointitem.h"
#include "mapengine/mapcontrol/segmentlayer.h"
#include "mapengine/mapcontrol/trailitem.h"
#include "mapengine/mapcontrol/traillineitem.h"
#include "mapengine/mapcontrol/uavitem.h"
#include "mapengine/mapcontrol/waypointitem.h"
#include "mapengine/mapcontrol/waypointlineitem.h"
#include "sim/tileserver/tileserver.h"
#include "tests/mapcontrol/mapfixture.h"
#include "tests/support/temphome.h"

#include <QGraphicsItemGroup>
#include <QGraphicsSvgItem>
#include <QPainter>
#include <QtTest>

#include <cmath>

using internals::PointLatLng;
using namespace mapcontrol;

namespace {
// The same coordinate MakeMapWidget centres on, so items placed around it start inside the view.
const PointLatLng kField(22.5431, 114.0579);

double Metres(const PointLatLng &a, const PointLatLng &b)
{
    return geodesy::DistanceMetres(a, b);
}

QList<int> Numbers(const QList<WayPointItem *> &items)
{
    QList<int> numbers;
    for (WayPointItem *wp : items)
        numbers.append(wp->Number());
    return numbers;
}

// Objects scheduled with deleteLater stay alive until their DeferredDelete event runs. Posting
// those events now lets child counts and QPointer checks see the deletion.
void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// Each slot builds its own widget through MakeMapWidget. Only the temporary home and the tile
// server live across the whole class.
class TestMapItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typeCodes();
    void waypointNumbersFollowTheCounter();
    void renumberingSlots_data();
    void renumberingSlots();
    void deletingBridgesOnlyAMiddleWaypoint_data();
    void deletingBridgesOnlyAMiddleWaypoint();
    void routeLineLabelAndSpeedFloor();
    void routeFigures();
    void insertedWaypointsRenumberTheRest();
    void waypointDragReportsValuesThenClick();
    void trailByDistance();
    void trailByTime();
    void currentWaypointAndTarget();
    void reachingTheTargetMovesToTheNext();
    void followModesAndHeading();
    void trailPointToolTip();
    void deleteTrailEmptiesBothGroups();
    void polygonEdgeLabels();
    void deletingAVertexRenumbersAndRedraws();
    void draggingAVertexMovesTheCorner();
    void sprayWidthFollowsTheZoom();
    void segmentsFollowPansAndZooms();
    void layerDrawsWhatTheSegmentsHold();
    void bearing_data();
    void bearing();
    void secondShowCreatesNothing();
    void homeSafeAreaFollowsTheZoom();

private:
    TempHome home;
    TileServer server;
};

void TestMapItems::initTestCase()
{
    // Shown maps load their tiles from here, never from the network.
    QVERIFY(server.Start());
    core::GeoMaps::Instance()->SetTileServer(server.BaseUrl());
}

// Each item's type() must be UserType plus a fixed code, so ChildrenOfType can tell the items
// apart. The map item itself is UserType plus 0.
void TestMapItems::typeCodes()
{
    auto widget = MakeMapWidget();
    MapGraphicItem *map = widget->Map();
    widget->ShowUav(true);
    WayPointItem *a = widget->AddWaypoint(kField, 10);
    // A second waypoint is added only so that a route line exists for the code-8 case.
    WayPointItem *b = widget->AddWaypoint(Offset(kField, 90, 50), 10);
    const QList<QPair<QGraphicsItem *, int>> cases = {
        {a, 1},
        {widget->Uav(), 2},
        {new TrailItem(kField, 0, QBrush(Qt::green), map), 3},
        {widget->Home(), 4},
        {widget->AreaPolygon()->AddPoint(kField), 5},
        {new TrailLineItem(kField, Offset(kField, 0, 10), QPen(Qt::green), map), 7},
        {ChildrenOfType<WaypointLineItem>(map).value(0), 8},
        {new SprayWidthTrailLineItem(kField, Offset(kField, 0, 10), QPen(Qt::magenta), map, 4), 9},
    };
    for (const auto &c : cases) {
        QVERIFY(c.first);
        QCOMPARE(c.first->type(), int(QGraphicsItem::UserType) + c.second);
    }
    QCOMPARE(map->type(), int(QGraphicsItem::UserType));
    // The area polygon keeps the standard polygon type, unlike its vertices, which use code 5.
    QCOMPARE(widget->AreaPolygon()->type(), int(QGraphicsPolygonItem::Type));
    Q_UNUSED(b);
}

void TestMapItems::waypointNumbersFollowTheCounter()
{
    auto widget = MakeMapWidget();
    // Waypoint numbers come from a class-wide counter read by NextWaypointNumber, which the test
    // expects at 1 for a fresh widget.
    const int before = WayPointItem::NextWaypointNumber();
    QCOMPARE(before, 1);
    WayPointItem *one = widget->AddWaypoint(kField, 10);
    WayPointItem *two = widget->AddWaypoint(Offset(kField, 90, 40), 10);
    WayPointItem *three = widget->AddWaypoint(Offset(kField, 90, 80), 10);
    QCOMPARE(Numbers({one, two, three}), QList<int>({1, 2, 3}));

    QSignalSpy deleted(widget.get(), &GeoMapWidget::WPDeleted);
    // Deleting waypoint 2 reports its old number through WPDeleted and shifts the later pins down,
    // so the third pin becomes 2.
    widget->DeleteWaypoint(two);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toInt(), 2);
    QCOMPARE(Numbers(widget->Waypoints()), QList<int>({1, 2}));
    // The counter continues after the renumbered pins, so the new pin gets 3, not 4.
    WayPointItem *next = widget->AddWaypoint(Offset(kField, 0, 40), 10);
    QCOMPARE(next->Number(), 3);
    QCOMPARE(widget->WaypointByNumber(3), next);
    QVERIFY(!widget->WaypointByNumber(7));

    // DeleteAllWaypoints also resets the counter back to 1.
    widget->DeleteAllWaypoints();
    QVERIFY(widget->Waypoints().isEmpty());
    QCOMPARE(WayPointItem::NextWaypointNumber(), 1);
}

// Rows drive the three renumbering slots directly. The old and new numbers describe a change to
// another pin. before lists the numbers of the pins receiving that news, and after lists what they
// should become.
void TestMapItems::renumberingSlots_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("oldNumber");
    QTest::addColumn<int>("newNumber");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    // Deleted 2: pins above it step down, so 3 and 4 become 2 and 3. Deleting a number above every
    // pin changes none.
    QTest::newRow("deleted 2") << "deleted" << 2 << 0 << QList<int>{1, 3, 4} << QList<int>{1, 2, 3};
    QTest::newRow("deleted last") << "deleted" << 4 << 0 << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
    // Inserted at 2: pins numbered 2 or above step up. Inserting past the last pin changes none.
    QTest::newRow("inserted 2") << "inserted" << 2 << 0 << QList<int>{1, 2, 3} << QList<int>{1, 3, 4};
    QTest::newRow("inserted after all") << "inserted" << 4 << 0 << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
    // Another pin moved from 4 to 2: those from 2 up to 3 step up.
    QTest::newRow("moved up") << "renumbered" << 4 << 2 << QList<int>{1, 2, 3, 5} << QList<int>{1, 3, 4, 5};
    // Another pin moved from 1 to 3: those between step down, the one at 3 steps up.
    QTest::newRow("moved down") << "renumbered" << 1 << 3 << QList<int>{2, 3, 4} << QList<int>{1, 4, 4};
}

void TestMapItems::renumberingSlots()
{
    QFETCH(QString, slot);
    QFETCH(int, oldNumber);
    QFETCH(int, newNumber);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    auto widget = MakeMapWidget();
    QList<WayPointItem *> items;
    for (int n : before) {
        auto *wp = new WayPointItem(Offset(kField, 90, 20 * n), 10, widget->Map());
        wp->SetNumber(n);
        items.append(wp);
    }
    // other stands for the pin whose change is being reported. It is passed as the changed-pin
    // argument of each slot.
    auto *other = new WayPointItem(kField, 10, widget->Map());
    for (WayPointItem *wp : items) {
        if (slot == "deleted")
            wp->WPDeleted(oldNumber);
        else if (slot == "inserted")
            wp->WPInserted(oldNumber, other);
        else
            wp->WPRenumbered(oldNumber, newNumber, other);
    }
    QCOMPARE(Numbers(items), after);
    // The item that changed is never renumbered by its own news.
    const int own = other->Number();
    // News that names other as the changed pin must leave other's own number alone.
    other->WPInserted(1, other);
    other->WPRenumbered(own, 1, other);
    QCOMPARE(other->Number(), own);
    // The badge and the tool tip follow the number.
    QVERIFY(items.first()->toolTip().contains(QString("WayPoint Number:  %1\n").arg(after.first())));
}

void TestMapItems::deletingBridgesOnlyAMiddleWaypoint_data()
{
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("bridges");
    QTest::newRow("first") << 1 << 0;
    QTest::newRow("middle") << 2 << 1;
    QTest::newRow("last") << 4 << 0;
}

void TestMapItems::deletingBridgesOnlyAMiddleWaypoint()
{
    QFETCH(int, deleted);
    QFETCH(int, bridges);
    auto widget = MakeMapWidget();
    // Four waypoints 30 m apart in a line give three route lines.
    for (int i = 0; i < 4; ++i)
        widget->AddWaypoint(Offset(kField, 90, 30 * i), 10);
    MapGraphicItem *map = widget->Map();
    QCOMPARE(ChildrenOfType<WaypointLineItem>(map).size(), 3);
    // Lines that exist before the delete. Any line missing from this list afterwards is a new
    // bridge.
    const QList<WaypointLineItem *> before = ChildrenOfType<WaypointLineItem>(map);

    widget->DeleteWaypoint(widget->WaypointByNumber(deleted));
    // Removed lines are only gone once their deferred deletes have run.
    FlushDeferredDeletes();

    QList<WaypointLineItem *> added;
    for (WaypointLineItem *line : ChildrenOfType<WaypointLineItem>(map)) {
        if (!before.contains(line))
            added.append(line);
    }
    QCOMPARE(added.size(), bridges);
    // Every line left joins two waypoints that are still there, in route order.
    const QList<WaypointLineItem *> lines = ChildrenOfType<WaypointLineItem>(map);
    // Whichever waypoint goes, two lines remain. Deleting the first or last drops its single line.
    // Deleting a middle one drops two lines and adds one bridge joining its neighbours.
    QCOMPARE(lines.size(), 2);
    for (WaypointLineItem *line : lines) {
        QVERIFY(line->From() && line->To());
        QCOMPARE(line->To()->Number(), line->From()->Number() + 1);
    }
    // A bridge uses the same 3-pixel pen width as ordinary route lines.
    if (bridges)
        QCOMPARE(added.first()->Pen().width(), 3);
}

void TestMapItems::routeLineLabelAndSpeedFloor()
{
    auto widget = MakeMapWidget();
    // Built with a speed of 0.05, which reads back as 5.0. b's 4.0 is kept, as the flight time
    // shows.
    auto *a = new WayPointItem(kField, 10, 0, 0.05f, 0, widget->Map());
    QCOMPARE(a->Speed(), 5.0f);
    auto *b = new WayPointItem(Offset(kField, 90, 1234.56), 10, 0, 4.0f, 0, widget->Map());
    widget->AddWaypointItem(a);
    widget->AddWaypointItem(b);
    const QList<WaypointLineItem *> lines = ChildrenOfType<WaypointLineItem>(widget->Map());
    QCOMPARE(lines.size(), 1);
    // The label is the line's length in metres to one decimal, so 1234.56 m shows as 1234.6m.
    QCOMPARE(lines.first()->LabelText(), QString("1234.6m"));
    // Flight time is the length divided by 4, the speed given to b.
    QCOMPARE(lines.first()->FlightTime(), lines.first()->Distance() / 4.0);
    QCOMPARE(lines.first()->Pen(),
             QPen(QBrush(QColor(246, 138, 30, 200)), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    widget->SetRouteLabelsVisible(false);
    QVERIFY(!lines.first()->LabelVisible());

    // Moving a waypoint moves the label with the new length.
    b->SetCoord(Offset(kField, 90, 500));
    // Moving b to 500 m recomputes the label on the same line item.
    QCOMPARE(lines.first()->LabelText(), QString("500.0m"));
    // A route line whose waypoint is gone removes itself.
    QPointer<WaypointLineItem> line = lines.first();
    // Deleting b makes its line remove itself once deferred deletes run. The QPointer turns null
    // when that happens.
    delete b;
    FlushDeferredDeletes();
    QVERIFY(line.isNull());
}

void TestMapItems::routeFigures()
{
    auto widget = MakeMapWidget();
    widget->Home()->SetCoord(kField);
    // With home set but no waypoints, both totals are zero.
    QCOMPARE(widget->RouteDistance(), 0.0);
    QCOMPARE(widget->RouteTime(), 0.0);
    const PointLatLng wp1 = Offset(kField, 0, 300);
    widget->AddWaypoint(wp1, 10)->SetHoverTime(7);
    // The route runs home → wp1 → home, so one waypoint 300 m out gives 600 m. The time is 600 m
    // at the 5 m/s default plus the 7 s hover, 127 s in all.
    QVERIFY(qAbs(widget->RouteDistance() - 2 * Metres(kField, wp1)) < 1e-6);
    QVERIFY(qAbs(widget->RouteTime() - (7 + 600 / 5.0)) < 1e-3);

    // Two more waypoints; the aircraft aims at the second, 100 m short of it.
    const PointLatLng wp2 = Offset(wp1, 90, 400);
    const PointLatLng wp3 = Offset(wp2, 180, 300);
    widget->AddWaypoint(wp2, 10)->SetSpeed(10);
    widget->AddWaypoint(wp3, 10);
    widget->ShowUav(true);
    // With no aircraft position set yet, the remaining distance is 0.
    QCOMPARE(widget->RemainingDistance(), 0.0);
    widget->Uav()->SetAutoSetReached(false);
    widget->Uav()->SetCurrentWaypoint(2);
    widget->UpdateUavPosition(Offset(wp2, 270, 100), 20);
    // Remaining distance is the 100 m to wp2, then wp2 → wp3 and wp3 → home. The time takes the
    // first leg at wp2's 10 m/s (10 s) and the other two legs at 5 m/s.
    const double expected = 100 + Metres(wp2, wp3) + Metres(wp3, kField);
    QVERIFY(qAbs(widget->RemainingDistance() - expected) < 0.01);
    const double expectedTime = 100 / 10.0 + Metres(wp2, wp3) / 5.0 + Metres(wp3, kField) / 5.0;
    QVERIFY(qAbs(widget->RemainingTime() - expectedTime) < 0.01);
    // The label shows only the leg to the target: 100.0 m and 10.0 s.
    QCOMPARE(widget->DistanceLabelText(), QString("Distance: 100.0m\nTiming: 10.0s"));
}

void TestMapItems::insertedWaypointsRenumberTheRest()
{
    auto widget = MakeMapWidget();
    for (int i = 0; i < 3; ++i)
        widget->AddWaypoint(Offset(kField, 90, 30 * i), 10);
    QSignalSpy inserted(widget.get(), &GeoMapWidget::WPInserted);
    QSignalSpy renumbered(widget.get(), &GeoMapWidget::WPNumberChanged);
    // Inserting at number 2 places the new pin at index 1 and shifts the old 2 and 3 to 3 and 4.
    // The insertion is reported once through WPInserted.
    WayPointItem *item = widget->InsertWaypoint(Offset(kField, 0, 30), 10, 2);
    QCOMPARE(inserted.count(), 1);
    // Numbered before it was connected: its own change reached nobody.
    QCOMPARE(renumbered.count(), 0);
    QCOMPARE(widget->Waypoints().at(1), item);
    QCOMPARE(Numbers(widget->Waypoints()), QList<int>({1, 2, 3, 4}));
}

void TestMapItems::waypointDragReportsValuesThenClick()
{
    auto widget = MakeMapWidget();
    // The widget is shown so that mouse events reach the viewport. Waiting for exposure gives the
    // view valid geometry before any mapping.
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    WayPointItem *wp = widget->AddWaypoint(widget->Core()->CurrentPosition(), 10);
    const double startX = wp->pos().x();
    QSignalSpy values(wp, &WayPointItem::WPValuesChanged);
    QSignalSpy clicked(widget.get(), &GeoMapWidget::SignalClickWP);
    QStringList order; // both signals of the item, as they come
    connect(wp, &WayPointItem::WPValuesChanged, this, [&order] { order << "values"; });
    connect(wp, &WayPointItem::SignalClickWPItem, this, [&order] { order << "click"; });
    // Presses on the pin 10 pixels above its origin, converted from item coordinates to viewport
    // coordinates.
    const QPoint at = widget->mapFromScene(wp->mapToScene(QPointF(0, -10)));
    QTest::mousePress(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // Each move is sent as a raw event with the left button held: first to 40,25 and then to 60,30
    // from the press, which is also where the release happens.
    for (const QPoint &to : {at + QPoint(40, 25), at + QPoint(60, 30)}) {
        // Pins keep their size on screen, so the scene moves them by screen positions.
        QMouseEvent move(QEvent::MouseMove, to, to, widget->viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget->viewport(), &move);
    }
    QTest::mouseRelease(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(60, 30));
    // The two moves and the release together must report values at least twice, but the click
    // exactly once.
    QVERIFY(values.count() >= 2);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), wp->Number());
    // The release reports the final values first, then the click.
    QCOMPARE(order.count("click"), 1);
    QCOMPARE(order.mid(order.size() - 2), QStringList({"values", "click"}));
    // The coordinate is where the pin now stands.
    const core::Point local = widget->Map()->LatLngToLocal(wp->Coord());
    QVERIFY(qAbs(local.X() - wp->pos().x()) <= 1 && qAbs(local.Y() - wp->pos().y()) <= 1);
    const double moved = wp->pos().x() - startX;
    // The pin ends 60 pixels right of its start, matching the total horizontal drag to within a
    // pixel.
    QVERIFY2(qAbs(moved - 60) <= 1, qPrintable(QString::number(moved)));
}

void TestMapItems::trailByDistance()
{
    auto widget = MakeMapWidget();
    widget->ShowUav(true);
    UAVItem *uav = widget->Uav();
    // ByDistance is the trail mode of a freshly shown aircraft.
    QCOMPARE(uav->TrailType(), UAVTrailType::ByDistance);
    QSignalSpy changes(uav, &UAVItem::UavPositionChange);
    const PointLatLng first = kField;
    const PointLatLng second = Offset(kField, 45, 3);

    // The first fix lays one trail point and no line. It reports no change, because there is no
    // earlier position.
    uav->SetUavPosition(first, 10, Qt::green);
    QCOMPARE(uav->TrailGroup()->childItems().size(), 1);
    QCOMPARE(uav->TrailLineGroup()->childItems().size(), 0);
    QCOMPARE(changes.count(), 0);

    // A repeated position adds nothing.
    uav->SetUavPosition(first, 10, Qt::green);
    QCOMPARE(uav->TrailGroup()->childItems().size(), 1);

    // A move of 3 m exceeds the starting spacing. It adds a second point, one line joining the
    // two, and one UavPositionChange carrying the old and new positions.
    uav->SetUavPosition(second, 10, Qt::green);
    QCOMPARE(uav->TrailGroup()->childItems().size(), 2);
    QCOMPARE(uav->TrailLineGroup()->childItems().size(), 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<PointLatLng>(), first);
    QCOMPARE(changes.at(0).at(1).value<PointLatLng>(), second);
    auto *segment = static_cast<TrailLineItem *>(uav->TrailLineGroup()->childItems().first());
    QCOMPARE(segment->type(), int(TrailLineItem::Type));
    // The line takes the colour passed with the position and a 3-pixel pen.
    QCOMPARE(segment->Pen().width(), 3);
    QCOMPARE(segment->Pen().color(), QColor(Qt::green));

    // With 10 m between steps, a 3 m move records nothing.
    uav->SetTrailDistance(10);
    uav->SetUavPosition(Offset(second, 45, 3), 10, Qt::green);
    QCOMPARE(uav->TrailGroup()->childItems().size(), 2);
    // 12 m from second passes the 10 m spacing. The 3 m step before was not recorded, so the
    // distance is measured from second.
    uav->SetUavPosition(Offset(second, 45, 12), 10, Qt::green);
    QCOMPARE(uav->TrailGroup()->childItems().size(), 3);
    QCOMPARE(changes.count(), 2);

    // NoTrail stops recording, even for a 200 m jump.
    uav->SetTrailType(UAVTrailType::NoTrail);
    uav->SetUavPosition(Offset(second, 45, 200), 10, Qt::green);
    QCOMPARE(uav->TrailGroup()->childItems().size(), 3);
}

void TestMapItems::trailByTime()
{
    auto widget = MakeMapWidget();
    widget->ShowUav(true);
    UAVItem *uav = widget->Uav();
    // One-second spacing, so points are recorded by elapsed time. Each call below moves the
    // aircraft one more metre east.
    uav->SetTrailTime(1);
    uav->SetTrailType(UAVTrailType::ByTimeElapsed);
    QElapsedTimer clock;
    clock.start();
    int step = 0;
    auto next = [&] {
        uav->SetUavPosition(Offset(kField, 90, ++step), 5, Qt::yellow);
        return uav->TrailGroup()->childItems().size();
    };
    // Unlike ByDistance, the first fix records no point in this mode.
    QCOMPARE(next(), 0);
    // QTRY keeps calling next() until a point appears, and that must take more than a second.
    QTRY_COMPARE_WITH_TIMEOUT(next(), 1, 5000);
    QVERIFY(clock.elapsed() > 1000);
    // Right after a step the clock starts again.
    QCOMPARE(next(), 1);
}

void TestMapItems::currentWaypointAndTarget()
{
    auto widget = MakeMapWidget();
    // Five waypoints 100 m apart, due north of the field.
    for (int i = 0; i < 5; ++i)
        widget->AddWaypoint(Offset(kField, 0, 100 * (i + 1)), 10);
    widget->ShowUav(true);
    UAVItem *uav = widget->Uav();
    // Before SetCurrentWaypoint there is no target: target number 0 and distance 0.
    QCOMPARE(uav->TargetNumber(), 0);
    QCOMPARE(uav->DistanceToTarget(), 0.0);
    uav->SetCurrentWaypoint(3);
    QList<int> statuses;
    for (WayPointItem *wp : widget->Waypoints())
        statuses.append(wp->Status());
    // Status 1 for the waypoints before the current one, 2 for the current one and 0 for those
    // after it.
    QCOMPARE(statuses, QList<int>({1, 1, 2, 0, 0}));
    QCOMPARE(uav->TargetWaypoint(), widget->WaypointByNumber(3));

    // 100 m short of the target at 5 m/s: 20 s.
    uav->SetAutoSetReached(false);
    // The aircraft is at 200 m, and target waypoint 3 is at 300 m.
    uav->SetUavPosition(Offset(kField, 0, 200), 10, Qt::green);
    QVERIFY(qAbs(uav->DistanceToTarget() - 100) < 0.01);
    QVERIFY(qAbs(uav->TimeToTarget() - 20) < 0.01);
    QVERIFY(qAbs(uav->SlantDistance(Offset(kField, 0, 230), 50) - 50) < 0.01);

    // ResetWaypointStatus also clears the aircraft's target.
    widget->ResetWaypointStatus();
    QCOMPARE(uav->TargetWaypoint(), nullptr);
    // A status outside 0..2 is kept but the picture stays.
    widget->WaypointByNumber(1)->SetStatus(7);
    QCOMPARE(widget->WaypointByNumber(1)->Status(), 7);
}

void TestMapItems::reachingTheTargetMovesToTheNext()
{
    auto widget = MakeMapWidget();
    for (int i = 0; i < 3; ++i)
        widget->AddWaypoint(Offset(kField, 0, 100 * (i + 1)), 10);
    widget->ShowUav(true);
    UAVItem *uav = widget->Uav();
    // Target waypoint 2 lies 200 m north of the field.
    uav->SetCurrentWaypoint(2);
    QSignalSpy reached(widget.get(), &GeoMapWidget::UAVReachedWayPoint);
    QSignalSpy distance(uav, &UAVItem::UAVDistanceWayPoint);
    // At 150 m, 50 m are left. The distance signal carries the target number and the metres left.
    uav->SetUavPosition(Offset(kField, 0, 150), 10, Qt::green);
    QCOMPARE(distance.count(), 1);
    QCOMPARE(distance.at(0).at(0).toInt(), 2);
    QVERIFY(qAbs(distance.at(0).at(1).toDouble() - 50) < 0.01);
    // 0.2 m short counts as reached. The signal names waypoint 2, its status turns to 1 and the
    // target moves on to 3.
    uav->SetUavPosition(Offset(kField, 0, 199.8), 10, Qt::green);
    QCOMPARE(reached.count(), 1);
    QCOMPARE(reached.at(0).at(0).toInt(), 2);
    QCOMPARE(widget->WaypointByNumber(2)->Status(), 1);
    QCOMPARE(uav->TargetNumber(), 3);
}

void TestMapItems::followModesAndHeading()
{
    auto widget = MakeMapWidget();
    widget->ShowUav(true);
    UAVItem *uav = widget->Uav();
    const PointLatLng away = Offset(kField, 135, 400);
    // By default the map does not follow, so a 400 m move leaves the map centre where it was.
    uav->SetUavPosition(away, 10, Qt::green);
    QVERIFY(widget->Core()->CurrentPosition() != away);
    uav->SetUavHeading(40);
    QCOMPARE(uav->rotation(), 40.0);
    // Without rotate-follow, the heading turns the aircraft, not the map.
    QCOMPARE(widget->Map()->MapRotation(), 0.0);

    uav->SetMapFollowType(UAVMapFollowType::CenterMap);
    uav->SetUavPosition(kField, 10, Qt::green);
    QCOMPARE(widget->Core()->CurrentPosition(), kField);

    // The map turns under the aircraft instead of the aircraft turning.
    uav->SetMapFollowType(UAVMapFollowType::CenterAndRotateMap);
    uav->SetUavHeading(75);
    // Heading 75 turns the map by -75, and the aircraft keeps the 40 set earlier.
    QCOMPARE(widget->Map()->MapRotation(), -75.0);
    QCOMPARE(uav->rotation(), 40.0);
    uav->SetUavPosition(away, 10, Qt::green);
    // This mode also keeps re-centring the map on the aircraft.
    QCOMPARE(widget->Core()->CurrentPosition(), away);
}

void TestMapItems::trailPointToolTip()
{
    auto widget = MakeMapWidget();
    // Altitude 37 and a position chosen so that the six-decimal format is visible. The widget
    // exists only so that map items have a map to refer to.
    TrailItem point(PointLatLng(22.5, 114.25), 37, QBrush(Qt::green), nullptr);
    const QStringList lines = point.toolTip().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith("Time:"));
    // Drops "Time:" (5 characters) and parses the rest in Qt's text date format.
    QVERIFY(QDateTime::fromString(lines.at(0).mid(5), Qt::TextDate).isValid());
    QCOMPARE(lines.at(1), QString("Altitude:37"));
    QCOMPARE(lines.at(2), QString("Position: 22.500000   114.250000"));
}

void TestMapItems::deleteTrailEmptiesBothGroups()
{
    auto widget = MakeMapWidget();
    widget->ShowUav(true);
    UAVItem *uav = widget->Uav();
    // Five fixes 5 m apart give four trail lines. Each line is also registered in the map's
    // segment layer.
    for (int i = 0; i < 5; ++i)
        uav->SetUavPosition(Offset(kField, 90, 5 * i), 10, Qt::green);
    QCOMPARE(uav->TrailLineGroup()->childItems().size(), 4);
    QCOMPARE(widget->Map()->Segments()->Count(), 4);
    // DeleteTrail clears the points, the lines and their entries in the segment layer.
    uav->DeleteTrail();
    QCOMPARE(uav->TrailGroup()->childItems().size(), 0);
    QCOMPARE(uav->TrailLineGroup()->childItems().size(), 0);
    QCOMPARE(widget->Map()->Segments()->Count(), 0);
}

void TestMapItems::polygonEdgeLabels()
{
    auto widget = MakeMapWidget();
    MapPolygonItem *polygon = widget->AreaPolygon();
    PolygonPointItem *a = polygon->AddPoint(kField);
    // A single vertex has no edge yet, so its label is empty.
    QCOMPARE(a->EdgeLabel(), QString());
    QCOMPARE(a->Number(), 1);
    const PointLatLng east = Offset(kField, 90, 250);
    PolygonPointItem *b = polygon->AddPoint(east);
    const QString there = QString::number(Metres(kField, east), 'f', 1) + "m";
    // Each vertex labels its edge to the next one, and the last wraps to the first. With two
    // vertices, both labels show the same length, to one decimal with "m".
    QCOMPARE(a->EdgeLabel(), there);
    QCOMPARE(b->EdgeLabel(), there);
    QCOMPARE(b->BadgeText(), QString("2"));
    QVERIFY(b->toolTip().startsWith("Point Number: 2\nCoordinate: "));

    // Clearing the points resets the vertex counter to 1.
    polygon->ClearPoints();
    QCOMPARE(polygon->PointCount(), 0);
    QCOMPARE(PolygonPointItem::NextPolygonPointNumber(), 1);
}

void TestMapItems::deletingAVertexRenumbersAndRedraws()
{
    auto widget = MakeMapWidget();
    MapPolygonItem *polygon = widget->AreaPolygon();
    // A 200 m square: the field, 200 m east, north of that, and 200 m north of the field.
    const QList<PointLatLng> corners = {kField, Offset(kField, 90, 200),
                                        Offset(Offset(kField, 90, 200), 0, 200), Offset(kField, 0, 200)};
    for (const PointLatLng &c : corners)
        polygon->AddPoint(c);
    QCOMPARE(polygon->LocalPolygon().size(), 4);
    // Deleting vertex 2 shifts 3 and 4 down. The old corner 3 now sits at index 1 with badge 2.
    polygon->DeletePointByNumber(2);
    QList<int> numbers;
    for (PolygonPointItem *p : polygon->Points())
        numbers.append(p->Number());
    QCOMPARE(numbers, QList<int>({1, 2, 3}));
    QCOMPARE(polygon->LocalPolygon().size(), 3);
    QCOMPARE(polygon->Points().at(1)->Coord(), corners.at(2));
    QCOMPARE(polygon->Points().at(1)->BadgeText(), QString("2"));
    // The counter continues after the last remaining number, so the next vertex would be 4.
    QCOMPARE(PolygonPointItem::NextPolygonPointNumber(), 4);
    // The closing edge now runs from the new vertex 3 back to vertex 1.
    QCOMPARE(polygon->Points().at(2)->EdgeLabel(),
             QString::number(Metres(corners.at(3), corners.at(0)), 'f', 1) + "m");
    // Hiding the points hides each vertex item.
    polygon->SetPointsVisible(false);
    QVERIFY(!polygon->Points().at(0)->isVisible());
}

void TestMapItems::draggingAVertexMovesTheCorner()
{
    auto widget = MakeMapWidget();
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    MapPolygonItem *polygon = widget->AreaPolygon();
    const PointLatLng centre = widget->Core()->CurrentPosition();
    PolygonPointItem *a = polygon->AddPoint(centre);
    polygon->AddPoint(Offset(centre, 90, 150));
    polygon->AddPoint(Offset(centre, 180, 150));
    const QString before = a->EdgeLabel();
    const QPointF start = a->pos();
    const QPoint at = widget->mapFromScene(a->mapToScene(QPointF(0, -10)));
    QWidget *viewport = widget->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    // Drags 40 pixels left and 30 pixels up, in two steps.
    for (const QPoint &to : {at + QPoint(-20, -10), at + QPoint(-40, -30)}) {
        QMouseEvent move(QEvent::MouseMove, to, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at + QPoint(-40, -30));
    QVERIFY(qAbs(a->pos().x() - (start.x() - 40)) <= 1 && qAbs(a->pos().y() - (start.y() - 30)) <= 1);
    // The corner, its coordinate, the polygon and the edge lengths followed the drag.
    const core::Point local = widget->Map()->LatLngToLocal(a->Coord());
    QVERIFY(qAbs(local.X() - a->pos().x()) <= 1 && qAbs(local.Y() - a->pos().y()) <= 1);
    // The polygon's first local point moves with vertex a.
    QCOMPARE(polygon->LocalPolygon().first(), QPoint(local.X(), local.Y()));
    QVERIFY(a->EdgeLabel() != before);
    // The tool tip shows the new latitude to seven decimals.
    QVERIFY(a->toolTip().contains(QString::number(a->Coord().Lat(), 'f', 7)));
}

void TestMapItems::sprayWidthFollowsTheZoom()
{
    auto widget = MakeMapWidget(17);
    MapGraphicItem *map = widget->Map();
    const PointLatLng to = Offset(kField, 30, 40);
    // A spray width of 0 gives a zero pixel width and a zero-width pen.
    SprayWidthTrailLineItem none(kField, to, QPen(QColor(255, 0, 255, 15)), map, 0);
    QCOMPARE(none.PixelWidth(), 0);
    QCOMPARE(none.Pen().width(), 0);

    // At zoom 17, a 10 m swath is wider than 5 pixels.
    auto *swath = new SprayWidthTrailLineItem(kField, to, QPen(QColor(255, 0, 255, 15)), map, 10);
    const int before = swath->Pen().width();
    QVERIFY(before > 5);
    // The probe stands across the segment, sprayWidth apart.
    QVERIFY(qAbs(Metres(swath->SideA(), swath->SideB()) - 10) < 0.01);
    // One zoom level doubles the pixels per metre, so the pen width doubles, to within two pixels
    // for rounding.
    map->ZoomTo(18);
    const int after = swath->Pen().width();
    QVERIFY2(after >= 2 * before - 2 && after <= 2 * before + 2,
             qPrintable(QString("%1 -> %2").arg(before).arg(after)));
    const core::Point a = map->LatLngToLocal(kField);
    // After the zoom, the line's first end stays at the start coordinate's local position.
    QCOMPARE(swath->line().p1(), QPointF(a.X(), a.Y()));
}

void TestMapItems::segmentsFollowPansAndZooms()
{
    auto widget = MakeMapWidget(17);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    MapGraphicItem *map = widget->Map();
    widget->ShowUav(true);
    auto *swath = new QGraphicsItemGroup(map);
    QList<SegmentLineItem *> segments;
    PointLatLng previous = widget->Core()->CurrentPosition();
    // Each step moves 25 m on bearings 60, 120, 180 and 240. The first fix lays no trail line, so
    // the four fixes give three trail lines.
    for (int i = 1; i <= 4; ++i) {
        const PointLatLng p = Offset(previous, 60 * i, 25);
        widget->Uav()->SetUavPosition(p, 10, Qt::green);
        auto *s = new SprayWidthTrailLineItem(previous, p, QPen(QColor(255, 0, 255, 15)), map, 5);
        s->setParentItem(swath);
        segments.append(s);
        previous = p;
    }
    for (QGraphicsItem *item : widget->Uav()->TrailLineGroup()->childItems())
        segments.append(static_cast<SegmentLineItem *>(item));
    // Four swath pieces plus three trail lines.
    QCOMPARE(segments.size(), 7);
    QCOMPARE(map->Segments()->Count(), 7);

    // Wherever the map goes, each segment stands where its ends lie on it.
    auto check = [&](const char *when) {
        for (SegmentLineItem *s : segments) {
            const QPointF p1 = s->mapToItem(map, s->line().p1());
            const QPointF p2 = s->mapToItem(map, s->line().p2());
            const core::Point a = map->LatLngToLocal(s->From());
            const core::Point b = map->LatLngToLocal(s->To());
            QVERIFY2(qAbs(p1.x() - a.X()) <= 1 && qAbs(p1.y() - a.Y()) <= 1 && qAbs(p2.x() - b.X()) <= 1 &&
                         qAbs(p2.y() - b.Y()) <= 1,
                     when);
        }
    };
    check("at start");
    widget->Core()->DragBy(core::Point(37, -21));
    check("after a pan");
    map->ZoomTo(18);
    check("after a zoom");
    map->ZoomTo(18.5);
    widget->Core()->DragBy(core::Point(-5, 9));
    check("after a fractional zoom and a pan");
    // Deleting the group deletes its four swath pieces, and the layer drops them, leaving the
    // three trail lines.
    delete swath;
    QCOMPARE(map->Segments()->Count(), 3);
}

void TestMapItems::layerDrawsWhatTheSegmentsHold()
{
    auto widget = MakeMapWidget(17);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    MapGraphicItem *map = widget->Map();
    widget->ShowUav(true);
    UAVItem *uav = widget->Uav();
    auto *swath = new QGraphicsItemGroup(map);
    // Passes wider than the view, so that segments cross its edges and lie
    // beyond the layer's picture at the deeper zooms; trail and swath pieces
    // alternate as the station makes them.
    QList<SegmentLineItem *> segments;
    // Starts 900 m west of the field. This first fix lays a point but no line.
    PointLatLng previous = Offset(kField, 270, 900);
    uav->SetUavPosition(previous, 10, Qt::green);
    for (int pass = 0; pass < 3; ++pass) {
        for (int step = 0; step < 20; ++step) {
            // Step 0 of each pass moves 60 m south. The other 19 steps go 90 m east on even passes
            // and west on odd ones, 1710 m per pass.
            const PointLatLng p =
                Offset(previous, step == 0 ? 180 : (pass % 2 ? 270 : 90), step == 0 ? 60 : 90);
            uav->SetUavPosition(p, 10, Qt::green);
            // The newest trail line is the last child, added by this fix.
            segments.append(static_cast<SegmentLineItem *>(uav->TrailLineGroup()->childItems().last()));
            auto *s = new SprayWidthTrailLineItem(previous, p, QPen(QColor(255, 0, 255, 60)), map, 30);
            s->setParentItem(swath);
            segments.append(s);
            previous = p;
        }
    }
    // 60 trail lines plus 60 swath pieces, all registered with the layer.
    QCOMPARE(map->Segments()->Count(), segments.size());

    // The layer's picture, pixel for pixel, is each shown segment stroked
    // with its pen along its line, one after the other.
    auto check = [&](const char *when) {
        QImage empty(widget->size(), QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        QImage drawn = empty;
        QImage expected = empty;
        {
            QPainter painter(&drawn);
            map->Segments()->paint(&painter, nullptr, nullptr);
        }
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (SegmentLineItem *s : qAsConst(segments)) {
            if (s->isVisible()) {
                painter.setPen(s->Pen());
                painter.drawLine(s->mapToItem(map, s->line().p1()), s->mapToItem(map, s->line().p2()));
            }
        }
        painter.end();
        // The layer must have drawn something, so a blank result cannot pass by matching a blank
        // expectation.
        QVERIFY2(drawn != empty, when);
        // Compared where the map shows, inside the view's frame.
        const QRect shown = map->boundingRect().toAlignedRect() & drawn.rect();
        QVERIFY2(drawn.copy(shown) == expected.copy(shown), when);
    };
    check("at 17");
    map->ZoomTo(17.5);
    check("a fractional zoom step in");
    map->ZoomTo(17);
    check("and back");
    widget->Core()->DragBy(core::Point(40, -25));
    check("after a pan");
    map->ZoomTo(18);
    check("a level deeper");
    // After a zoom the layer draws the view first: a pan draws the rest.
    widget->Core()->DragBy(core::Point(-300, 200));
    check("after a long pan");
    // Now the picture, shifted, shows what it holds beyond the view.
    widget->Core()->DragBy(core::Point(250, -150));
    check("after a pan into the margin");
    // Hiding the trail line must remove those segments from the picture. The isVisible check
    // leaves them out of the expected image too.
    uav->SetShowTrailLine(false);
    check("trail line hidden");
    uav->SetShowTrailLine(true);
    map->ZoomTo(16.5);
    check("shown again, zoomed out");
    // Once the zooming pauses, the rest of the picture is drawn on its own.
    map->ZoomTo(17);
    // qWait runs the event loop through the pause before the next pan.
    QTest::qWait(400);
    widget->Core()->DragBy(core::Point(200, 120));
    check("a pan after the zooming paused");
}

void TestMapItems::bearing_data()
{
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lng2");
    QTest::addColumn<double>("expected");
    // One-degree steps from the origin along each axis. Bearings are in degrees clockwise from
    // north.
    QTest::newRow("east") << 0.0 << 1.0 << 90.0;
    QTest::newRow("west") << 0.0 << -1.0 << 270.0;
    QTest::newRow("north") << 1.0 << 0.0 << 0.0;
    QTest::newRow("south") << -1.0 << 0.0 << 180.0;
}

void TestMapItems::bearing()
{
    QFETCH(double, lat2);
    QFETCH(double, lng2);
    QFETCH(double, expected);
    const double b = geodesy::Bearing(PointLatLng(0, 0), PointLatLng(lat2, lng2));
    QVERIFY2(qAbs(b - expected) < 1e-9, qPrintable(QString::number(b)));
    // Destination goes back the way Bearing measured.
    // (One degree of a great circle on the station's 6 378 137 m sphere.)
    const PointLatLng d = geodesy::Destination(PointLatLng(0, 0), b, 111319.49079327357);
    // The round trip must land within 1e-6 degrees of the target point.
    QVERIFY(qAbs(d.Lat() - lat2) < 1e-6 && qAbs(d.Lng() - lng2) < 1e-6);
}

void TestMapItems::secondShowCreatesNothing()
{
    auto widget = MakeMapWidget();
    widget->ShowUav(true);
    UAVItem *uav = widget->Uav();
    // A second ShowUav keeps the same item rather than adding another.
    widget->ShowUav(true);
    QCOMPARE(widget->Uav(), uav);
    QGraphicsSvgItem *compass = widget->Compass();
    QVERIFY(compass);
    widget->ShowCompass(true);
    QCOMPARE(widget->Compass(), compass);
    int svgItems = 0;
    for (QGraphicsItem *item : widget->scene()->items())
        svgItems += qgraphicsitem_cast<QGraphicsSvgItem *>(item) ? 1 : 0;
    // The compass is the only SVG item in the scene, so showing it again added none.
    QCOMPARE(svgItems, 1);
    QCOMPARE(ChildrenOfType<UAVItem>(widget->Map()).size(), 1);
    widget->ShowUav(false);
    // Hiding the aircraft removes it, and Uav() returns null.
    QVERIFY(!widget->Uav());
    widget->ShowHome(false);
    widget->ShowHome(true);
    // Hiding and then showing home leaves exactly one HomeItem.
    QCOMPARE(ChildrenOfType<HomeItem>(widget->Map()).size(), 1);
}

void TestMapItems::homeSafeAreaFollowsTheZoom()
{
    auto widget = MakeMapWidget(16);
    HomeItem *home = widget->Home();
    home->SetCoord(kField);
    home->RefreshPos();
    // 1000 m at 2.2061 m per pixel (zoom 16, 22.54° N), then at 1.1031.
    QCOMPARE(home->LocalSafeArea(), 453);
    widget->Map()->ZoomTo(17);
    QCOMPARE(home->LocalSafeArea(), 906);
    const core::Point local = widget->Map()->LatLngToLocal(kField);
    QCOMPARE(home->pos(), QPointF(local.X(), local.Y()));
    // Home sits at z -1, behind items left at the default z of 0.
    QCOMPARE(home->zValue(), -1.0);
}

QTEST_MAIN(TestMapItems)
#include "tst_mapitems.moc"
