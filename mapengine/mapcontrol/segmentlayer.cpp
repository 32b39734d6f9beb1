#include "mapengine/mapcontrol/segmentlayer.h"

#include "mapengine/internals/core.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <QPainter>

namespace mapcontrol {

namespace {
// How far beyond the view the picture reaches, so that panning by up to this
// much reuses it.
const int kMargin = 384;
} // namespace

SegmentLayer::SegmentLayer(MapGraphicItem *map) : QGraphicsItem(map), map(map)
{
    // Among the map's items at height 0, in the order they were made: the
    // trail and the swath stand above the field polygon and below the route
    // lines and pins made after them (the widget puts the polygon before it);
    // the home marker (-1) is below, the aircraft (4) above.
    setZValue(0);
    setAcceptedMouseButtons(Qt::NoButton);
}

void SegmentLayer::Add(MapSegment *segment)
{
    segments.append(segment);
    if (!stale)
        pending.append(segment);
    update();
}

void SegmentLayer::Remove(MapSegment *segment)
{
    segments.removeOne(segment);
    pending.removeOne(segment);
    Invalidate();
}

void SegmentLayer::Invalidate()
{
    stale = true;
    pending.clear();
    update();
}

int SegmentLayer::PlaceGroup(QGraphicsItem *group)
{
    return PlaceGroup(group, map->Frame());
}

void SegmentLayer::MapRefreshed()
{
    const LocalFrame frame = map->Frame();
    if (frame == followedFrame)
        return;
    followedFrame = frame;
    for (MapSegment *segment : qAsConst(segments))
        segment->FollowMap(frame);
}

int SegmentLayer::PlaceGroup(QGraphicsItem *group, const LocalFrame &frame)
{
    GroupPlacement &placement = groups[group];
    // A group that stands elsewhere than placed (moved by someone else, or a
    // new group where a deleted one was) starts afresh.
    const bool inPlace = group->pos() == placement.pos;
    if (inPlace && placement.frame == frame)
        return placement.generation;
    const bool panOnly = inPlace && placement.generation != 0 && placement.frame.zoom == frame.zoom &&
                         placement.frame.scale == frame.scale && placement.frame.rect == frame.rect;
    if (!panOnly) {
        placement.anchorX = frame.offsetX;
        placement.anchorY = frame.offsetY;
        placement.generation = nextGeneration++;
    }
    placement.frame = frame;
    placement.pos = QPointF(qRound((frame.offsetX - placement.anchorX) * frame.scale),
                            qRound((frame.offsetY - placement.anchorY) * frame.scale));
    group->setPos(placement.pos);
    return placement.generation;
}

QRectF SegmentLayer::boundingRect() const
{
    return map->boundingRect();
}

SegmentLayer::ViewKey SegmentLayer::CurrentKey() const
{
    ViewKey key;
    key.zoom = map->ZoomLevel();
    key.scale = map->RenderScale();
    key.rotation = map->MapRotation();
    key.mapRect = map->boundingRect();
    return key;
}

QPoint SegmentLayer::CurrentShift() const
{
    const core::Point offset = map->Core()->RenderOffset();
    const double s = map->RenderScale();
    return QPoint(qRound(offset.X() * s), qRound(offset.Y() * s));
}

void SegmentLayer::Rebuild()
{
    const QRect area = map->boundingRect().toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin);
    pictureOrigin = area.topLeft();
    pictureShift = CurrentShift();
    pictureKey = CurrentKey();
    if (picture.size() != area.size())
        picture = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.translate(-pictureOrigin);
    for (MapSegment *segment : qAsConst(segments)) {
        if (segment->SegmentShown())
            segment->DrawSegment(&painter);
    }
    pending.clear();
    stale = false;
}

void SegmentLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (segments.isEmpty())
        return;
    if (!stale && !(CurrentKey() == pictureKey))
        stale = true;
    QPoint moved = CurrentShift() - pictureShift;
    if (!stale) {
        // The view must still lie inside the picture after the pan.
        const QRect covered(pictureOrigin + moved, picture.size());
        if (!covered.contains(map->boundingRect().toAlignedRect()))
            stale = true;
    }
    if (stale) {
        Rebuild();
        moved = QPoint();
    } else if (!pending.isEmpty()) {
        // New segments are drawn where they lie now, in the picture's frame.
        QPainter extra(&picture);
        extra.translate(-(pictureOrigin + moved));
        for (MapSegment *segment : qAsConst(pending)) {
            if (segment->SegmentShown())
                segment->DrawSegment(&extra);
        }
        pending.clear();
    }
    painter->drawImage(pictureOrigin + moved, picture);
}

} // namespace mapcontrol
