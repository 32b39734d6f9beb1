#include "mapengine/mapcontrol/segmentlineitem.h"

#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <QPainter>

namespace mapcontrol {

SegmentLineItem::SegmentLineItem(const internals::PointLatLng &from, const internals::PointLatLng &to,
                                 const QPen &pen, MapGraphicItem *map)
    : ends(from, to), map(map)
{
    SetLinePen(pen);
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

void SegmentLineItem::SetLinePen(const QPen &pen)
{
    linePen = map->Segments()->SharedPen(pen);
    // The stroke reaches at most half the pen width beyond the line, square
    // caps included, and antialiasing a pixel more.
    reach = linePen.widthF() + 2;
}

void SegmentLineItem::RefreshLine()
{
    RefreshLine(map->Frame());
}

void SegmentLineItem::RefreshLine(const LocalFrame &frame)
{
    if (!InSegmentGroup()) {
        setLine(ends.Local(map, frame));
        return;
    }
    // After a pan the group has moved and the line, relative to it, stands;
    // after a zoom the line is set again, relative to the group.
    QGraphicsItem *group = parentItem();
    const int generation = map->Segments()->PlaceGroup(group, frame);
    if (generation == placedGeneration)
        return;
    placedGeneration = generation;
    setLine(ends.Local(map, frame).translated(-group->pos()));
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
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(linePen);
    painter->drawLine(ends.Local(map));
}

void SegmentLineItem::DrawSegment(QPainter *painter, const QRectF &area, const LocalFrame &frame)
{
    const QLineF local = ends.Local(map, frame);
    const QRectF box = QRectF(local.p1(), local.p2()).normalized().adjusted(-reach, -reach, reach, reach);
    if (!box.intersects(area))
        return;
    painter->setPen(linePen);
    painter->drawLine(local);
}

QVariant SegmentLineItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemVisibleHasChanged) {
        shown = value.toBool();
        map->Segments()->Invalidate();
    }
    if (change == ItemParentHasChanged) {
        shown = isVisible();
        placedGeneration = 0;
        RefreshLine();
    }
    return QGraphicsLineItem::itemChange(change, value);
}

} // namespace mapcontrol
