#include "mapengine/mapcontrol/segmentlayer.h"

#include "mapengine/internals/core.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <QPainter>

namespace mapcontrol {

namespace {
// How far beyond the view the picture reaches, so that panning by up to this
// much reuses it.
const int kMargin = 384;
// After a zoom only the segments in view are drawn; the rest of the picture
// follows once the zooming has paused this long (or at the first pan).
const int kCompletionDelayMs = 150;

} // namespace

SegmentLayer::SegmentLayer(MapGraphicItem *map) : QGraphicsItem(map), map(map)
{
    // Among the map's items at height 0, in the order they were made: the
    // trail and the swath stand above the field polygon and below the route
    // lines and pins made after them (the widget puts the polygon before it);
    // the home marker (-1) is below, the aircraft (4) above.
    setZValue(0);
    setAcceptedMouseButtons(Qt::NoButton);
    completion.setSingleShot(true);
    completion.setInterval(kCompletionDelayMs);
    QObject::connect(&completion, &QTimer::timeout, [this] {
        if (!stale && !wholePicture && CurrentKey() == pictureKey && CurrentShift() == pictureShift)
            Rebuild(true);
    });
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
    followers.removeOne(segment);
    Invalidate();
}

void SegmentLayer::Follow(MapSegment *segment)
{
    followers.append(segment);
}

void SegmentLayer::Invalidate()
{
    stale = true;
    pending.clear();
    update();
}

namespace {
// How many recent pens the layer remembers: the trail's, the swath's and a few
// more, so that alternating segments of each still share.
const int kSharedPens = 4;
} // namespace

QPen SegmentLayer::SharedPen(const QPen &pen)
{
    for (int i = 0; i < sharedPens.size(); ++i) {
        if (sharedPens.at(i) == pen) {
            sharedPens.move(i, 0);
            return sharedPens.first();
        }
    }
    sharedPens.prepend(pen);
    if (sharedPens.size() > kSharedPens)
        sharedPens.removeLast();
    return pen;
}

QPen SegmentLayer::SharedPen(const QPen &pen, int width)
{
    for (int i = 0; i < widenedPens.size(); ++i) {
        if (widenedPens.at(i).width == width && widenedPens.at(i).from == pen) {
            widenedPens.move(i, 0);
            return widenedPens.first().pen;
        }
    }
    QPen widened(pen);
    widened.setWidth(width);
    widenedPens.prepend({pen, width, SharedPen(widened)});
    if (widenedPens.size() > kSharedPens)
        widenedPens.removeLast();
    return widenedPens.first().pen;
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
    for (int i = 0; i < followers.size(); ++i) {
        PrefetchAhead(followers, i);
        followers.at(i)->FollowMap(frame);
    }
}

int SegmentLayer::PlaceGroup(QGraphicsItem *group, const LocalFrame &frame)
{
    // Every segment of a group asks after a zoom: the last answer is kept.
    if (group == lastGroup && frame == lastPlaced.frame && group->pos() == lastPlaced.pos)
        return lastPlaced.generation;
    GroupPlacement &placement = groups[group];
    // A group that stands elsewhere than placed (moved by someone else, or a
    // new group where a deleted one was) starts afresh.
    const bool inPlace = group->pos() == placement.pos;
    lastGroup = group;
    if (inPlace && placement.frame == frame) {
        lastPlaced = placement;
        return placement.generation;
    }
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
    lastPlaced = placement;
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

void SegmentLayer::Rebuild(bool whole)
{
    const QRect view = map->boundingRect().toAlignedRect();
    const QRect area = view.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    pictureOrigin = area.topLeft();
    pictureShift = CurrentShift();
    pictureKey = CurrentKey();
    if (picture.size() != area.size()) {
        picture = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        whole = true;
    }
    // Without `whole`, only the view is cleared (the picture is several times
    // its size) and only the segments that reach into it are drawn: the view's
    // pixels are then exactly those of the whole picture, and the rest of the
    // picture is not to be shown until drawn whole.
    if (whole) {
        picture.fill(Qt::transparent);
    } else {
        QPainter clear(&picture);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        clear.fillRect(view.translated(-pictureOrigin), Qt::transparent);
    }
    QPainter painter(&picture);
    painter.translate(-pictureOrigin);
    DrawAll(&painter, whole ? area : view, segments);
    wholePicture = whole;
    if (whole)
        completion.stop();
    else
        completion.start();
    pending.clear();
    stale = false;
}

void SegmentLayer::DrawAll(QPainter *painter, const QRectF &area, const QList<MapSegment *> &which) const
{
    const LocalFrame frame = map->Frame();
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < which.size(); ++i) {
        PrefetchAhead(which, i);
        MapSegment *segment = which.at(i);
        if (segment->SegmentShown())
            segment->DrawSegment(painter, area, frame);
    }
}

void SegmentLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (segments.isEmpty())
        return;
    // A zoom (or turn, or resize) draws the view first; anything else that
    // needs a new picture draws it whole.
    bool whole = true;
    if (!stale && !(CurrentKey() == pictureKey)) {
        stale = true;
        whole = false;
    }
    QPoint moved = CurrentShift() - pictureShift;
    if (!stale && moved != QPoint() && !wholePicture)
        stale = true;
    if (!stale) {
        // The view must still lie inside the picture after the pan.
        const QRect covered(pictureOrigin + moved, picture.size());
        if (!covered.contains(map->boundingRect().toAlignedRect()))
            stale = true;
    }
    if (stale) {
        Rebuild(whole);
        moved = QPoint();
    } else if (!pending.isEmpty()) {
        // New segments are drawn where they lie now, in the picture's frame.
        QPainter extra(&picture);
        extra.translate(-(pictureOrigin + moved));
        DrawAll(&extra, QRectF(pictureOrigin + moved, picture.size()), pending);
        pending.clear();
    }
    painter->drawImage(pictureOrigin + moved, picture);
}

} // namespace mapcontrol
