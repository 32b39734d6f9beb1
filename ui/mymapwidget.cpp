/*
 * Turns the operator's double-clicks into route waypoints, area vertices or a single fly-to
 * target, according to planMode, and ignores them during route flight. A context menu offers route
 * and area actions, shown according to planMode and enabled according to the selection, the route
 * and flightModel. Additions, deletions and clears are announced through signals so a listener can
 * keep a database in step, while stored waypoints are added without announcement. While the pump
 * is on and the swath is shown, each aircraft move adds a segment to sprayTrailGroup, which the
 * menu can empty in one step.
 */
#include "ui/mymapwidget.h"

#include "base/globalconfiguration.h"
#include "link/seriallink.h"
#include "mapengine/internals/core.h"
#include "mapengine/internals/mapconfiguration.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/mappolygonitem.h"
#include "mapengine/mapcontrol/spraywidthtraillineitem.h"
#include "mapengine/mapcontrol/uavitem.h"
#include "mapengine/mapcontrol/waypointitem.h"
#include "ui/planmode.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QGraphicsItemGroup>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolTip>

#include <cmath>

using internals::PointLatLng;
using mapcontrol::WayPointItem;

MyMapWidget::MyMapWidget(QWidget *parent)
    : mapcontrol::GeoMapWidget(parent, new internals::MapConfiguration), planMode(MultiWP)
{
    // Registers uint8_t so it can travel in queued signals such as SignalDownloadWP.
    qRegisterMetaType<uint8_t>("uint8_t");
    // The station always shows this map type, whatever the base chose.
    Core()->ChangeMapType(core::MapType::GoogleSatelliteChina);
    // Swath segments become children of this group, so clearing the swath deletes them all without
    // touching other map items.
    sprayTrailGroup = new QGraphicsItemGroup(Map());
    setAttribute(Qt::WA_TranslucentBackground);
    BuildContextMenu();
    setMouseTracking(true);
    ShowCompass(false);
    ShowHome(true);
    ShowUav(true);
    Uav()->SetShowTrail(false);
    Uav()->SetShowTrailLine(true);
    setProperty("Zoom", 18);
    // Every waypoint value change reported by the base is forwarded as SignalItemChanged, which
    // the window uses to update its table.
    connect(this, &GeoMapWidget::WPValuesChanged, this, &MyMapWidget::SignalItemChanged);
    connect(Uav(), &mapcontrol::UAVItem::UavPositionChange, this, &MyMapWidget::SlotUavPositionChange);
}

// The triggered(bool) signal goes to a slot taking the checked flag. The texts are set afterwards
// by RetranslateMenu.
QAction *MyMapWidget::AddMenuAction(void (MyMapWidget::*slot)(bool))
{
    QAction *action = menu->addAction(QString());
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void MyMapWidget::BuildContextMenu()
{
    menu = new QMenu(this);
    menu->setStyleSheet(QStringLiteral("QMenu {background-color: white; border: none;}"
                                       "QMenu::item {padding: 8px 32px; margin: 0px 8px;"
                                       " border-bottom: 1px solid #DBDBDB;}"
                                       "QMenu::item:selected {background-color: #2dabf9;}"));
    actAutoGeneration = AddMenuAction(&MyMapWidget::SlotIsAutoGeneration);
    actSubmitWaypoint = AddMenuAction(&MyMapWidget::SlotSubmitWayPoint);
    actInputCoordinate = AddMenuAction(&MyMapWidget::SlotInputVertexCoord);
    actDeleteWaypoint = AddMenuAction(&MyMapWidget::SlotDelWayPoint);
    actDeleteAllWaypoint = AddMenuAction(&MyMapWidget::SlotDelAllWayPoint);
    actDeleteTrailline = AddMenuAction(&MyMapWidget::SlotDelTrailLine);
    actDeletePathPlanning = AddMenuAction(&MyMapWidget::SlotDeleteAreaPlan);
    // This slot takes no argument, so it is connected directly rather than through AddMenuAction.
    actDeleteSprayWidthTrail = menu->addAction(QString());
    connect(actDeleteSprayWidthTrail, &QAction::triggered, this, &MyMapWidget::SlotClearSprayWidthTrail);
    RetranslateMenu();
}

void MyMapWidget::RetranslateMenu()
{
    actAutoGeneration->setText(tr("Auto Generation"));
    actSubmitWaypoint->setText(tr("Submit Waypoint"));
    actInputCoordinate->setText(tr("Input Coordinate"));
    actDeleteWaypoint->setText(tr("Delete Waypoint"));
    actDeleteAllWaypoint->setText(tr("Delete All Waypoint"));
    actDeleteTrailline->setText(tr("Delete Trailline"));
    actDeletePathPlanning->setText(tr("Delete Path Planning"));
    actDeleteSprayWidthTrail->setText(tr("Delete SprayWidthTrail"));
}

void MyMapWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateMenu();
    mapcontrol::GeoMapWidget::changeEvent(event);
}

