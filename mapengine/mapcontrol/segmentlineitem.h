#pragma once

#include "mapengine/mapcontrol/segmentends.h"
#include "mapengine/mapcontrol/segmentlayer.h"

#include <QGraphicsLineItem>
#include <QObject>
#include <QPen>

namespace mapcontrol {

class MapGraphicItem;

// What trail segments and swath segments share: two ends on the map, a linePen,
// and painting through the map's segment layer.
class SegmentLineItem : public QObject, public QGraphicsLineItem, public MapSegment
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    SegmentLineItem(const internals::PointLatLng &from, const internals::PointLatLng &to, const QPen &pen,
                    MapGraphicItem *map);
    ~SegmentLineItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void DrawSegment(QPainter *painter, const QRectF &area, const LocalFrame &frame) override;
    bool SegmentShown() const override { return shown; }

    internals::PointLatLng From() const { return ends.From(); }
    internals::PointLatLng To() const { return ends.To(); }
    QPen Pen() const { return linePen; }
    // Puts the line where the ends lie on the map now.
    void RefreshLine();
    void RefreshLine(const LocalFrame &frame);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    // A segment standing in a group of segments (see SegmentLayer).
    bool InSegmentGroup() const;

    SegmentEnds ends;
    QPen linePen;
    MapGraphicItem *map;
    // The group placement its line was set for (0: not placed in a group).
    int placedGeneration = 0;
    // Uses linePen from now on, shared with the equal pens of other segments:
    // the layer draws tens of thousands of them, and one pen to look at
    // instead of one each keeps that fast.
    void SetLinePen(const QPen &pen);

private:
    // isVisible() as last told by itemChange, and the reach of the stroke
    // beyond the line: the layer asks both of every segment on every redraw,
    // and they are at hand here.
    bool shown = true;
    qreal reach = 0;
};

} // namespace mapcontrol
