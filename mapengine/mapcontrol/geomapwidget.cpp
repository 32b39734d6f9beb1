/*
 * Implements the map view. The constructor builds a Core, the MapGraphicItem that draws its tiles,
 * and scene items for home, the compass, the distance label and the field polygon, and it forwards
 * the core's load, drag and zoom signals as the widget's own. Waypoints are kept in `waypoints` in
 * route order, numbered from 1. Appending one links it to the previous waypoint with a
 * WaypointLineItem; inserting and deleting announce the change through WPInserted and WPDeleted so
 * that the connected waypoints can renumber. Route figures come from home, that list and the
 * aircraft's target. Tile loading starts on show and stops on close.
 */
#include "mapengine/mapcontrol/geomapwidget.h"

#include "mapengine/core/routefigures.h"
#include "mapengine/internals/core.h"
#include "mapengine/internals/mapconfiguration.h"
#include "mapengine/internals/pureprojection.h"
#include "mapengine/mapcontrol/homeitem.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/mappolygonitem.h"
#include "mapengine/mapcontrol/mapripper.h"
#include "mapengine/mapcontrol/segmentlayer.h"
#include "mapengine/mapcontrol/uavitem.h"
#include "mapengine/mapcontrol/waypointitem.h"
#include "mapengine/mapcontrol/waypointlineitem.h"

#include <QGLWidget>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsSvgItem>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QPixmapCache>
#include <QTimer>

#include <cmath>

