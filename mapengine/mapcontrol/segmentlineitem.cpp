#include "mapengine/mapcontrol/segmentlineitem.h"

#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <QPainter>

namespace mapcontrol {

SegmentLineItem::SegmentLineItem(const internals::PointLatLng &from, const internals::PointLatLng &to,
                                 const QPen &pen, MapGraphicItem *map)
    : ends(from, to), linePen(pen), map(map)
{
    // The layer paints the segment; the view only keeps it as an item.
    setFlag(QGraphicsItem::ItemHasNoContents, true);
    map->Segments()->Add(this);
}

SegmentLineItem::~SegmentLineItem()
{
    map->Segments()->Remove(this);
}

bool SegmentLineItem::InSegmentGroup() const
{
    const QGraphicsItem *group = parentItem();
    return group && group != map && group->parentItem() == map;
}

void SegmentLineItem::RefreshLine()
{
    RefreshLine(map->Frame());
}

void SegmentLineItem::RefreshLine(const LocalFrame &frame)
{
    if (!InSegmentGroup()) {
        setLine(ends.Local(map));
        return;
    }
    // After a pan the group has moved and the line, relative to it, stands;
    // after a zoom the line is set again, relative to the group.
    QGraphicsItem *group = parentItem();
    const int generation = map->Segments()->PlaceGroup(group, frame);
    if (generation == placedGeneration)
        return;
    placedGeneration = generation;
    setLine(ends.Local(map).translated(-group->pos()));
}

QRectF SegmentLineItem::boundingRect() const
{
    // The base class strokes the line's outline for this; half the pen width
    // around the line's box is the same box without that cost.
    const qreal half = linePen.widthF() / 2 + 1;
    return QRectF(line().p1(), line().p2()).normalized().adjusted(-half, -half, half, half);
}

void SegmentLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    DrawSegment(painter);
}

void SegmentLineItem::DrawSegment(QPainter *painter)
{
    painter->setPen(linePen);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawLine(ends.Local(map));
}

QVariant SegmentLineItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemVisibleHasChanged)
        map->Segments()->Invalidate();
    if (change == ItemParentHasChanged) {
        placedGeneration = 0;
        RefreshLine();
    }
    return QGraphicsLineItem::itemChange(change, value);
}

} // namespace mapcontrol
