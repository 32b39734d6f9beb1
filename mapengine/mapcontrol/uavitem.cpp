/*
 * Shows the aircraft's picture at the map's local position for its latest reported coordinate and
 * leaves a trail behind it. SetUavPosition records trail steps by elapsed time or by distance:
 * each step adds a TrailItem to trailGroup and, from the second step on, a TrailLineItem from the
 * previous step to trailLineGroup. RefreshPos runs on every change of the aircraft's position and
 * on each map childRefreshPosition signal; it places the aircraft, and the trail pieces only when
 * the map frame changed. Waypoint status is kept on the map's waypoints (0 not reached, 1 reached,
 * 2 target), and auto reach moves the target along by number.
 */
#include "mapengine/mapcontrol/uavitem.h"

#include "mapengine/core/geodesy.h"
#include "mapengine/core/routefigures.h"
#include "mapengine/internals/core.h"
#include "mapengine/mapcontrol/geomapwidget.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/segmentlayer.h"
#include "mapengine/mapcontrol/trailitem.h"
#include "mapengine/mapcontrol/traillineitem.h"
#include "mapengine/mapcontrol/waypointitem.h"

#include <QGraphicsItemGroup>
#include <QPainter>

#include <cmath>

namespace mapcontrol {

using geodesy::DistanceMetres;

UAVItem::UAVItem(MapGraphicItem *map, GeoMapWidget *widget, int) : map(map), widget(widget)
{
    picture.load(":/uavs/images/plane.png");
    localPosition = map->LatLngToLocal(map->Core()->CurrentPosition());
    setPos(localPosition.X(), localPosition.Y());
    setParentItem(map);
    setZValue(4);
    // Both groups are children of the map, not of this item, so the aircraft's rotation and
    // ignored transformations do not reach the trail.
    trailGroup = new QGraphicsItemGroup(map);
    trailLineGroup = new QGraphicsItemGroup(map);
    setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    time.start();
    connect(map, &MapGraphicItem::childRefreshPosition, this, &UAVItem::RefreshPos);
}

UAVItem::~UAVItem()
{
    // The trail points go with the aircraft; the trail line stays with the map
    // until it is deleted or the map goes.
    delete trailGroup;
}

QRectF UAVItem::boundingRect() const
{
    // Centred on the item's position with the picture's size; a picture that failed to load gives
    // an empty box.
    return QRectF(-picture.width() / 2, -picture.height() / 2, picture.width(), picture.height());
}

void UAVItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawPixmap(-picture.width() / 2, -picture.height() / 2, picture);
}

void UAVItem::SetUavPosition(const internals::PointLatLng &position, int altitude, const QColor &trailColor)
{
    // While no position has been stored yet, lastCoord is kept equal to the empty coordinate, and
    // the first distance step is measured from it.
    if (coord.IsEmpty())
        lastCoord = coord;
    // A repeated position returns at once: no trail step, no signals, and the altitude is not
    // updated either.
    if (position == coord)
        return;
    switch (trailType) {
    case UAVTrailType::ByTimeElapsed:
        // trailTime is in seconds and elapsed() in milliseconds: with trailTime 5 a step is
        // recorded once more than 5000 ms have passed since the last step or restart.
        if (time.elapsed() > qint64(trailTime) * 1000) {
            RecordTrailStep(position, altitude, trailColor);
            time.restart();
        }
        break;
    case UAVTrailType::ByDistance:
        // lastCoord moves only when a step is recorded, so small moves add up across reports; with
        // trailDistance 0 every changed position records a step.
        if (DistanceMetres(lastCoord, position) > trailDistance) {
            RecordTrailStep(position, altitude, trailColor);
            lastCoord = position;
        }
        break;
    case UAVTrailType::NoTrail:
        break;
    }
    coord = position;
    this->altitude = altitude;
    RefreshPos();
    if (mapFollowType == UAVMapFollowType::CenterMap || mapFollowType == UAVMapFollowType::CenterAndRotateMap)
        map->SetCurrentPosition(coord);
    update();
    // The target is the first waypoint with status 2; within autoSetDistance metres (0.5 by
    // default) it is marked reached and the waypoint numbered one higher, if there is one, becomes
    // the target. Otherwise the remaining distance is reported.
    WayPointItem *target = autoSetReached ? TargetWaypoint() : nullptr;
    if (target) {
        const double e = DistanceMetres(coord, target->Coord());
        if (autoSetDistance > e) {
            target->SetStatus(1);
            emit UAVReachedWayPoint(target->Number(), target);
            MarkWaypointTarget(target->Number() + 1);
        } else {
            emit UAVDistanceWayPoint(target->Number(), e);
        }
    }
}

void UAVItem::RecordTrailStep(const internals::PointLatLng &position, int altitude, const QColor &trailColor)
{
    auto *point = new TrailItem(position, altitude, QBrush(trailColor), trailGroup);
    const core::Point local = map->LatLngToLocal(position);
    point->setPos(local.X(), local.Y());
    if (!lastTrailPoint.IsEmpty()) {
        // The segment registers itself with the map's segment layer in its constructor, and leaves
        // it in its destructor.
        auto *line = new TrailLineItem(lastTrailPoint, position, QPen(trailColor), map);
        // Placed relative to the group as it joins it (see SegmentLayer).
        line->setParentItem(trailLineGroup);
        emit UavPositionChange(lastTrailPoint, position);
    }
    lastTrailPoint = position;
}

