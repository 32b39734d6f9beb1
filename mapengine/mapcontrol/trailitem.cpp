/*
 * Draws one recorded trail point as a small outlined circle around the item's position, with a
 * tool tip that is filled in once, when the point is made.
 */
#include "mapengine/mapcontrol/trailitem.h"

#include <QDateTime>
#include <QPainter>

namespace mapcontrol {

TrailItem::TrailItem(const internals::PointLatLng &coord, int altitude, const QBrush &brush,
                     QGraphicsItem *parent)
    : QGraphicsItem(parent), coord(coord), brush(brush)
{
    // The placeholders are filled below, so the time shown is when this item was created, and the
    // tip does not change afterwards.
    setToolTip(tr("Time:") + "%1\n" + tr("Altitude:") + "%2\n" + tr("Position:") + "%3");
    setToolTip(
        toolTip()
            .arg(QDateTime::currentDateTime().toString(Qt::TextDate))
            .arg(QString::number(altitude))
            .arg(" " + QString::number(coord.Lat(), 'f', 6) + "   " + QString::number(coord.Lng(), 'f', 6)));
}

QRectF TrailItem::boundingRect() const
{
    // An 8 by 8 box centred on the point; the circle below is drawn in its 7 by 7 top-left part
    // with a 1-pixel pen in the brush's colour.
    return QRectF(-4, -4, 8, 8);
}

void TrailItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(brush, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawEllipse(QRectF(QPointF(-4, -4), QPointF(3, 3)));
}

} // namespace mapcontrol
