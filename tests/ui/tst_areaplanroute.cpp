// Area planning on the planning map: the planned route replaces the old one
// through the normal add path with the configured defaults, and each refusal
// shows its warning and leaves the route as the station promises.

#include "base/globalconfiguration.h"
#include "mapengine/internals/core.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/mappolygonitem.h"
#include "mapengine/mapcontrol/waypointitem.h"
#include "mission/areaplanner.h"
#include "tests/support/modalanswer.h"
#include "tests/support/temphome.h"
#include "ui/mymapwidget.h"
#include "ui/planmode.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>

using internals::PointLatLng;
using mapcontrol::WayPointItem;

namespace {

// About 62 m east-west by 44 m north-south.
const QVector<QPointF> kField{
    {22.5431, 114.0579}, {22.5431, 114.0585}, {22.5435, 114.0585}, {22.5435, 114.0579}};

// Builds a 1022 x 680 planning map at zoom 18, centred inside the field, in Region mode with a
// three-waypoint route already in place. Exactly four vertices go in through SlotAddVertexCoord,
// handed the raw vector data. Any other count is added point by point to the area polygon after
// SlotDeleteAreaPlan, which is how notFourVerticesIsSilent gets a three-point polygon.
std::unique_ptr<MyMapWidget> MakeMap(QVector<QPointF> vertices)
{
    auto map = std::make_unique<MyMapWidget>();
    map->resize(1022, 680);
    map->Map()->SetCurrentPosition(PointLatLng(22.5433, 114.0582));
    map->Map()->ZoomTo(18);
    map->planMode = Region;
    // The route that was there before the planning.
    for (int i = 0; i < 3; ++i)
        map->AddStoredWaypoint(PointLatLng(22.544 + i * 0.0001, 114.058), 16, 10, 0, 5, 0);
    if (vertices.size() == 4) {
        map->SlotAddVertexCoord(vertices.data());
    } else {
        map->SlotDeleteAreaPlan();
        for (const QPointF &v : vertices)
            map->AreaPolygon()->AddPoint(PointLatLng(v.x(), v.y()));
    }
    return map;
}

} // namespace

class TestAreaPlanRoute : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void plannedRouteReplacesTheOldOne();
    void refusals_data();
    void refusals();
    void notFourVerticesIsSilent();

private:
    std::unique_ptr<TempHome> home;
};

void TestAreaPlanRoute::init()
{
    home = std::make_unique<TempHome>();
    InitGlobalConfiguration();
}

void TestAreaPlanRoute::cleanup()
{
    home.reset();
}

void TestAreaPlanRoute::plannedRouteReplacesTheOldOne()
{
    // Distinct defaults for height, speed and hover time are written before the map exists, so
    // every planned waypoint can be checked to carry exactly these values.
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Height", 3.5);
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Speed", 6.5);
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Delay", 2);
    auto map = MakeMap(kField);
    QSignalSpy added(map.get(), &MyMapWidget::SignalItemAdded);
    QSignalSpy cleared(map.get(), &MyMapWidget::SignalItemBeforeClear);
    // ignoreMessage also fails the test if no such line is logged, so this requires the planner's
    // timing line as well as hiding it.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^GetResults Time elapsed: \\d+ ms$"));

    // The return value is the number of waypoints placed; the refusal rows below expect 0.
    const int n = map->PlanAreaRoute(10);

    QVector<PointLatLng> vertices;
    for (const QPointF &v : kField)
        vertices << PointLatLng(v.x(), v.y());
    // The reference plan uses the same projection at the core's maximum zoom, first pinned to 20,
    // so the route points can be compared exactly rather than within a tolerance.
    QCOMPARE(map->Core()->MaxZoom(), 20);
    const areaplanner::Plan expected = areaplanner::PlanArea(*map->Core()->Projection(), 20, vertices, 10);
    QCOMPARE(expected.outcome, areaplanner::Outcome::Planned);
    QCOMPARE(n, expected.route.size());
    QVERIFY(n >= 8);
    QCOMPARE(map->AreaSpacing(), 10.0);
    // The old route is cleared exactly once, and then each new waypoint is announced in route
    // order, numbered from 1.
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(map->Waypoints().size(), n);
    QCOMPARE(added.count(), n);
    for (int i = 0; i < n; ++i) {
        WayPointItem *wp = map->Waypoints().at(i);
        QCOMPARE(added.at(i).at(0).value<WayPointItem *>(), wp);
        QCOMPARE(wp->Number(), i + 1);
        QCOMPARE(wp->Coord(), expected.route[i]);
        QCOMPARE(wp->Altitude(), 3.5);
        QCOMPARE(wp->Speed(), 6.5f);
        QCOMPARE(wp->HoverTime(), 2);
        QCOMPARE(wp->Heading(), 0.f);
        QCOMPARE(wp->Attribute(), 16);
    }
    // After success the vertex handles are hidden while the polygon keeps all four points.
    QVERIFY(!map->AreaPolygon()->PointsVisible());
    QCOMPARE(map->AreaPolygon()->PointCount(), 4);
}