namespace mapcontrol {

GeoMapWidget::GeoMapWidget(QWidget *parent, internals::MapConfiguration *configuration)
    : QGraphicsView(parent), configuration(configuration)
{
    // Item pointers travel in queued signals and signal spies.
    qRegisterMetaType<WayPointItem *>("WayPointItem*");
    // Registered so PointLatLng values can travel as arguments of queued signals.
    qRegisterMetaType<internals::PointLatLng>("internals::PointLatLng");
    // The core comes first because the map item is built on it.
    core = new internals::Core;
    map = new MapGraphicItem(core, configuration);
    distanceLabel = new QGraphicsSimpleTextItem(map);
    distanceLabel->setBrush(Qt::blue);
    distanceLabel->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    // Z 2 puts the label above the map's lower items; the compass and the diagnostics text sit at
    // 3.
    distanceLabel->setZValue(2);
    distanceLabel->hide();
    // Everything on the map moves on every pan, so a spatial index would be
    // rebuilt on each one; a plain list is cheaper.
    mapScene.setItemIndexMethod(QGraphicsScene::NoIndex);
    mapScene.addItem(map);
    setRenderHint(QPainter::Antialiasing);
    setScene(&mapScene);
    // Home exists from the start; the route figures are 0 whenever it is hidden.
    home = new HomeItem(map, this);
    setStyleSheet("QToolTip {font-size:8pt; color:blue;opacity: 223; padding:2px; border-width:2px; "
                  "border-style:solid; border-color: rgb(170, 170, 127);border-radius:4px }");
    connect(map, &MapGraphicItem::zoomChanged, this, &GeoMapWidget::zoomChanged);
    connect(core, &internals::Core::OnCurrentPositionChanged, this, &GeoMapWidget::OnCurrentPositionChanged);
    connect(core, &internals::Core::OnEmptyTileError, this, &GeoMapWidget::OnEmptyTileError);
    connect(core, &internals::Core::OnMapDrag, this, &GeoMapWidget::OnMapDrag);
    connect(core, &internals::Core::OnMapTypeChanged, this, &GeoMapWidget::OnMapTypeChanged);
    connect(core, &internals::Core::OnMapZoomChanged, this, &GeoMapWidget::OnMapZoomChanged);
    connect(core, &internals::Core::OnTileLoadComplete, this, &GeoMapWidget::OnTileLoadComplete);
    connect(core, &internals::Core::OnTileLoadStart, this, &GeoMapWidget::OnTileLoadStart);
    connect(core, &internals::Core::OnTilesStillToLoad, this, &GeoMapWidget::OnTilesStillToLoad);
    // The map relays this as childRefreshPosition, to which items such as HomeItem connect to
    // re-place themselves.
    connect(this, &GeoMapWidget::mapChanged, map, &MapGraphicItem::childRefreshPosition);
    // At this point the timer and the text are both null, so this only clears the flag.
    ShowDiagnostics(false);
    // followMouse is true by default, so mouse moves arrive without a pressed button and
    // mousePosition tracks the cursor.
    setMouseTracking(followMouse);
    ShowCompass(true);
    // The limit is in kilobytes: 65536 gives the pixmap cache 64 MB.
    QPixmapCache::setCacheLimit(65536);
    // Parented to the map so the polygon pans with it.
    polygon = new MapPolygonItem(QColor(0, 150, 150, 150), map);
    // The field lies under the trail and the swath.
    polygon->stackBefore(map->Segments());
}

GeoMapWidget::~GeoMapWidget()
{
    // Rippers still at work stop first; their downloads are aborted at once.
    qDeleteAll(findChildren<MapRipper *>(QString(), Qt::FindDirectChildrenOnly));
    // Home is a child item of the map, so it is deleted here, before deleting the map would delete
    // it with its other children; the core goes after the map that was built on it.
    delete uav;
    delete home;
    delete map;
    delete core;
    delete configuration;
    // What is left in the scene, such as the compass and the diagnostics text, is deleted here.
    // Only items without a parent are deleted, because each parent deletes its own children and a
    // child deleted twice would crash.
    const QList<QGraphicsItem *> rest = mapScene.items();
    for (QGraphicsItem *item : rest) {
        if (!item->parentItem())
            delete item;
    }
}

QSize GeoMapWidget::sizeHint() const
{
    const internals::PureProjection *projection = core->Projection();
    const core::IntSize maxXY = projection->MatrixMaxXY(map->MinZoom());
    const core::IntSize tile = projection->TilePixelSize();
    // The whole grid at the minimum zoom, assuming the grid starts at index 0: for example maxXY
    // (1, 1) with 256-pixel tiles gives 512 × 512.
    return QSize((maxXY.Width() + 1) * tile.Width(), (maxXY.Height() + 1) * tile.Height());
}

int GeoMapWidget::MinZoom() const
{
    return map->MinZoom();
}

void GeoMapWidget::SetMinZoom(int value)
{
    map->SetMinZoom(value);
}

bool GeoMapWidget::ShowTileGridLines() const
{
    return map->ShowTileGridLines();
}

void GeoMapWidget::SetShowTileGridLines(bool value)
{
    map->SetShowTileGridLines(value);
}

double GeoMapWidget::ZoomTotal() const
{
    return map->ZoomTotal();
}

void GeoMapWidget::SetZoomTotal(double value)
{
    // The Zoom property and SetZoom below both end in ZoomTo; this one takes a fractional zoom.
    map->ZoomTo(value);
}

double GeoMapWidget::Rotate() const
{
    return map->MapRotation();
}

void GeoMapWidget::SetZoom(int value)
{
    map->ZoomTo(value);
}

void GeoMapWidget::SlotMapRotation(double value)
{
    map->SetMapRotation(value);
    // The compass turns with the map, and is only touched when its angle actually differs.
    if (compass && compass->rotation() != value)
        compass->setRotation(value);
}

void GeoMapWidget::RipMap()
{
    // A child of the widget: closing the map stops and deletes it.
    new MapRipper(core, map->SelectedArea(), this);
}

void GeoMapWidget::showEvent(QShowEvent *event)
{
    // UniqueConnection keeps repeated show events from connecting twice. The cast picks the QRectF
    // overload of resize.
    connect(&mapScene, &QGraphicsScene::sceneRectChanged, map,
            static_cast<void (MapGraphicItem::*)(const QRectF &)>(&MapGraphicItem::resize),
            Qt::UniqueConnection);
    core->StartLoading();
    // The first resize of a widget comes before its first show, when the
    // connection above did not exist yet: lay the map out for it now.
    if (mapScene.sceneRect().size() != map->boundingRect().adjusted(1, 1, -1, -1).size())
        map->resize(mapScene.sceneRect());
    QGraphicsView::showEvent(event);
}

void GeoMapWidget::resizeEvent(QResizeEvent *event)
{
    // The scene always spans the widget from (0, 0). Once the widget has been shown, this change
    // reaches map->resize through sceneRectChanged.
    mapScene.setSceneRect(QRectF(0, 0, event->size().width(), event->size().height()));
    QGraphicsView::resizeEvent(event);
    if (compass)
        compass->setScale(CompassScale());
}

double GeoMapWidget::CompassScale() const
{
    // Grows with both sides of the window: 1000 × 600 gives 0.05 × 1 × 1 + 0.1 = 0.15.
    return width() * 0.05 / 1000 * height() / 600 + 0.1;
}

void GeoMapWidget::closeEvent(QCloseEvent *event)
{
    // Only a core that has started loading is stopped.
    if (core->IsStarted())
        core->StopLoading();
    event->accept();
}

void GeoMapWidget::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
    // View coordinates go to the scene and then into the map item's own coordinates, which
    // LocalToLatLng expects; the fractions are truncated.
    const QPointF p = map->mapFromScene(mapToScene(event->pos()));
    mousePosition = map->LocalToLatLng(int(p.x()), int(p.y()));
}

