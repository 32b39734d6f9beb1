/*
 * Builds the badge and drag-label items as children of a pin item, and supplies the picture
 * geometry and renumbering rule that waypoint pins and polygon corners share. Each label's text
 * and background are created together and deleted together, and the Has and Set calls test only
 * the text pointer. The static helpers need no label state.
 */
#include "mapengine/mapcontrol/pinlabels.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace mapcontrol {

PinLabels::~PinLabels()
{
    // The label items are children of the pin and go with it.
}

void PinLabels::ShowBadge(QGraphicsItem *pin, int pictureHeight, int number)
{
    // A second show keeps the existing badge; only SetBadgeNumber changes its number.
    if (badgeText)
        return;
    badgeBackground = new QGraphicsRectItem(pin);
    badgeBackground->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    badgeBackground->setOpacity(1);
    badgeText = new QGraphicsSimpleTextItem(pin);
    badgeText->setZValue(3);
    badgeText->setPen(QPen(Qt::white));
    // To the right of the picture, near half its height: a 40-pixel-high picture puts the badge at
    // (18, -22).
    const QPointF at(18, -pictureHeight / 2 - 2);
    badgeText->setPos(at);
    badgeBackground->setPos(at);
    SetBadgeNumber(number);
}

void PinLabels::HideBadge()
{
    delete badgeText;
    delete badgeBackground;
    badgeText = nullptr;
    badgeBackground = nullptr;
}

void PinLabels::SetBadgeNumber(int number)
{
    if (!badgeText)
        return;
    badgeText->setText(QString::number(number));
    const QRectF r = badgeText->boundingRect();
    // Pads the black background 2 pixels left of the text and 1 pixel right of it.
    badgeBackground->setRect(r.x() - 2, r.y(), r.width() + 3, r.height());
}

QString PinLabels::BadgeText() const
{
    return badgeText ? badgeText->text() : QString();
}

void PinLabels::ShowDragLabel(QGraphicsItem *pin, int pictureHeight)
{
    if (dragText)
        return;
    dragBackground = new QGraphicsRectItem(pin);
    dragBackground->setBrush(QBrush(QColor(255, 255, 255, 128), Qt::SolidPattern));
    dragText = new QGraphicsSimpleTextItem(pin);
    dragText->setPen(QPen(Qt::red));
    dragText->setZValue(3);
    dragBackground->setPos(15, -pictureHeight);
    dragText->setPos(15, -pictureHeight);
}

void PinLabels::SetDragText(double lat, double lng)
{
    if (!dragText)
        return;
    dragText->setText(CoordinateText(lat, lng));
    dragBackground->setRect(dragText->boundingRect());
}

void PinLabels::HideDragLabel()
{
    delete dragText;
    delete dragBackground;
    dragText = nullptr;
    dragBackground = nullptr;
}

QRectF PinLabels::PinRect(const QPixmap &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    // Halved with integer division: a picture 25 pixels wide spans x from -12 to 13.
    return QRectF(-w / 2, -h, w, h);
}

void PinLabels::PaintPin(QPainter *painter, const QPixmap &picture, bool selected)
{
    const int w = picture.width();
    const int h = picture.height();
    painter->drawPixmap(-w / 2, -h, picture);
    if (selected)
        painter->drawRect(QRectF(-w / 2, -h, w - 1, h - 1));
}

int PinLabels::Renumbered(int own, int oldNumber, int newNumber)
{
    // Example, an item moved from 5 to 2: own 2 becomes 3, own 4 becomes 5, own 1 and 6 stay.
    if (own < oldNumber && own >= newNumber)
        return own + 1;
    if (own > oldNumber && own < newNumber)
        return own - 1;
    if (own == newNumber)
        return own + 1;
    return own;
}

QString PinLabels::CoordinateText(double lat, double lng)
{
    return " " + QString::number(lat, 'f', 7) + "   " + QString::number(lng, 'f', 7);
}

} // namespace mapcontrol
