#pragma once

#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <QGraphicsItem>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSet>

class QPainter;

namespace mapcontrol {

// One trail or swath segment as the layer sees it: it draws itself at its
// current place on the map and says whether it is shown.
class MapSegment
{
public:
    virtual ~MapSegment() = default;
    virtual void DrawSegment(QPainter *painter) = 0;
    virtual bool SegmentShown() const = 0;
    // Called by the layer when the map's frame changed (see MapRefreshed).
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
class SegmentLayer : public QGraphicsItem
{
public:
    explicit SegmentLayer(MapGraphicItem *map);

    void Add(MapSegment *segment);
    void Remove(MapSegment *segment);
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
    void Rebuild();

    struct GroupPlacement
    {
        LocalFrame frame;
        // The render offset at which the group stood at the map's origin.
        int anchorX = 0;
        int anchorY = 0;
        int generation = 0;
        QPointF pos;
    };

    MapGraphicItem *map;
    QHash<QGraphicsItem *, GroupPlacement> groups;
    LocalFrame followedFrame;
    int nextGeneration = 1;
    // In drawing order; `pending` are added since the picture was drawn.
    QList<MapSegment *> segments;
    QList<MapSegment *> pending;
    QImage picture;
    // Local position of the picture's top-left corner when it was drawn, and
    // the view it was drawn for.
    QPoint pictureOrigin;
    QPoint pictureShift;
    ViewKey pictureKey;
    bool stale = true;
};

} // namespace mapcontrol
