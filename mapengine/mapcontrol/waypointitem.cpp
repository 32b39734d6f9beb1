/*
 * Shows a waypoint as a pin at the map position of its coordinate, holding its altitude, heading,
 * speed, hover time, number and status. Numbers come from one counter shared by all waypoints, and
 * the slots WPDeleted, WPInserted and WPRenumbered keep them in step when others change. Status
 * selects the pin picture; each setter refreshes the tool tip and emits WPValuesChanged. The pin
 * follows the map through childRefreshPosition, and dragging it rewrites the coordinate from its
 * local position.
 */
#include "mapengine/mapcontrol/waypointitem.h"

#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace mapcontrol {

// Each new waypoint takes the counter's value and raises it; each destroyed one lowers it. With
// waypoints 1 to 3, deleting one sets it back to 3, so the next new waypoint is numbered 3.
int WayPointItem::nextWaypointNumber = 1;

namespace {
// Indexed by status 0, 1 and 2; every waypoint starts on picture 0.
const char *const kStatusPictures[] = {":/markers/images/not_over.png", ":/markers/images/already_over.png",
                                       ":/markers/images/will_arrive.png"};
} // namespace

WayPointItem::WayPointItem(const internals::PointLatLng &coord, double altitude, MapGraphicItem *map)
    : QObject(map), map(map), coord(coord), altitude(altitude)
{
    Init();
}

WayPointItem::WayPointItem(const internals::PointLatLng &coord, double altitude, float heading, float speed,
                           int hoverTime, MapGraphicItem *map)
    : QObject(map), map(map), coord(coord), altitude(altitude), heading(heading), hoverTime(hoverTime)
{
    Init();
    // The route editor passes 0 for "not set"; such a waypoint keeps the default speed.
    if (speed >= 0.1f)
        SetSpeed(speed);
}

WayPointItem::WayPointItem(const internals::PointLatLng &coord, double altitude, const QString &description,
                           MapGraphicItem *map)
    : QObject(map), map(map), coord(coord), description(description), altitude(altitude)
{
    Init();
}

void WayPointItem::Init()
{
    // The picture is loaded first because the number badge is placed by its height, and the number
    // is taken before the badge and tool tip show it.
    picture.load(kStatusPictures[0]);
    number = nextWaypointNumber++;
    setFlag(QGraphicsItem::ItemIsMovable, true);
    setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setParentItem(map);
    SetShowNumber(showNumber);
    RefreshToolTip();
    RefreshPos();
    connect(map, &MapGraphicItem::childRefreshPosition, this, &WayPointItem::RefreshPos);
}

WayPointItem::~WayPointItem()
{
    --nextWaypointNumber;
}

QRectF WayPointItem::boundingRect() const
{
    return PinLabels::PinRect(picture);
}

void WayPointItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    PinLabels::PaintPin(painter, picture, isSelected());
}

void WayPointItem::RefreshPos()
{
    const core::Point p = map->LatLngToLocal(coord);
    setPos(p.X(), p.Y());
    RefreshToolTip();
}

void WayPointItem::RefreshToolTip()
{
    // While showToolTip is false the tip keeps its last text.
    if (!showToolTip)
        return;
    // The coordinate is shown longitude first, with 7 decimals.
    setToolTip(
        tr("WayPoint Number:  %1\nAttribute: %2\nCoordinate:  %3\nAltitude:  %4m\nHeading:  %5deg\nSpeed:  "
           "%6m/s\nHoverTime:  %7s")
            .arg(QString::number(number))
            .arg(QString::number(attribute))
            .arg(QString::number(coord.Lng(), 'f', 7) + "  " + QString::number(coord.Lat(), 'f', 7))
            .arg(QString::number(altitude, 'g', 6))
            .arg(QString::number(heading, 'g', 6))
            .arg(QString::number(speed, 'g', 6))
            .arg(QString::number(hoverTime)));
}

void WayPointItem::ValuesChanged()
{
    RefreshToolTip();
    emit WPValuesChanged(this);
    update();
}

void WayPointItem::SetCoord(const internals::PointLatLng &value)
{
    coord = value;
    RefreshPos();
    ValuesChanged();
}

void WayPointItem::SetDescription(const QString &value)
{
    description = value;
    ValuesChanged();
}

void WayPointItem::SetAltitude(double value)
{
    altitude = value;
    ValuesChanged();
}

