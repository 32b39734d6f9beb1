#pragma once

#include "mapengine/core/intsize.h"
#include "mapengine/core/maptype.h"
#include "mapengine/core/point.h"
#include "mapengine/core/tilestatistics.h"
#include "mapengine/internals/intrect.h"
#include "mapengine/internals/latlngrect.h"
#include "mapengine/internals/loadtask.h"
#include "mapengine/internals/mousewheelzoomtype.h"
#include "mapengine/internals/pointlatlng.h"
#include "mapengine/internals/pureprojection.h"
#include "mapengine/internals/tilematrix.h"

#include <QList>
#include <QObject>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace internals {

// The model behind the map view: position, zoom, map type and the offset of
// the world in the view; conversions between view pixels and lat/lng; which
// tiles the view needs, loaded on a pool of threads into the tile matrix from
// which the map item paints. Every change is announced by a signal.
//
// View state belongs to the GUI thread. The Core is also the runnable that its
// own pool runs once per queued tile (LoadOneTile), many at a time.
class Core : public QObject, public QRunnable
{
    Q_OBJECT

public:
    explicit Core(QObject *parent = nullptr);
    ~Core() override;

    void run() override; // LoadOneTile

    void StartLoading();
    void ResizeView(qint32 width, qint32 height);
    void SetZoomLevel(qint32 value);
    void SetPosition(const PointLatLng &point);
    void ChangeMapType(core::MapType::Types type);

    core::Point LatLngToLocal(const PointLatLng &point) const;
    PointLatLng LocalToLatLng(qint32 x, qint32 y) const;

    void DragBegin(const core::Point &point);
    void DragTo(const core::Point &point);
    void DragEnd();
    void DragBy(const core::Point &offset);
    void CenterOnPosition();
    qint32 MaxZoomToFit(const LatLngRect &rect) const;
    LatLngRect ViewArea() const;

    // Cancels the loads: the queue is emptied and downloads in flight are
    // aborted and their tiles dropped. Returns at once, without waiting for the
    // loader runs, which end within milliseconds.
    void StopLoading();
    void ClearAndReload();
    core::TileStatistics SnapshotStatistics();

    // The loaded tile at a position of the current zoom, or null.
    std::shared_ptr<MatrixTile> TileAt(const core::Point &pos) const { return matrix.TileAt(pos); }
    const TileMatrix &Matrix() const { return matrix; }
    QList<core::Point> TilesToLoadList() const;
    int TilesStillToLoad() const;

    // Accessors.
    qint32 Zoom() const { return zoom; }
    qint32 MaxZoom() const { return maxZoom; }
    PointLatLng CurrentPosition() const { return currentPosition; }
    core::Point CurrentPositionPixel() const { return currentPositionPixel; }
    core::MapType::Types GetMapType() const { return mapType; }
    PureProjection *Projection() const { return projection.get(); }
    core::Point RenderOffset() const { return renderOffset; }
    std::array<qint32, 6> ScaleSteps() const { return scaleSteps; }
    bool IsStarted() const { return started; }
    bool IsDragging() const { return isDragging; }
    core::Point CenterTileXYLocation() const { return centerTileXYLocation; }
    core::IntSize SizeOfMapArea() const { return sizeOfMapArea; } // area half-size in tiles
    core::IntSize TileRectSize() const { return tileRect; }
    core::IntSize MinOfTiles() const { return minOfTiles; }
    core::IntSize MaxOfTiles() const { return maxOfTiles; }
    qint32 Width() const { return width; }
    qint32 Height() const { return height; }

    // Written by the map widget.
    IntRect ViewRect() const { return viewRect; }
    void SetViewRect(const IntRect &rect) { viewRect = rect; }
    core::Point MouseDown() const { return mouseDown; }
    void SetMouseDown(const core::Point &p) { mouseDown = p; }
    core::Point MouseCurrent() const { return mouseCurrent; }
    void SetMouseCurrent(const core::Point &p) { mouseCurrent = p; }
    bool IsMouseWheelZooming() const { return mouseWheelZooming; }
    void SetMouseWheelZooming(bool value) { mouseWheelZooming = value; }
    MouseWheelZoomType::Types GetMouseWheelZoomType() const { return mouseWheelZoomType; }
    void SetMouseWheelZoomType(MouseWheelZoomType::Types value) { mouseWheelZoomType = value; }
    core::Point MouseLastZoom() const { return mouseLastZoom; }
    void SetMouseLastZoom(const core::Point &p) { mouseLastZoom = p; }
    bool CanDragMap() const { return canDragMap; }
    void SetCanDragMap(bool value) { canDragMap = value; }

signals:
    void OnCurrentPositionChanged(internals::PointLatLng point);
    void OnTileLoadComplete();
    void OnTilesStillToLoad(int number);
    void OnTileLoadStart();
    void OnMapDrag();
    void OnMapZoomChanged();
    void OnMapTypeChanged(core::MapType::Types type);
    void OnEmptyTileError(int zoom, core::Point pos);
    void OnNeedInvalidation();

private:
    void LoadOneTile();
    void RecomputeCenterTile();
    void CollectVisibleTiles();
    void QueueVisibleTiles();
    void KeepInBounds();
    void EmptyLoadQueue();
    void CancelLoads();
    void UpdateMatrixBounds();

    // GUI thread only.
    PointLatLng currentPosition{0, 0};
    core::Point currentPositionPixel{0, 0};
    core::Point renderOffset{0, 0};
    core::Point dragPoint{0, 0};
    core::Point mouseDown{0, 0};
    core::Point mouseCurrent{0, 0};
    core::Point centerTileXYLocation{0, 0};
    core::Point centerTileXYLocationLast{0, 0};
    qint32 width = 0;
    qint32 height = 0;
    IntRect viewRect;
    core::IntSize sizeOfMapArea{0, 0};
    core::IntSize minOfTiles{0, 0};
    core::IntSize maxOfTiles{0, 0};
    qint32 maxZoom = 21;
    std::unique_ptr<PureProjection> projection;
    core::IntSize tileRect;
    bool started = false;
    bool isDragging = false;
    bool mouseWheelZooming = false;
    MouseWheelZoomType::Types mouseWheelZoomType = MouseWheelZoomType::MousePositionAndCenter;
    core::Point mouseLastZoom{0, 0};
    std::array<qint32, 6> scaleSteps{};
    bool canDragMap = true;

    // Written on the GUI thread, read by the loader threads.
    std::atomic<qint32> zoom{0};
    std::atomic<core::MapType::Types> mapType{core::MapType::Types(0)};

    TileMatrix matrix;                   // its own mutex
    mutable std::mutex tilesToLoadMutex; // guards tilesToLoad
    QList<core::Point> tilesToLoad;
    std::mutex queueMutex; // guards tileLoadQueue
    QList<LoadTask> tileLoadQueue;
    // Raised (under queueMutex) by each cancellation; a loader run notes it when
    // it takes its task, and its work is void once it has moved on.
    std::atomic<quint32> loadGeneration{0};
    mutable std::mutex counterMutex; // guards tilesToBeLoaded
    qint32 tilesToBeLoaded = 0;
    std::mutex runningMutex; // guards runningThreads
    qint32 runningThreads = 0;
    std::mutex statisticsMutex;     // serialises SnapshotStatistics
    QSemaphore loaderLimiter{5};    // at most five downloads at once
    QThreadPool producerThreadPool; // up to ten loader runs
};

} // namespace internals