WayPointItem *MyMapWidget::FirstSelectedWaypoint() const
{
    for (WayPointItem *wp : Waypoints()) {
        if (wp->isSelected())
            return wp;
    }
    return nullptr;
}

void MyMapWidget::PrepareContextMenu()
{
    // In region mode every action is visible. Route mode hides Auto Generation, Input Coordinate
    // and Delete Path Planning, and single-waypoint mode shows only the two trail deletions.
    const bool region = planMode == Region;
    const bool route = planMode != SingleWP;
    actAutoGeneration->setVisible(region);
    actSubmitWaypoint->setVisible(route);
    actInputCoordinate->setVisible(region);
    actDeleteWaypoint->setVisible(route);
    actDeleteAllWaypoint->setVisible(route);
    actDeleteTrailline->setVisible(true);
    actDeletePathPlanning->setVisible(region);
    actDeleteSprayWidthTrail->setVisible(true);

    // Delete Waypoint is enabled only when a waypoint is selected, and that waypoint's number is
    // also emitted as SignalDownloadWP.
    actDeleteWaypoint->setEnabled(false);
    if (WayPointItem *selected = FirstSelectedWaypoint()) {
        emit SignalDownloadWP(uint8_t(selected->Number()));
        actDeleteWaypoint->setEnabled(true);
    }
    // During route flight the route-editing actions are disabled, overriding the selection check
    // above.
    if (flightModel == kAutoFlightMode) {
        for (QAction *a : {actDeleteWaypoint, actDeleteAllWaypoint, actSubmitWaypoint, actAutoGeneration,
                           actInputCoordinate})
            a->setEnabled(false);
    } else {
        const bool hasRoute = !Waypoints().isEmpty();
        actSubmitWaypoint->setEnabled(hasRoute);
        actDeleteAllWaypoint->setEnabled(hasRoute);
        actAutoGeneration->setEnabled(true);
        actInputCoordinate->setEnabled(true);
    }
}

void MyMapWidget::contextMenuEvent(QContextMenuEvent *event)
{
    PrepareContextMenu();
    menu->exec(event->globalPos());
}

PointLatLng MyMapWidget::PointAt(const QPoint &viewPos) const
{
    // The view position goes to scene coordinates, then to the map item's coordinates, and is
    // rounded to whole pixels before conversion to latitude and longitude.
    const QPointF p = Map()->mapFromScene(mapToScene(viewPos));
    return Map()->LocalToLatLng(int(std::lround(p.x())), int(std::lround(p.y())));
}

void MyMapWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // During route flight a double-click adds nothing, but the base handler still runs in every
    // case.
    if (event->button() == Qt::LeftButton && flightModel != kAutoFlightMode) {
        const PointLatLng point = PointAt(event->pos());
        switch (planMode) {
        case MultiWP:
            AddRouteWaypoint(point);
            break;
        case Region:
            AddAreaVertex(point);
            break;
        case SingleWP:
            SetFlyTarget(point);
            break;
        default:
            break;
        }
    }
    mapcontrol::GeoMapWidget::mouseDoubleClickEvent(event);
}

void MyMapWidget::AddRouteWaypoint(const PointLatLng &point)
{
    // With 128 waypoints already on the map, a double-click only shows the warning.
    if (Waypoints().size() >= kMaxWaypoints) {
        QMessageBox::warning(this, tr("Warning"), tr("The maximum of the route points can be set up to 128!"),
                             QMessageBox::Ok);
        return;
    }
    AppendConfiguredWaypoint(point);
}

void MyMapWidget::AppendConfiguredWaypoint(const PointLatLng &point)
{
    const QString config = ConfigFilePath();
    // The defaults are reread from the configuration file at every add, so a changed setting
    // applies to the next waypoint. New waypoints start with heading 0.
    const double height = ReadConfigValue(config, QStringLiteral("OperationNote/wp_Height")).toDouble();
    const float speed = ReadConfigValue(config, QStringLiteral("OperationNote/wp_Speed")).toFloat();
    const int delay = ReadConfigValue(config, QStringLiteral("OperationNote/wp_Delay")).toInt();
    auto *item = new WayPointItem(point, height, 0, speed, delay, Map());
    AddWaypointItem(item);
    emit SignalItemAdded(item);
}

void MyMapWidget::AddAreaVertex(const PointLatLng &point)
{
    // Once four vertices exist, further double-clicks only show the warning.
    if (AreaPolygon()->PointCount() < kMaxVertices) {
        AreaPolygon()->AddPoint(point);
        return;
    }
    QMessageBox::warning(this, tr("Warning"),
                         tr("Creating a zone point failed, you have created 4 vertex coordinates."),
                         QMessageBox::Ok);
}

void MyMapWidget::SetFlyTarget(const PointLatLng &point)
{
    // Click-to-fly replaces the whole route with one non-editable waypoint without a tooltip. The
    // clear emits SignalItemBeforeClear first, so listeners drop their rows.
    SlotDelAllWayPoint();
    auto *item = new WayPointItem(point, 5, 0, 5, 5, Map());
    item->showToolTip = false;
    AddWaypointItem(item);
    item->SetEditable(false);
    // The aircraft item is pointed at waypoint 1, the only waypoint now on the map.
    Uav()->MarkWaypointTarget(1);
    emit SignalItemAdded(item);
    emit SignalClickLocation(point);
}

void MyMapWidget::mousePressEvent(QMouseEvent *event)
{
    // A left press deselects the first selected waypoint before the base handles the press.
    if (event->button() == Qt::LeftButton) {
        if (WayPointItem *selected = FirstSelectedWaypoint())
            selected->setSelected(false);
    }
    mapcontrol::GeoMapWidget::mousePressEvent(event);
}

void MyMapWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The base handler runs first so that MousePosition reflects this move. The tooltip shows
    // longitude then latitude, each with 10 significant digits.
    mapcontrol::GeoMapWidget::mouseMoveEvent(event);
    const PointLatLng p = MousePosition();
    QToolTip::showText(event->globalPos(), QStringLiteral("%1,%2").arg(QString::number(p.Lng(), 'g', 10),
                                                                       QString::number(p.Lat(), 'g', 10)));
}

WayPointItem *MyMapWidget::AddStoredWaypoint(const PointLatLng &coord, int attribute, double altitude,
                                             float heading, float speed, int delay)
{
    auto *item = new WayPointItem(coord, altitude, heading, speed, delay, Map());
    // The attribute is set after construction, then the change signal, tooltip and repaint are
    // triggered by hand.
    item->SetAttribute(attribute);
    emit item->WPValuesChanged(item);
    item->RefreshToolTip();
    item->update();
    AddWaypointItem(item);
    return item;
}