void GeoMapWidget::keyPressEvent(QKeyEvent *event)
{
    const int zoom = core->Zoom();
    // The centre moves in global pixels at the current zoom and is then converted back, so one
    // 5-pixel step covers more ground at low zoom.
    core::Point pixel = core->Projection()->LatLngToPixel(core->CurrentPosition(), zoom);
    bool move = true;
    switch (event->key()) {
    case Qt::Key_I:
    case Qt::Key_Up:
        pixel.Offset(0, 5);
        break;
    case Qt::Key_K:
    case Qt::Key_Down:
        pixel.Offset(0, -5);
        break;
    case Qt::Key_J:
    case Qt::Key_Left:
        pixel.Offset(5, 0);
        break;
    case Qt::Key_L:
    case Qt::Key_Right:
        pixel.Offset(-5, 0);
        break;
    case Qt::Key_F5:
        // F5 and F6 step the Zoom property by one, which goes through SetZoomTotal.
        setProperty("Zoom", property("Zoom").toDouble() - 1);
        move = false;
        break;
    case Qt::Key_F6:
        setProperty("Zoom", property("Zoom").toDouble() + 1);
        move = false;
        break;
    default:
        // Unhandled keys go to the base class and return; handled keys also reach it, after the
        // move.
        QGraphicsView::keyPressEvent(event);
        return;
    }
    if (move)
        core->SetPosition(core->Projection()->PixelToLatLng(pixel, zoom));
    QGraphicsView::keyPressEvent(event);
}

void GeoMapWidget::ShowUav(bool value)
{
    // Showing an aircraft that is already shown keeps the existing item; hiding deletes it and
    // nulls the pointer, which is harmless when it is already null.
    if (value && !uav) {
        uav = new UAVItem(map, this);
        connect(uav, &UAVItem::UAVLeftSafetyBouble, this, &GeoMapWidget::UAVLeftSafetyBouble);
        connect(uav, &UAVItem::UAVReachedWayPoint, this, &GeoMapWidget::UAVReachedWayPoint);
    } else if (!value) {
        delete uav;
        uav = nullptr;
    }
}

void GeoMapWidget::ShowHome(bool value)
{
    if (value && !home) {
        home = new HomeItem(map, this);
    } else if (!value) {
        delete home;
        home = nullptr;
    }
}

void GeoMapWidget::ShowCompass(bool value)
{
    if (value && !compass) {
        // A top-level scene item rather than a child of the map, so it stays put while the map
        // pans. Its rotation is set only through SlotMapRotation.
        compass = new QGraphicsSvgItem(":/markers/images/compas.svg");
        compass->setScale(CompassScale());
        compass->setFlag(QGraphicsItem::ItemIsMovable, true);
        mapScene.addItem(compass);
        // Rotation and scale work about the picture's centre.
        compass->setTransformOriginPoint(compass->boundingRect().center());
        // Places the compass's centre at scene point (55, 55).
        compass->setPos(55 - compass->boundingRect().width() / 2, 55 - compass->boundingRect().height() / 2);
        compass->setZValue(3);
        compass->setOpacity(0.7);
    } else if (!value) {
        delete compass;
        compass = nullptr;
    }
}

