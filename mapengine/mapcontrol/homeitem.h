/*
 * Draws the home point on the map, optionally with a circle around it for the safe area. It is
 * both a QObject and a QGraphicsItem, so its RefreshPos slot can be connected to signals. The
 * setters only store the coordinate, radius, altitude and flags; the item's own methods turn them
 * into a position and a drawing.
 */
#pragma once

#include "mapengine/core/point.h"
#include "mapengine/internals/pointlatlng.h"

#include <QGraphicsItem>
#include <QObject>
#include <QPixmap>

namespace mapcontrol {

class GeoMapWidget;
class MapGraphicItem;

// The home point, with an optional circle around it for the safe area.
class HomeItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    enum
    {
        // type() returns this, so scene code can pick the home out of the map's children by type.
        Type = UserType + 4
    };

    HomeItem(MapGraphicItem *map, GeoMapWidget *widget);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    internals::PointLatLng Coord() const { return coord; }
    void SetCoord(const internals::PointLatLng &value) { coord = value; }
    bool ShowSafeArea() const { return showSafeArea; }
    void SetShowSafeArea(bool value);
    int SafeArea() const { return safeArea; }
    // Only stores the radius in metres; LocalSafeArea is kept in a separate field that this setter
    // does not touch.
    void SetSafeArea(int metres) { safeArea = metres; }
    int LocalSafeArea() const { return localSafeArea; }
    bool Safe() const { return safe; }
    void SetSafe(bool value);
    double Altitude() const { return altitude; }
    void SetAltitude(double value) { altitude = value; }

public slots:
    void RefreshPos();

private:
    bool safe = true;
    MapGraphicItem *map;
    GeoMapWidget *widget;
    QPixmap picture;
    core::Point localPosition;
    // Set directly by the application; the item moves there on the next refresh.
    internals::PointLatLng coord = internals::PointLatLng(0, 0);
    bool showSafeArea = true;
    // The radius in metres.
    int safeArea = 1000;
    // No setter exposes this, so only the item's own methods change it from 0.
    int localSafeArea = 0;
    double altitude = 0;
};

} // namespace mapcontrol