void TestAreaPlanRoute::refusals_data()
{
    // Each row gives the vertices, the spacing in metres, the warning the box must show and
    // whether the old route survives. Only the crossed polygon keeps it; the size refusals have
    // already cleared it. On the roughly 62 x 44 m field, a spacing of 0.5 m is refused as too
    // large, while 0 and 25 m are refused as too small.
    QTest::addColumn<QVector<QPointF>>("vertices");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("routeKept");
    // Swapping the last two vertices makes two edges cross.
    QTest::newRow("crossed") << QVector<QPointF>{kField[0], kField[1], kField[3], kField[2]} << 10.0
                             << "Regional planning error! Please re adjust the selection area." << true;
    QTest::newRow("span 0") << kField << 0.0 << "Area is too small to complete the path planning!" << false;
    QTest::newRow("narrower than a span")
        << kField << 25.0 << "Area is too small to complete the path planning!" << false;
    QTest::newRow("too large") << kField << 0.5 << "Area is too large to complete the path planning!"
                               << false;
}

void TestAreaPlanRoute::refusals()
{
    QFETCH(QVector<QPointF>, vertices);
    QFETCH(double, spacing);
    QFETCH(QString, warning);
    QFETCH(bool, routeKept);
    auto map = MakeMap(vertices);
    const QList<WayPointItem *> before = map->Waypoints();
    QSignalSpy added(map.get(), &MyMapWidget::SignalItemAdded);
    QSignalSpy cleared(map.get(), &MyMapWidget::SignalItemBeforeClear);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^GetResults Time elapsed"));

    QString seen;
    // Arming the helper before the call lets it press Ok on the warning and store its text in
    // seen, which must then match the row exactly.
    AnswerNextModal(warning, QMessageBox::Ok, &seen);
    QCOMPARE(map->PlanAreaRoute(spacing), 0);
    QCOMPARE(seen, warning);
    QCOMPARE(added.count(), 0);
    QCOMPARE(cleared.count(), routeKept ? 0 : 1);
    // A kept route is the very same item pointers; a cleared one is an empty list, not the old
    // route.
    QCOMPARE(map->Waypoints(), routeKept ? before : QList<WayPointItem *>());
    // The vertices are shown again, so the operator can adjust them.
    QVERIFY(map->AreaPolygon()->PointsVisible());
    QCOMPARE(map->AreaPolygon()->PointCount(), 4);
}

void TestAreaPlanRoute::notFourVerticesIsSilent()
{
    // Three vertices bypass SlotAddVertexCoord and go straight into the polygon.
    auto map = MakeMap(kField.mid(0, 3));
    QCOMPARE(map->AreaPolygon()->PointCount(), 3);
    QString seen = "none";
    // seen starts as a non-empty marker, so the empty value checked below has to come from the
    // helper and its 500 ms wait.
    AnswerNextModal(QString(), QMessageBox::Ok, &seen, 500);
    QCOMPARE(map->PlanAreaRoute(10), 0);
    QTRY_VERIFY(seen.isEmpty()); // no box appeared
    QCOMPARE(map->Waypoints().size(), 3);
    // The spacing is stored even though nothing was planned.
    QCOMPARE(map->AreaSpacing(), 10.0);
}

QTEST_MAIN(TestAreaPlanRoute)
#include "tst_areaplanroute.moc"
