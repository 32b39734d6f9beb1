#pragma once

#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSet>

class QPainter;

namespace mapcontrol {

class MapGraphicItem;

// One trail or swath segment as the layer sees it: it draws itself at its
// current place on the map and says whether it is shown.
class MapSegment
{
public:
    virtual ~MapSegment() = default;
    virtual void DrawSegment(QPainter *painter) = 0;
    virtual bool SegmentShown() const = 0;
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
class SegmentLayer : public QGraphicsItem
{
public:
    explicit SegmentLayer(MapGraphicItem *map);

    void Add(MapSegment *segment);
    void Remove(MapSegment *segment);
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

    MapGraphicItem *map;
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
