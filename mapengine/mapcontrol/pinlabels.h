#pragma once

#include <QRectF>
#include <QString>

class QPainter;
class QPixmap;

class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

namespace mapcontrol {

// The number badge and the drag label that waypoint pins and area vertices
// carry, and the renumbering rule they share.
class PinLabels
{
public:
    ~PinLabels();

    // Badge: white number on black, right of the picture (height h).
    void ShowBadge(QGraphicsItem *pin, int pictureHeight, int number);
    void HideBadge();
    void SetBadgeNumber(int number);
    bool HasBadge() const { return badgeText != nullptr; }
    QString BadgeText() const;

    // Drag label: the coordinate in red on translucent white, shown while dragged.
    void ShowDragLabel(QGraphicsItem *pin, int pictureHeight);
    void SetDragText(double lat, double lng);
    void HideDragLabel();
    bool HasDragLabel() const { return dragText != nullptr; }

    // The picture stands on the point: its bottom centre is the item's origin.
    static QRectF PinRect(const QPixmap &picture);
    // The picture, outlined when the pin is selected.
    static void PaintPin(QPainter *painter, const QPixmap &picture, bool selected);

    // The number an item keeps after another moved from `oldNumber` to `newNumber`.
    static int Renumbered(int own, int oldNumber, int newNumber);
    // " lat   lng" with seven decimals, as the drag label shows it.
    static QString CoordinateText(double lat, double lng);

private:
    QGraphicsSimpleTextItem *badgeText = nullptr;
    QGraphicsRectItem *badgeBackground = nullptr;
    QGraphicsSimpleTextItem *dragText = nullptr;
    QGraphicsRectItem *dragBackground = nullptr;
};

} // namespace mapcontrol