void WayPointItem::SetHeading(float value)
{
    heading = value;
    ValuesChanged();
}

void WayPointItem::SetSpeed(float value)
{
    speed = value;
    ValuesChanged();
}

void WayPointItem::SetHoverTime(int value)
{
    hoverTime = value;
    ValuesChanged();
}

void WayPointItem::SetNumber(int value)
{
    // Emitted before the number changes, so receivers get both the old and the new number.
    emit WPNumberChanged(number, value, this);
    number = value;
    RefreshToolTip();
    emit WPValuesChanged(this);
    labels.SetBadgeNumber(number);
    update();
}

void WayPointItem::SetStatus(int value)
{
    // The signal goes out before the new status is stored, so a receiver reading the status at
    // once sees the old value. Values outside 0 to 2 are stored but keep the current picture.
    emit WPValuesChanged(this);
    status = value;
    if (value >= 0 && value <= 2)
        picture.load(kStatusPictures[value]);
    update();
}

void WayPointItem::SetReached(bool value)
{
    // False changes nothing; this and the two setters below only ever set their own status.
    if (value)
        SetStatus(1);
}

void WayPointItem::SetWillArrive(bool value)
{
    if (value)
        SetStatus(2);
}

void WayPointItem::SetNotReached(bool value)
{
    if (value)
        SetStatus(0);
}

void WayPointItem::SetShowNumber(bool value)
{
    showNumber = value;
    // The badge is placed by the picture's height, so it is shown again when the picture size
    // matters.
    if (value)
        labels.ShowBadge(this, picture.height(), number);
    else
        labels.HideBadge();
}

void WayPointItem::SetEditable(bool value)
{
    // Turning editing off also clears ItemIgnoresTransformations, so the pin then scales with the
    // view.
    setEnabled(value);
    setAcceptDrops(value);
    setFlag(QGraphicsItem::ItemIsMovable, value);
    setFlag(QGraphicsItem::ItemIgnoresTransformations, value);
    setFlag(QGraphicsItem::ItemIsSelectable, value);
}

void WayPointItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The drag label appears on press; its text is filled as the pin moves.
        labels.ShowDragLabel(this, picture.height());
        RefreshToolTip();
        dragging = true;
    }
    QGraphicsItem::mousePressEvent(event);
}

void WayPointItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (dragging) {
        // The base class moves the item; the coordinate follows from that position, truncated to
        // whole pixels.
        coord = map->LocalToLatLng(int(pos().x()), int(pos().y()));
        labels.SetDragText(coord.Lat(), coord.Lng());
        emit WPValuesChanged(this);
    }
    QGraphicsItem::mouseMoveEvent(event);
}

void WayPointItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        labels.HideDragLabel();
        // The final coordinate is taken again on release, and the click signal goes out only when
        // the pin is selected.
        coord = map->LocalToLatLng(int(pos().x()), int(pos().y()));
        dragging = false;
        RefreshToolTip();
        emit WPValuesChanged(this);
        if (isSelected())
            emit SignalClickWPItem(number);
    }
    QGraphicsItem::mouseReleaseEvent(event);
}

void WayPointItem::WPDeleted(int deleted)
{
    // Numbers above the deleted one move down by one: deleting 2 from 1 to 4 turns 3 into 2 and 4
    // into 3; the deleted number itself is left.
    if (deleted < number)
        --number;
    labels.SetBadgeNumber(number);
    RefreshToolTip();
    update();
}

void WayPointItem::WPInserted(int inserted, WayPointItem *waypoint)
{
    // The new waypoint keeps its number; others at or above it move up: inserting at 2 turns the
    // old 2 into 3.
    if (waypoint == this)
        return;
    if (number >= inserted)
        ++number;
    labels.SetBadgeNumber(number);
    RefreshToolTip();
    update();
}

void WayPointItem::WPRenumbered(int oldnumber, int newnumber, WayPointItem *waypoint)
{
    if (waypoint == this)
        return;
    const int renumbered = PinLabels::Renumbered(number, oldnumber, newnumber);
    // Badge, tip and repaint are touched only when the number actually changes.
    if (renumbered == number)
        return;
    number = renumbered;
    labels.SetBadgeNumber(number);
    RefreshToolTip();
    update();
}

} // namespace mapcontrol