void MyMapWidget::SlotDelWayPoint(bool)
{
    // Walks by position; after a delete the next position is examined, so the
    // waypoint that moved up into the deleted one's place is skipped this pass.
    for (int i = 0; i < Waypoints().size(); ++i) {
        WayPointItem *wp = Waypoints().at(i);
        if (wp->isSelected()) {
            DeleteWaypoint(wp);
            emit SignalWayPointDeleted();
        }
    }
}

void MyMapWidget::SlotDelAllWayPoint(bool)
{
    // Listeners get SignalItemBeforeClear while the items still exist, and afterwards the area's
    // vertices are shown again.
    emit SignalItemBeforeClear();
    DeleteAllWaypoints();
    AreaPolygon()->SetPointsVisible(true);
}

void MyMapWidget::SlotSubmitWayPoint(bool)
{
    emit SignalSubmintWP();
}

void MyMapWidget::SlotDelTrailLine(bool)
{
    Uav()->DeleteTrail();
}

void MyMapWidget::SlotPositionUAV(bool)
{
    Map()->SetCurrentPosition(Uav()->UavPosition());
    setProperty("Zoom", 19);
}

void MyMapWidget::SlotDeleteAreaPlan(bool)
{
    AreaPolygon()->ClearPoints();
}

void MyMapWidget::SlotIsAutoGeneration(bool)
{
    // Planning starts only with exactly four vertices. With fewer, the vertices are shown and a
    // warning appears. AddAreaVertex and SlotAddVertexCoord both stop at four.
    const int count = AreaPolygon()->PointCount();
    if (count == kMaxVertices) {
        emit SignalAutoGeneration(true);
    } else if (count < kMaxVertices) {
        AreaPolygon()->SetPointsVisible(true);
        QMessageBox::warning(this, tr("Warning"),
                             tr("Only quadrilateral regional planning is allow, do path planning into the "
                                "quadrilateral region!"),
                             QMessageBox::Ok);
    }
}

void MyMapWidget::SlotInputVertexCoord(bool)
{
    // Typed coordinates replace the area, so existing vertices are cleared only after the operator
    // confirms. Answering No keeps them and opens no dialog.
    if (AreaPolygon()->PointCount() > 0) {
        if (QMessageBox::question(this, tr("Warning"), tr("Confirm to clear the points on map?"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        AreaPolygon()->ClearPoints();
    }
    emit SignalInputVertexCoord();
}

void MyMapWidget::SlotAddVertexCoord(QPointF *points)
{
    // points must hold kMaxVertices entries, each with x used as latitude and y as longitude.
    AreaPolygon()->ClearPoints();
    for (int i = 0; i < kMaxVertices; ++i)
        AreaPolygon()->AddPoint(PointLatLng(points[i].x(), points[i].y()));
    emit SignalInputVertexCoordClose();
}

void MyMapWidget::SlotUavPositionChange(PointLatLng from, PointLatLng to)
{
    // A zero-length move draws no segment.
    if (from == to)
        return;
    // Whole metres: the swath is drawn only for a spray width of 1 m or more.
    trailWidth = link ? float(link->uavParams().sprayWidth / 100) : 0;
    // A segment is drawn only when the width is positive, the swath is shown and the pump is on. A
    // spray width of 350 gives 3 m, while one of 80 gives 0 and no swath.
    if (trailWidth > 0 && sprayTrailShown && pumpOn) {
        auto *segment = new mapcontrol::SprayWidthTrailLineItem(from, to, QPen(QColor(255, 0, 255, 15)),
                                                                Map(), int(trailWidth));
        segment->setParentItem(sprayTrailGroup);
    }
}

void MyMapWidget::SlotClearSprayWidthTrail()
{
    // Every segment is deleted, but the group itself stays for later segments.
    qDeleteAll(sprayTrailGroup->childItems());
}
