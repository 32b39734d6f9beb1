/*
 * Implements a polygon corner as a movable scene item whose picture stands on its coordinate and
 * does not scale with the view. Its number comes from a class-wide counter and is kept in step
 * with its siblings through the WPDeleted, WPInserted and WPRenumbered slots, while PinLabels
 * draws its badge and drag label. Dragging turns the item's position back into a coordinate and
 * emits SignalValuesChanged. That signal goes through the map's childRefreshPosition to RefreshPos
 * of every connected corner.
 */
#include "mapengine/mapcontrol/polygonpointitem.h"

#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPen>

namespace mapcontrol {

int PolygonPointItem::nextPolygonPointNumber = 1;

PolygonPointItem::PolygonPointItem(const internals::PointLatLng &coord, MapGraphicItem *map)
    : map(map), coord(coord)
{
    picture.load(":/markers/images/marker.png");
    edgeLabel = new QGraphicsSimpleTextItem(this);
    edgeLabel->setPen(QPen(Qt::red));
    // Takes the counter's current value and advances it; the destructor steps it back.
    number = nextPolygonPointNumber++;
    setFlag(QGraphicsItem::ItemIsMovable, true);
    setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    // Needs the picture loaded above, since the badge is placed by its height.
    SetShowNumber(true);
    RefreshToolTip();
    RefreshPos();
    setParentItem(map);
    connect(this, &PolygonPointItem::SignalValuesChanged, map, &MapGraphicItem::childRefreshPosition);
    // Any corner's change therefore repositions every corner connected to the same map.
    connect(map, &MapGraphicItem::childRefreshPosition, this, &PolygonPointItem::RefreshPos);
}

PolygonPointItem::~PolygonPointItem()
{
    --nextPolygonPointNumber;
}

QRectF PolygonPointItem::boundingRect() const
{
    return PinLabels::PinRect(picture);
}

void PolygonPointItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    PinLabels::PaintPin(painter, picture, isSelected());
}

void PolygonPointItem::RefreshPos()
{
    const core::Point p = map->LatLngToLocal(coord);
    setPos(p.X(), p.Y());
}

void PolygonPointItem::RefreshToolTip()
{
    setToolTip(tr("Point Number: %1\nCoordinate: %2")
                   .arg(number)
                   .arg(QString::number(coord.Lng(), 'f', 7) + "   " + QString::number(coord.Lat(), 'f', 7)));
}

void PolygonPointItem::SetEdgeLabel(const QString &text)
{
    edgeLabel->setText(text);
}

QString PolygonPointItem::EdgeLabel() const
{
    return edgeLabel->text();
}

void PolygonPointItem::SetNumber(int value)
{
    // Emitted while number still holds the old value; siblings renumber in WPRenumbered, and this
    // item skips its own signal by comparing pointers.
    emit WPNumberChanged(number, value, this);
    number = value;
    NumberChanged();
    emit WPValuesChanged(this);
}

void PolygonPointItem::NumberChanged()
{
    labels.SetBadgeNumber(number);
    RefreshToolTip();
    update();
}

void PolygonPointItem::SetShowNumber(bool value)
{
    showNumber = value;
    if (value)
        labels.ShowBadge(this, picture.height(), number);
    else
        labels.HideBadge();
}

void PolygonPointItem::WPDeleted(int deleted)
{
    // Deleting number 3 moves 4 down to 3; lower numbers, and an equal one, stay.
    if (deleted < number)
        --number;
    NumberChanged();
}

void PolygonPointItem::WPInserted(int inserted, PolygonPointItem *waypoint)
{
    if (waypoint == this)
        return;
    // Inserting at 3 moves an existing 3 up to 4; 2 stays.
    if (number >= inserted)
        ++number;
    NumberChanged();
}

void PolygonPointItem::WPRenumbered(int oldnumber, int newnumber, PolygonPointItem *waypoint)
{
    if (waypoint == this)
        return;
    const int renumbered = PinLabels::Renumbered(number, oldnumber, newnumber);
    // Nothing is redrawn when the move does not touch this number.
    if (renumbered == number)
        return;
    number = renumbered;
    NumberChanged();
}

void PolygonPointItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        labels.ShowDragLabel(this, picture.height());
    QGraphicsItem::mousePressEvent(event);
}

void PolygonPointItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // pos() is still the place before the base handler applies this move.
    coord = map->LocalToLatLng(int(pos().x()), int(pos().y()));
    labels.SetDragText(coord.Lat(), coord.Lng());
    emit SignalValuesChanged();
    QGraphicsItem::mouseMoveEvent(event);
}

void PolygonPointItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    labels.HideDragLabel();
    // Taken again from the final position once the drag ends.
    coord = map->LocalToLatLng(int(pos().x()), int(pos().y()));
    RefreshToolTip();
    emit SignalValuesChanged();
    QGraphicsItem::mouseReleaseEvent(event);
}

} // namespace mapcontrol