void GeoMapWidget::ShowDiagnostics(bool value)
{
    showDiagnostics = value;
    if (value) {
        if (!diagnosticsTimer) {
            diagnosticsTimer = new QTimer(this);
            connect(diagnosticsTimer, &QTimer::timeout, this, &GeoMapWidget::diagRefresh);
        }
        // Fires every 500 ms; calling start on a running timer restarts it.
        diagnosticsTimer->start(500);
    } else {
        // Turning diagnostics off deletes both the text and the timer, and turning them on again
        // recreates them.
        delete diagnosticsText;
        diagnosticsText = nullptr;
        delete diagnosticsTimer;
        diagnosticsTimer = nullptr;
    }
}

void GeoMapWidget::diagRefresh()
{
    if (!showDiagnostics) {
        delete diagnosticsText;
        diagnosticsText = nullptr;
        return;
    }
    if (!diagnosticsText) {
        // Created on the first timer tick, so the text appears up to 500 ms after diagnostics are
        // turned on.
        diagnosticsText = new QGraphicsTextItem;
        mapScene.addItem(diagnosticsText);
        diagnosticsText->setPos(10, 100);
        diagnosticsText->setZValue(3);
        diagnosticsText->setFlag(QGraphicsItem::ItemIsMovable, true);
        diagnosticsText->setDefaultTextColor(Qt::yellow);
    }
    const auto s = core->SnapshotStatistics();
    diagnosticsText->setPlainText(
        QStringLiteral("Network errors:%1\nEmpty Tiles:%2\nTimeOuts:%3\nRunningThreads:%"
                       "4\nTilesFromMem:%5\nTilesFromNet:%6\nTilesFromDB:%7")
            .arg(s.NetworkErrors)
            .arg(s.EmptyTiles)
            .arg(s.TimeOuts)
            .arg(s.RunningThreads)
            .arg(s.TilesFromMem)
            .arg(s.TilesFromNet)
            .arg(s.TilesFromDB));
}

void GeoMapWidget::UseOpenGLViewport(bool value)
{
    useOpenGL = value;
    if (value) {
        // The view takes ownership of the new viewport and deletes the old one. SampleBuffers asks
        // for multisampled antialiasing.
        setViewport(new QGLWidget(QGLFormat(QGL::SampleBuffers)));
    } else {
        auto *plain = new QWidget;
        setViewport(plain);
        setupViewport(plain);
    }
    update();
}

void GeoMapWidget::SetUavImage(const QString &name)
{
    if (uav)
        uav->SetUavImage(name);
}

WayPointItem *GeoMapWidget::WaypointByNumber(int number) const
{
    // A linear search by each waypoint's own number. It returns the first match, or null when no
    // waypoint has that number.
    for (WayPointItem *wp : waypoints) {
        if (wp->Number() == number)
            return wp;
    }
    return nullptr;
}

