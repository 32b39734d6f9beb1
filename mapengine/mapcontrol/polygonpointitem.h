/*
 * Declares the polygon corner item, which is a QObject for its signals and slots and a
 * QGraphicsItem for the scene, with its numbering state and labels.
 */
#pragma once

#include "mapengine/internals/pointlatlng.h"
#include "mapengine/mapcontrol/pinlabels.h"

#include <QGraphicsItem>
#include <QObject>
#include <QPixmap>

class QGraphicsSimpleTextItem;

namespace mapcontrol {

class MapGraphicItem;

// A draggable corner of the field polygon, labelled with the length of the
// edge that leaves it.
class PolygonPointItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    enum
    {
        // A distinct type code, so that qgraphicsitem_cast can tell these items apart.
        Type = UserType + 5
    };

    PolygonPointItem(const internals::PointLatLng &coord, MapGraphicItem *map);
    ~PolygonPointItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    internals::PointLatLng Coord() const { return coord; }
    int Number() const { return number; }
    void SetNumber(int value);
    void SetShowNumber(bool value);
    void RefreshToolTip();
    void SetEdgeLabel(const QString &text);
    QString EdgeLabel() const;
    QString BadgeText() const { return labels.BadgeText(); }

    // The number that the next constructed corner will take.
    static int NextPolygonPointNumber() { return nextPolygonPointNumber; }

signals:
    void WPNumberChanged(int oldnumber, int newnumber, PolygonPointItem *waypoint);
    void WPValuesChanged(PolygonPointItem *waypoint);
    void SignalValuesChanged();

public slots:
    void RefreshPos();
    void WPDeleted(int number);
    void WPRenumbered(int oldnumber, int newnumber, PolygonPointItem *waypoint);
    void WPInserted(int number, PolygonPointItem *waypoint);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void NumberChanged();

    // Raised by each construction and lowered by each destruction.
    static int nextPolygonPointNumber;

    QPixmap picture;
    // A child item made in the constructor; as a child it is deleted along with the corner.
    QGraphicsSimpleTextItem *edgeLabel;
    MapGraphicItem *map;
    PinLabels labels;
    internals::PointLatLng coord;
    bool showNumber = true;
    int number;
};

} // namespace mapcontrol
