#pragma once

#include "mapengine/internals/pointlatlng.h"

#include <QGraphicsLineItem>
#include <QObject>
#include <QPen>
#include <QPointer>

class QGraphicsSimpleTextItem;

namespace mapcontrol {

class MapGraphicItem;
class WayPointItem;

// The route line between two waypoints, labelled with its length. It follows
// both waypoints and removes itself when either goes away.
class WaypointLineItem : public QObject, public QGraphicsLineItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    enum
    {
        Type = UserType + 8
    };

    WaypointLineItem(WayPointItem *from, WayPointItem *to, const QPen &pen, MapGraphicItem *map);

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Metres between the two waypoints, and the time to fly them at the speed of `to`.
    double Distance() const;
    double FlightTime() const;
    QPen Pen() const { return linePen; }
    WayPointItem *From() const { return from; }
    WayPointItem *To() const { return to; }
    QString LabelText() const;
    bool LabelVisible() const;

public slots:
    void updateWPValues(WayPointItem *waypoint);
    void updateWPValues();
    void RefreshPos();
    void LineToolTip();
    void SetLineToolTipVisible(bool enable);

private:
    QLineF LocalLine(const internals::PointLatLng &a, const internals::PointLatLng &b) const;

    // Cleared by Qt when a waypoint is destroyed, so a stale pointer is never used.
    QPointer<WayPointItem> from;
    QPointer<WayPointItem> to;
    MapGraphicItem *map;
    QGraphicsSimpleTextItem *label;
    QPen linePen;
    internals::PointLatLng fromCoord;
    internals::PointLatLng toCoord;
};

} // namespace mapcontrol
