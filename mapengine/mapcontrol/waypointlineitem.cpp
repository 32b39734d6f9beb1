/*
 * Draws the route line between two waypoints and keeps it in step with them. The constructor
 * caches both coordinates, places the line in the map item's local coordinates and adds a child
 * text label showing the leg length in metres. It connects each waypoint's WPValuesChanged and the
 * map's childRefreshPosition to updateWPValues, which re-reads the coordinates and rebuilds the
 * line and the label. When either waypoint is destroyed, the line schedules its own deletion, and
 * the guarded pointers let each method return early or delete the line once an end is gone. paint
 * only draws from the cached coordinates.
 */
#include "mapengine/mapcontrol/waypointlineitem.h"

#include "mapengine/core/geodesy.h"
#include "mapengine/core/routefigures.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/waypointitem.h"

#include <QGraphicsSimpleTextItem>
#include <QPainter>

#include <cmath>

namespace mapcontrol {

WaypointLineItem::WaypointLineItem(WayPointItem *from, WayPointItem *to, const QPen &pen, MapGraphicItem *map)
    : QGraphicsLineItem(map), from(from), to(to), map(map), linePen(pen)
{
    // The label is a child of the line, so it moves and is deleted with it.
    label = new QGraphicsSimpleTextItem(this);
    label->setPen(QPen(Qt::red));
    fromCoord = from->Coord();
    toCoord = to->Coord();
    setPen(linePen);
    setLine(LocalLine(fromCoord, toCoord));
    LineToolTip();
    // The cast picks the one-argument overload; without it the pointer to the overloaded slot
    // would be ambiguous.
    connect(from, &WayPointItem::WPValuesChanged, this,
            static_cast<void (WaypointLineItem::*)(WayPointItem *)>(&WaypointLineItem::updateWPValues));
    connect(to, &WayPointItem::WPValuesChanged, this,
            static_cast<void (WaypointLineItem::*)(WayPointItem *)>(&WaypointLineItem::updateWPValues));
    // deleteLater, not delete, so the line is not destroyed while the destroyed signal is still
    // being delivered.
    connect(from, &QObject::destroyed, this, &QObject::deleteLater);
    connect(to, &QObject::destroyed, this, &QObject::deleteLater);
    connect(map, &MapGraphicItem::childRefreshPosition, this,
            static_cast<void (WaypointLineItem::*)()>(&WaypointLineItem::updateWPValues));
}

QLineF WaypointLineItem::LocalLine(const internals::PointLatLng &a, const internals::PointLatLng &b) const
{
    const core::Point p = map->LatLngToLocal(a);
    const core::Point q = map->LatLngToLocal(b);
    return QLineF(p.X(), p.Y(), q.X(), q.Y());
}

double WaypointLineItem::Distance() const
{
    if (!from || !to)
        return 0;
    return geodesy::DistanceMetres(from->Coord(), to->Coord());
}

double WaypointLineItem::FlightTime() const
{
    // 0 when `to` is gone; Distance is 0 too when either end is gone.
    return to ? route::LegTime(Distance(), to->Speed()) : 0;
}

QString WaypointLineItem::LabelText() const
{
    return label->text();
}

bool WaypointLineItem::LabelVisible() const
{
    return label->isVisible();
}

// Which waypoint changed does not matter: both ends are re-read either way.
void WaypointLineItem::updateWPValues(WayPointItem *)
{
    updateWPValues();
}

void WaypointLineItem::updateWPValues()
{
    if (!from || !to) {
        deleteLater();
        return;
    }
    fromCoord = from->Coord();
    toCoord = to->Coord();
    setLine(LocalLine(fromCoord, toCoord));
    LineToolTip();
}

void WaypointLineItem::RefreshPos()
{
    if (!from || !to) {
        deleteLater();
        return;
    }
    // Uses the cached coordinates, not the waypoints' current ones, and leaves the line as it was
    // while either cached coordinate IsEmpty.
    if (!fromCoord.IsEmpty() && !toCoord.IsEmpty())
        setLine(LocalLine(fromCoord, toCoord));
    LineToolTip();
}

void WaypointLineItem::LineToolTip()
{
    if (!from || !to)
        return;
    const QLineF l = LocalLine(from->Coord(), to->Coord());
    // The length is shown with one decimal, e.g. 1234.56 becomes "1234.6m".
    label->setText(QString::number(Distance(), 'f', 1) + tr("m"));
    // Each end is truncated to int before the integer halving, e.g. x1 10.7 and x2 21.9 give (10 +
    // 21) / 2 = 15.
    label->setPos(int((int(l.x1()) + int(l.x2())) / 2), int((int(l.y1()) + int(l.y2())) / 2));
}

void WaypointLineItem::SetLineToolTipVisible(bool enable)
{
    label->setVisible(enable);
}

void WaypointLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The line is kept in step with the waypoints by the refresh and value
    // signals; paint only draws it (moving it here would move it mid-paint).
    painter->setPen(linePen);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawLine(LocalLine(fromCoord, toCoord));
}

} // namespace mapcontrol