void UAVItem::RefreshPos()
{
    localPosition = map->LatLngToLocal(coord);
    setPos(localPosition.X(), localPosition.Y());
    // New pieces are placed when they are made; the rest move only when the
    // map does, not on every position report of the aircraft. Hidden trail
    // points are placed when they are shown again.
    const LocalFrame frame = map->Frame();
    // Points are placed again only for a frame other than the one they were last placed for; while
    // the trail is hidden pointsFrame is left alone, so the first refresh after showing places
    // them.
    if (showTrail && frame != pointsFrame) {
        pointsFrame = frame;
        const QList<QGraphicsItem *> points = trailGroup->childItems();
        for (QGraphicsItem *item : points) {
            // Only TrailItem children are moved; anything else in the group is left where it is.
            if (item->type() == TrailItem::Type) {
                const core::Point p = map->LatLngToLocal(static_cast<TrailItem *>(item)->coord);
                item->setPos(p.X(), p.Y());
            }
        }
    }
    // The trail line moves as one group on a pan (see SegmentLayer); only a
    // zoom sets every segment again.
    const int generation = map->Segments()->PlaceGroup(trailLineGroup, frame);
    // PlaceGroup gives the generation of the group's placement; the segments are set again only
    // when it differs from the one they were last set for.
    if (generation != linesGeneration) {
        linesGeneration = generation;
        const QList<QGraphicsItem *> lines = trailLineGroup->childItems();
        for (int i = 0; i < lines.size(); ++i) {
            PrefetchAhead(lines, i);
            QGraphicsItem *item = lines.at(i);
            if (item->type() == TrailLineItem::Type)
                static_cast<TrailLineItem *>(item)->RefreshLine(frame);
        }
    }
}

void UAVItem::SetUavHeading(double degrees)
{
    // In this mode the map turns opposite to the heading and the aircraft's own rotation is left
    // unchanged.
    if (mapFollowType == UAVMapFollowType::CenterAndRotateMap) {
        widget->SlotMapRotation(-degrees);
        return;
    }
    if (rotation() != degrees)
        setRotation(degrees);
}

void UAVItem::SetTrailType(UAVTrailType::Types value)
{
    trailType = value;
    // Restarting here makes the first time step count from the switch, not from construction or an
    // earlier mode.
    if (trailType == UAVTrailType::ByTimeElapsed)
        time.restart();
}

void UAVItem::SetShowTrail(bool value)
{
    showTrail = value;
    // Hiding the group hides its points; RefreshPos skips placing them until the trail is shown
    // again.
    trailGroup->setVisible(value);
    if (value)
        RefreshPos();
}

void UAVItem::SetShowTrailLine(bool value)
{
    showTrailLine = value;
    trailLineGroup->setVisible(value);
}

void UAVItem::SetUavImage(const QString &name)
{
    picture.load(":/uavs/images/" + name);
    update();
}

void UAVItem::SetDefaultImage()
{
    picture.load(":/uavs/images/plane.png");
    update();
}

void UAVItem::DeleteTrail()
{
    // Deleting the children takes them out of their groups. lastTrailPoint is kept, so the next
    // step still joins a segment from the old last point.
    qDeleteAll(trailGroup->childItems());
    qDeleteAll(trailLineGroup->childItems());
}

WayPointItem *UAVItem::WaypointByNumber(int number) const
{
    // First waypoint in the map's list with that number, or null when none has it.
    for (WayPointItem *wp : map->WaypointChildren()) {
        if (wp->Number() == number)
            return wp;
    }
    return nullptr;
}

bool UAVItem::MarkWaypointReached(int number)
{
    WayPointItem *wp = WaypointByNumber(number);
    if (wp)
        wp->SetStatus(1);
    return wp != nullptr;
}

bool UAVItem::MarkWaypointTarget(int number)
{
    WayPointItem *wp = WaypointByNumber(number);
    if (wp)
        wp->SetStatus(2);
    return wp != nullptr;
}

void UAVItem::SetCurrentWaypoint(int number)
{
    // Example with number 3: waypoints 1 and 2 get status 1, waypoint 3 gets 2, and 4 and above
    // get 0.
    for (WayPointItem *wp : map->WaypointChildren())
        wp->SetStatus(wp->Number() < number ? 1 : (wp->Number() == number ? 2 : 0));
}

WayPointItem *UAVItem::TargetWaypoint() const
{
    // The first waypoint in list order with status 2; any others with status 2 are never found.
    for (WayPointItem *wp : map->WaypointChildren()) {
        if (wp->Status() == 2)
            return wp;
    }
    return nullptr;
}

int UAVItem::TargetNumber() const
{
    WayPointItem *wp = TargetWaypoint();
    // 0 means no waypoint is the target.
    return wp ? wp->Number() : 0;
}

double UAVItem::DistanceToTarget() const
{
    WayPointItem *wp = TargetWaypoint();
    return wp ? DistanceMetres(coord, wp->Coord()) : 0;
}

double UAVItem::TimeToTarget() const
{
    WayPointItem *wp = TargetWaypoint();
    // 0 when there is no target; otherwise LegTime of the remaining distance and the target's
    // speed.
    return wp ? route::LegTime(DistanceToTarget(), wp->Speed()) : 0;
}

double UAVItem::SlantDistance(const internals::PointLatLng &point, int altitude) const
{
    // Pythagoras over ground distance and height difference: 400 m along the ground and 300 m of
    // climb give 500 m.
    const double ground = DistanceMetres(coord, point);
    const double climb = this->altitude - altitude;
    return std::sqrt(climb * climb + ground * ground);
}

} // namespace mapcontrol
