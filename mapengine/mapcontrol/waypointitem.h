/*
 * Declares the map item for one route waypoint. It is both a QObject, so it can send and receive
 * signals, and a QGraphicsItem drawn on the map. It holds the waypoint's coordinate, altitude,
 * heading, speed, hover time, attribute, number, status and payload task. Each of these has an
 * inline getter, and most have a setter. Route lines (WaypointLineItem) connect to WPValuesChanged
 * and re-read both ends of their leg when it is emitted.
 */
#pragma once

#include "mapengine/internals/pointlatlng.h"
#include "mapengine/mapcontrol/pinlabels.h"
#include "mapengine/mapcontrol/wp_task.h"

#include <QGraphicsItem>
#include <QObject>
#include <QPixmap>

class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

namespace mapcontrol {

class MapGraphicItem;

// One waypoint of the planned route: a pin whose picture shows whether the
// aircraft has passed it, a number badge, a tool tip with its values, and
// dragging that moves it.
class WayPointItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    enum
    {
        // UserType + 1 lets type() checks and qgraphicsitem_cast tell a waypoint from other items,
        // such as the route line at UserType + 8.
        Type = UserType + 1
    };

    WayPointItem(const internals::PointLatLng &coord, double altitude, MapGraphicItem *map);
    WayPointItem(const internals::PointLatLng &coord, double altitude, float heading, float speed,
                 int hoverTime, MapGraphicItem *map);
    WayPointItem(const internals::PointLatLng &coord, double altitude, const QString &description,
                 MapGraphicItem *map);
    ~WayPointItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    internals::PointLatLng Coord() const { return coord; }
    void SetCoord(const internals::PointLatLng &value);
    QString Description() const { return description; }
    void SetDescription(const QString &value);
    double Altitude() const { return altitude; }
    void SetAltitude(double value);
    float Heading() const { return heading; }
    void SetHeading(float value);
    float Speed() const { return speed; }
    void SetSpeed(float value);
    int HoverTime() const { return hoverTime; }
    void SetHoverTime(int value);
    int Attribute() const { return attribute; }
    void SetAttribute(int value) { attribute = value; }
    int Number() const { return number; }
    void SetNumber(int value);
    int Status() const { return status; }
    void SetStatus(int value);
    void SetReached(bool value);
    void SetWillArrive(bool value);
    void SetNotReached(bool value);
    // One int holds three states: 0 is not reached, 1 is reached and 2 is will arrive. Any other
    // value makes all three of these getters false.
    bool Reached() const { return status == 1; }
    bool WillArrive() const { return status == 2; }
    bool NotReached() const { return status == 0; }
    bool ShowNumber() const { return showNumber; }
    void SetShowNumber(bool value);
    void SetEditable(bool value);
    void RefreshToolTip();

    // Reads the counter that every waypoint shares, without changing it.
    static int NextWaypointNumber() { return nextWaypointNumber; }

    // Public field: assigning it directly emits no signal and leaves the tool tip as it was.
    _WP_Task task;
    // Written by the application; while false the tool tip is left as it is.
    bool showToolTip = true;

signals:
    void WPNumberChanged(int oldnumber, int newnumber, WayPointItem *waypoint);
    void WPValuesChanged(WayPointItem *waypoint);
    void SignalClickWPItem(int number);

public slots:
    void RefreshPos();
    void WPDeleted(int number);
    void WPRenumbered(int oldnumber, int newnumber, WayPointItem *waypoint);
    void WPInserted(int number, WayPointItem *waypoint);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void Init();
    void ValuesChanged();

    // A single value shared by all instances, not one per waypoint.
    static int nextWaypointNumber;

    QPixmap picture;
    // Starts at 0, so a new waypoint reads as not reached until a setter changes it.
    int status = 0;
    MapGraphicItem *map;
    PinLabels labels;
    internals::PointLatLng coord;
    QString description;
    bool showNumber = true;
    bool dragging = false;
    // Default member values, used unless a constructor sets them.
    int attribute = 16;
    double altitude = 0;
    float heading = 0;
    // WaypointLineItem::FlightTime uses the speed of the leg's later waypoint, so this value times
    // the leg ending here.
    float speed = 5.0f;
    int hoverTime = 0;
    int number = 0;
};

} // namespace mapcontrol
