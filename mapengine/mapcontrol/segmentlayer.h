#pragma once

#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <QGraphicsItem>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPen>
#include <QRect>
#include <QSet>
#include <QTimer>

class QPainter;

namespace mapcontrol {

// Segments lie all over the heap, and a pass over tens of thousands of them
// waits mostly for memory: while item i of `list` is handled, the one a few
// places on is fetched.
template <typename T> inline void PrefetchAhead(const QList<T *> &list, int i)
{
    const int ahead = i + 8;
    if (ahead < list.size()) {
        const char *p = reinterpret_cast<const char *>(list.at(ahead));
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
        __builtin_prefetch(p + 128);
    }
}

// One trail or swath segment as the layer sees it: it draws itself at its
// current place on the map and says whether it is shown.
class MapSegment
{
public:
    virtual ~MapSegment() = default;
    // Draws with antialiasing, which the layer switches on once for all
    // segments, on the map as `frame` shows it. `area` is the part of the map
    // the painter covers, in the map's local pixels: a segment wholly outside
    // it need not be drawn.
    virtual void DrawSegment(QPainter *painter, const QRectF &area, const LocalFrame &frame) = 0;
    virtual bool SegmentShown() const = 0;
    // Called by the layer when the map's frame changed (see MapRefreshed),
    // for segments that asked for it with SegmentLayer::Follow.
    virtual void FollowMap(const LocalFrame &) {}
};

// Draws every trail segment and swath segment of the map in one pass.
//
// A long flight leaves tens of thousands of segments. Drawn one graphics item
// at a time, each pan and zoom would stroke them all again; the layer instead
// keeps them rasterised in one picture a little larger than the view and,
// while the zoom stays, only shifts that picture as the map pans. A new
// segment is added to the picture on its own; a removed, hidden or moved one
// makes the layer draw the picture again on the next paint. The segment items
// keep their geometry, pens and type codes; they only leave their painting to
// this layer (they carry no contents of their own for the view).
//
// Moving them is cheap too: segments kept in a group of their own (the
// aircraft's trail line group, the application's swath group) are placed
// relative to that group once per zoom, and a pan moves only the group.
//
// A zoom must draw every segment again. It draws only those reaching into the
// view at once, which gives the view exactly the pixels of the whole picture;
// the rest of the picture is drawn when the zooming pauses or the first pan
// needs it. Only the swath segments (which rescale) are visited on a zoom;
// segments keep their visibility, pen (shared with equal ones) and stroke
// reach at hand, so that a redraw reads little beyond the segments' own data.
class SegmentLayer : public QGraphicsItem
{
public:
    explicit SegmentLayer(MapGraphicItem *map);

    void Add(MapSegment *segment);
    void Remove(MapSegment *segment);
    // `segment` (added before) wants FollowMap calls; the others are not
    // visited when the map moves.
    void Follow(MapSegment *segment);
    // Brings `group` to the map's current frame: after a pan it moves by the
    // pan; after a zoom it returns to the map's origin and its placement
    // generation changes, so its segments know to place themselves again.
    int PlaceGroup(QGraphicsItem *group);
    int PlaceGroup(QGraphicsItem *group, const LocalFrame &frame);
    // Runs first on every childRefreshPosition of the map. Segments that
    // follow the map on their own (the swath) are told here, once per change
    // of the map's frame, instead of each answering every refresh: with tens
    // of thousands of them, the signal alone would cost more than the tiles.
    void MapRefreshed();
    // A segment changed its look (pen) or its visibility: redraw everything.
    void Invalidate();
    // `pen`, sharing its data with an equal pen handed out before: segments
    // keep these, so that drawing them reads a few pens instead of one each.
    QPen SharedPen(const QPen &pen);
    // `pen` with the given width, shared likewise. The answer for the last
    // few pens and widths asked is kept: after a zoom every swath segment
    // asks for the same.
    QPen SharedPen(const QPen &pen, int width);
    int Count() const { return segments.size(); }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    struct ViewKey
    {
        int zoom = -1;
        double scale = 0;
        double rotation = 0;
        QRectF mapRect;
        bool operator==(const ViewKey &o) const
        {
            return zoom == o.zoom && scale == o.scale && rotation == o.rotation && mapRect == o.mapRect;
        }
    };
    ViewKey CurrentKey() const;
    QPoint CurrentShift() const;
    void Rebuild(bool whole);
    // Draws the shown ones of `which` on a painter covering `area` of the map.
    void DrawAll(QPainter *painter, const QRectF &area, const QList<MapSegment *> &which) const;

    struct GroupPlacement
    {
        LocalFrame frame;
        // The render offset at which the group stood at the map's origin.
        int anchorX = 0;
        int anchorY = 0;
        int generation = 0;
        QPointF pos;
    };

    struct WidenedPen
    {
        QPen from;
        int width;
        QPen pen;
    };

    MapGraphicItem *map;
    // Recently handed out pens, the latest first.
    QList<QPen> sharedPens;
    QList<WidenedPen> widenedPens;
    QHash<QGraphicsItem *, GroupPlacement> groups;
    // The group placed last and its placement, as in `groups`.
    QGraphicsItem *lastGroup = nullptr;
    GroupPlacement lastPlaced;
    LocalFrame followedFrame;
    int nextGeneration = 1;
    // In drawing order; `pending` are added since the picture was drawn.
    QList<MapSegment *> segments;
    QList<MapSegment *> pending;
    // The segments that follow the map on their own, in the order they came.
    QList<MapSegment *> followers;
    QImage picture;
    // Local position of the picture's top-left corner when it was drawn, and
    // the view it was drawn for.
    QPoint pictureOrigin;
    QPoint pictureShift;
    ViewKey pictureKey;
    // False while only the view's part of the picture is drawn (see Rebuild).
    bool wholePicture = false;
    QTimer completion;
    bool stale = true;
};

} // namespace mapcontrol