QPen GeoMapWidget::RouteLinePen()
{
    // The route line: semi-transparent (alpha 200 of 255), 3 pixels wide.
    return QPen(QBrush(QColor(246, 138, 30, 200)), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void GeoMapWidget::ConnectWaypoint(WayPointItem *item)
{
    // The wiring runs both ways. A waypoint's changes go out as the widget's signals, and the
    // widget's insert, renumber and delete signals reach every connected waypoint. So a number
    // change of one waypoint reaches all the others through WPRenumbered.
    connect(item, &WayPointItem::WPNumberChanged, this, &GeoMapWidget::WPNumberChanged);
    connect(item, &WayPointItem::WPValuesChanged, this, &GeoMapWidget::WPValuesChanged);
    connect(item, &WayPointItem::SignalClickWPItem, this, &GeoMapWidget::SignalClickWP);
    connect(this, &GeoMapWidget::WPInserted, item, &WayPointItem::WPInserted);
    connect(this, &GeoMapWidget::WPNumberChanged, item, &WayPointItem::WPRenumbered);
    connect(this, &GeoMapWidget::WPDeleted, item, &WayPointItem::WPDeleted);
}

void GeoMapWidget::AppendWaypoint(WayPointItem *item, const QPen &linePen)
{
    ConnectWaypoint(item);
    item->setParentItem(map);
    waypoints.append(item);
    // Each appended waypoint after the first gets a line from the waypoint that was last before
    // it.
    if (waypoints.size() > 1)
        new WaypointLineItem(waypoints.at(waypoints.size() - 2), item, linePen, map);
}

void GeoMapWidget::PlaceInsertedWaypoint(WayPointItem *item, int number)
{
    // Numbered before it is connected, so its own renumbering reaches no other waypoint.
    item->SetNumber(number);
    ConnectWaypoint(item);
    item->setParentItem(map);
    // Emitted while `waypoints` does not yet hold the item; every connected waypoint, the new one
    // included, receives it. Inserting creates no WaypointLineItem here.
    emit WPInserted(number, item);
    // The 1-based number becomes an index clamped to the list: number 1 goes to the front, 0 or
    // less also goes to the front, and with 3 waypoints number 10 goes to index 3, the end.
    waypoints.insert(qBound(0, number - 1, waypoints.size()), item);
}

WayPointItem *GeoMapWidget::AddWaypointAtCenter()
{
    auto *item = new WayPointItem(core->CurrentPosition(), 0, map);
    // Its line uses the route colour with a default pen, not RouteLinePen.
    AppendWaypoint(item, QPen(QColor(246, 138, 30, 200)));
    return item;
}

void GeoMapWidget::AddWaypointItem(WayPointItem *item)
{
    AppendWaypoint(item, RouteLinePen());
}

WayPointItem *GeoMapWidget::AddWaypoint(const internals::PointLatLng &coord, int altitude)
{
    auto *item = new WayPointItem(coord, altitude, map);
    AppendWaypoint(item, RouteLinePen());
    return item;
}

WayPointItem *GeoMapWidget::AddWaypoint(const internals::PointLatLng &coord, int altitude,
                                        const QString &description)
{
    auto *item = new WayPointItem(coord, altitude, description, map);
    AppendWaypoint(item, RouteLinePen());
    return item;
}

void GeoMapWidget::InsertWaypointItem(WayPointItem *item, int number)
{
    PlaceInsertedWaypoint(item, number);
}

WayPointItem *GeoMapWidget::InsertWaypoint(const internals::PointLatLng &coord, int altitude, int number)
{
    auto *item = new WayPointItem(coord, altitude, map);
    PlaceInsertedWaypoint(item, number);
    return item;
}

WayPointItem *GeoMapWidget::InsertWaypoint(const internals::PointLatLng &coord, int altitude,
                                           const QString &description, int number)
{
    auto *item = new WayPointItem(coord, altitude, description, map);
    PlaceInsertedWaypoint(item, number);
    return item;
}

WayPointItem *GeoMapWidget::InsertWaypointAtCenter(int number)
{
    auto *item = new WayPointItem(core->CurrentPosition(), 0, map);
    PlaceInsertedWaypoint(item, number);
    return item;
}

void GeoMapWidget::DeleteWaypoint(WayPointItem *item)
{
    // n is the waypoint's 1-based route number.
    const int n = item->Number();
    const int count = waypoints.size();
    // A waypoint the route does not hold (or holds elsewhere) is only deleted:
    // bridging or removing by its number would cut the wrong part of the route.
    if (n < 1 || n > count || waypoints.at(n - 1) != item) {
        waypoints.removeAll(item);
        delete item;
        return;
    }
    // A middle waypoint's neighbours are bridged with a new line: deleting number 3 of 5 joins
    // indices 1 and 3, that is waypoints 2 and 4. The first and last waypoints have only one
    // neighbour, so they get no bridge.
    if (n != 1 && n != count)
        new WaypointLineItem(waypoints.at(n - 2), waypoints.at(n), RouteLinePen(), map);
    waypoints.removeAt(n - 1);
    delete item;
    // Emitted after the list has shrunk and after the item is gone, so only the remaining
    // waypoints hear it.
    emit WPDeleted(n);
}

void GeoMapWidget::DeleteAllWaypoints()
{
    // Walks the map's waypoint children, which may include items the route list does not hold;
    // DeleteWaypoint handles both kinds.
    for (WayPointItem *wp : map->WaypointChildren())
        DeleteWaypoint(wp);
    // Clears whatever the loop left in the list.
    waypoints.clear();
}

QList<WayPointItem *> GeoMapWidget::SelectedWaypoints() const
{
    QList<WayPointItem *> result;
    const QList<QGraphicsItem *> selected = mapScene.selectedItems();
    for (QGraphicsItem *item : selected) {
        // The type check makes the static_cast below sound.
        if (item->type() == WayPointItem::Type)
            result.append(static_cast<WayPointItem *>(item));
    }
    return result;
}

void GeoMapWidget::ZoomToWaypoints()
{
    if (waypoints.isEmpty())
        return;
    // The bounds start from the route's first waypoint and then widen over every waypoint child of
    // the map.
    double minLat = waypoints.first()->Coord().Lat();
    double maxLat = minLat;
    double minLng = waypoints.first()->Coord().Lng();
    double maxLng = minLng;
    for (WayPointItem *wp : map->WaypointChildren()) {
        minLat = qMin(minLat, wp->Coord().Lat());
        maxLat = qMax(maxLat, wp->Coord().Lat());
        minLng = qMin(minLng, wp->Coord().Lng());
        maxLng = qMax(maxLng, wp->Coord().Lng());
    }
    // A zoom above the core's maximum is lowered to it before fitting.
    if (map->ZoomTotal() > core->MaxZoom())
        map->ZoomTo(core->MaxZoom());
    // The rectangle is given by its north-west corner and then its span: latitudes 10 to 12 and
    // longitudes 20 to 23 give (12, 20, 3, 2).
    map->ZoomToFitRect(internals::LatLngRect(maxLat, minLng, maxLng - minLng, maxLat - minLat));
    map->SetCurrentPosition(internals::PointLatLng((minLat + maxLat) / 2, (minLng + maxLng) / 2));
}

QVector<route::Waypoint> GeoMapWidget::RoutePoints() const
{
    QVector<route::Waypoint> points;
    points.reserve(waypoints.size());
    for (WayPointItem *wp : waypoints)
        points.append(route::Waypoint{wp->Coord(), wp->Speed(), wp->HoverTime()});
    return points;
}

double GeoMapWidget::RouteDistance() const
{
    // Without home there is no route start, so both route figures return 0.
    return home ? route::RouteDistance(home->Coord(), RoutePoints()) : 0;
}

double GeoMapWidget::RouteTime() const
{
    return home ? route::RouteTime(home->Coord(), RoutePoints()) : 0;
}

double GeoMapWidget::RemainingDistance() const
{
    if (!uav || !home)
        return 0;
    // The remaining figures also need the aircraft, for its target number and its position.
    return route::RemainingDistance(home->Coord(), RoutePoints(), uav->TargetNumber(), uav->Coord());
}

double GeoMapWidget::RemainingTime() const
{
    if (!uav || !home)
        return 0;
    return route::RemainingTime(home->Coord(), RoutePoints(), uav->TargetNumber(), uav->Coord());
}

void GeoMapWidget::UpdateUavPosition(const internals::PointLatLng &position, int altitude)
{
    if (!uav)
        return;
    uav->SetUavPosition(position, altitude, Qt::green);
    // Both figures are shown to one decimal.
    const QString distance = QString::number(uav->DistanceToTarget(), 'f', 1);
    const QString timing = QString::number(uav->TimeToTarget(), 'f', 1);
    distanceLabel->setText(tr("Distance: %1m\nTiming: %2s").arg(distance, timing));
    // The label follows the aircraft, offset by (-30, 30).
    distanceLabel->setPos(uav->pos() + QPointF(-30, 30));
}

void GeoMapWidget::SetDistanceLabelVisible(bool value)
{
    distanceLabel->setVisible(value);
}

bool GeoMapWidget::IsDistanceLabelVisible() const
{
    return distanceLabel->isVisible();
}

QString GeoMapWidget::DistanceLabelText() const
{
    return distanceLabel->text();
}

void GeoMapWidget::SetRouteLabelsVisible(bool value)
{
    // Only direct children of the map are checked for route lines.
    const QList<QGraphicsItem *> children = map->childItems();
    for (QGraphicsItem *item : children) {
        if (item->type() == WaypointLineItem::Type)
            static_cast<WaypointLineItem *>(item)->SetLineToolTipVisible(value);
    }
}

void GeoMapWidget::ResetWaypointStatus()
{
    for (WayPointItem *wp : map->WaypointChildren())
        wp->SetStatus(0);
}

void GeoMapWidget::SetWaypointsEditable(bool value)
{
    for (WayPointItem *wp : map->WaypointChildren())
        wp->SetEditable(value);
}

} // namespace mapcontrol
