#pragma once

#include "mapengine/core/point.h"
#include "mapengine/internals/latlngrect.h"
#include "mapengine/internals/pointlatlng.h"

#include <QGraphicsObject>
#include <QImage>

namespace internals {
class Core;
class MapConfiguration;
} // namespace internals

namespace mapcontrol {

// Everything that decides where a lat/lng lands on the map item: items that
// placed themselves for one frame need not move again until it changes.
struct LocalFrame
{
    int zoom = -1;
    int offsetX = 0;
    int offsetY = 0;
    double scale = 0;
    QRectF rect;
    bool operator==(const LocalFrame &o) const
    {
        return zoom == o.zoom && offsetX == o.offsetX && offsetY == o.offsetY && scale == o.scale &&
               rect == o.rect;
    }
    bool operator!=(const LocalFrame &o) const { return !(*this == o); }
};

class SegmentLayer;
class WayPointItem;

// Paints the tiles of the core and turns mouse and keyboard input into core
// operations. Every other map item is its child and shares its coordinates.
class MapGraphicItem : public QGraphicsObject
{
    Q_OBJECT
    friend class GeoMapWidget;

public:
    MapGraphicItem(internals::Core *core, internals::MapConfiguration *configuration);
    ~MapGraphicItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    core::Point LatLngToLocal(const internals::PointLatLng &point) const;
    LocalFrame Frame() const;
    // LatLngToLocal for a global pixel of the current zoom level.
    core::Point GlobalToLocal(const core::Point &global) const;
    // The same for a global pixel of frame.zoom on the map as `frame` shows
    // it, without asking the core: for the many items placed in one frame.
    static core::Point GlobalToLocal(const LocalFrame &frame, const core::Point &global);
    internals::PointLatLng LocalToLatLng(int x, int y) const;
    // Above the core's maximum level the map is magnified digitally, by at
    // most this many levels: deeper totals would overflow the pixel
    // arithmetic of the projection and of the items.
    static constexpr int kMaxDigitalZoom = 2;
    void ZoomTo(double value);
    double ZoomTotal() const { return zoomReal + zoomDigi; }
    double ZoomReal() const { return zoomReal; }
    double ZoomDigi() const { return zoomDigi; }
    double RenderScale() const { return renderScale; }
    bool ZoomToFitRect(const internals::LatLngRect &rect);
    void SetMapRotation(double value);
    double MapRotation() const { return mapRotation; }
    void SetCurrentPosition(const internals::PointLatLng &point);
    int ZoomLevel() const;
    int MinZoom() const { return minZoom; }
    void SetMinZoom(int value) { minZoom = value; }
    int MaxZoom() const { return maxZoom; }
    bool ShowTileGridLines() const { return showTileGridLines; }
    void SetShowTileGridLines(bool value);
    internals::LatLngRect SelectedArea() const { return selectedArea; }
    void SetSelectedArea(const internals::LatLngRect &area) { selectedArea = area; }
    internals::Core *Core() const { return core; }
    // The waypoint pins among this item's children, in child order.
    QList<WayPointItem *> WaypointChildren() const;
    // Draws the trail and swath segments in one pass (see segmentlayer.h).
    SegmentLayer *Segments() const { return segments; }

signals:
    void wpdoubleclicked(WayPointItem *wp);
    void zoomChanged(double zoomtotal, double zoomreal, double zoomdigi);
    void childRefreshPosition();
    void childSetOpacity(double value);

public slots:
    void resize(const QRectF &rect);
    void resize();

private slots:
    void Core_OnNeedInvalidation();
    void childPosRefresh();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void ApplyZoomLevel(int value);
    void MakeZoomPreview(int k);
    void DrawTiles(QPainter *painter);
    bool TilePixmap(const core::Point &pos, int layer, const QByteArray &bytes, QPixmap *pixmap) const;
    static bool CtrlOrShiftExactly(Qt::KeyboardModifiers m);

    QImage previewImage;
    core::Point previewOffset;
    int previewScale = 1;
    internals::Core *core;
    internals::MapConfiguration *configuration;
    bool showTileGridLines = false;
    bool selecting = false;
    int maxZoom = 17;
    int minZoom = 2;
    double zoomReal = 0;
    double zoomDigi = 0;
    double renderScale = 1.0;
    double mapRotation = 0;
    internals::LatLngRect selectedArea;
    internals::PointLatLng selectionStart;
    internals::PointLatLng selectionEnd;
    QRectF mapRect;
    SegmentLayer *segments = nullptr;
};

} // namespace mapcontrol
