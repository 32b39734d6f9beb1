#pragma once

#include "mapengine/internals/pointlatlng.h"

#include <QBrush>
#include <QGraphicsItem>
#include <QObject>

namespace mapcontrol {

// One recorded point of the aircraft's trail: a small circle with the time,
// altitude and position in its tool tip.
class TrailItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    enum
    {
        Type = UserType + 3
    };

    TrailItem(const internals::PointLatLng &coord, int altitude, const QBrush &brush, QGraphicsItem *parent);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    internals::PointLatLng coord;

private:
    QBrush brush;
};

} // namespace mapcontrol
