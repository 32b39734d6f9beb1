#include "mapengine/internals/core.h"

#include "mapengine/core/geomaps.h"
#include "mapengine/projections/mercatorprojection.h"

#include <algorithm>

namespace internals {

using core::GeoMaps;
using core::MapType;
using core::Point;

Core::Core(QObject *parent) : QObject(parent), projection(new projections::MercatorProjection)
{
    qRegisterMetaType<internals::PointLatLng>();
    qRegisterMetaType<core::Point>();
    MapType::RegisterMetaType();
    tileRect = projection->TilePixelSize();
    // The pool runs this object once per queued tile, several at a time.
    setAutoDelete(false);
    producerThreadPool.setMaxThreadCount(10);
    GeoMaps::Instance();
}

Core::~Core()
{
    // The runs use this object, so they are waited for; with their downloads
    // cancelled that takes milliseconds, even with a tile server that never
    // answers.
    CancelLoads();
    producerThreadPool.waitForDone();
}

void Core::StartLoading()
{
    if (started)
        return;
    started = true;
    ClearAndReload();
    CenterOnPosition();
}

void Core::ResizeView(qint32 w, qint32 h)
{
    width = w;
    height = h;
    sizeOfMapArea = core::IntSize(width / tileRect.Width() / 2 + 1, height / tileRect.Height() / 2 + 1);
    RecomputeCenterTile();
    if (started) {
        QueueVisibleTiles();
        emit OnCurrentPositionChanged(currentPosition);
    }
}

void Core::UpdateMatrixBounds()
{
    minOfTiles = projection->MatrixMinXY(zoom);
    maxOfTiles = projection->MatrixMaxXY(zoom);
    currentPositionPixel = projection->LatLngToPixel(currentPosition, zoom);
}

void Core::SetZoomLevel(qint32 value)
{
    if (isDragging)
        return;
    zoom = value;
    UpdateMatrixBounds();
    if (started) {
        EmptyLoadQueue();
        matrix.Clear();
        renderOffset = Point(0, 0);
        centerTileXYLocationLast = Point(0, 0);
        dragPoint = Point(0, 0);
        if (mouseWheelZooming && mouseWheelZoomType == MouseWheelZoomType::MousePositionWithoutCenter) {
            // The point under the mouse stays under the mouse.
            renderOffset = mouseLastZoom - currentPositionPixel;
        } else {
            renderOffset = Point(width / 2 - currentPositionPixel.X(), height / 2 - currentPositionPixel.Y());
            if (!mouseWheelZooming)
                mouseLastZoom = Point(0, 0);
        }
        RecomputeCenterTile();
    }
    QueueVisibleTiles();
    KeepInBounds();
    emit OnMapDrag();
    emit OnMapZoomChanged();
    emit OnNeedInvalidation();
}

void Core::SetPosition(const PointLatLng &point)
{
    currentPosition = point;
    currentPositionPixel = projection->LatLngToPixel(point, zoom);
    if (started) {
        if (!isDragging)
            CenterOnPosition();
        emit OnCurrentPositionChanged(point);
    }
}

void Core::ChangeMapType(MapType::Types type)
{
    if (type == mapType)
        return;
    mapType = type;
    const qint32 limit = MapType::MaxZoomOf(type);
    if (limit > 0) {
        maxZoom = limit;
    } else if (projection->TypeName() != "MercatorProjection") {
        projection.reset(new projections::MercatorProjection);
        tileRect = projection->TilePixelSize();
        maxZoom = 20;
    }
    UpdateMatrixBounds();
    if (started) {
        StopLoading();
        ResizeView(width, height);
        CenterOnPosition();
        ClearAndReload();
        CenterOnPosition();
        emit OnMapTypeChanged(type);
    }
}

Point Core::LatLngToLocal(const PointLatLng &point) const
{
    return projection->LatLngToPixel(point, zoom) + renderOffset;
}

PointLatLng Core::LocalToLatLng(qint32 x, qint32 y) const
{
    return projection->PixelToLatLng(x - renderOffset.X(), y - renderOffset.Y(), zoom);
}

void Core::DragBegin(const Point &point)
{
    dragPoint = point - renderOffset;
    isDragging = true;
}

void Core::DragTo(const Point &point)
{
    renderOffset = point - dragPoint;
    KeepInBounds();
    RecomputeCenterTile();
    if (centerTileXYLocation != centerTileXYLocationLast) {
        centerTileXYLocationLast = centerTileXYLocation;
        QueueVisibleTiles();
    }
    if (isDragging)
        SetPosition(LocalToLatLng(width / 2, height / 2));
    emit OnNeedInvalidation();
    emit OnMapDrag();
}

void Core::DragEnd()
{
    isDragging = false;
    emit OnNeedInvalidation();
}

void Core::DragBy(const Point &offset)
{
    renderOffset = renderOffset + offset;
    RecomputeCenterTile();
    if (centerTileXYLocation != centerTileXYLocationLast) {
        centerTileXYLocationLast = centerTileXYLocation;
        QueueVisibleTiles();
    }
    SetPosition(LocalToLatLng(width / 2, height / 2));
    emit OnNeedInvalidation();
    emit OnMapDrag();
}

void Core::CenterOnPosition()
{
    renderOffset = Point(0, 0);
    centerTileXYLocationLast = Point(0, 0);
    dragPoint = Point(0, 0);
    DragTo(Point(width / 2 - currentPositionPixel.X(), height / 2 - currentPositionPixel.Y()));
}

qint32 Core::MaxZoomToFit(const LatLngRect &rect) const
{
    qint32 fitted = 0;
    for (qint32 z = 1; z <= maxZoom; ++z) {
        const Point nw = projection->LatLngToPixel(rect.Lat(), rect.Lng(), z);
        const Point se =
            projection->LatLngToPixel(rect.Lat() - rect.HeightLat(), rect.Lng() + rect.WidthLng(), z);
        if (se.X() - nw.X() > width + 10 || se.Y() - nw.Y() > height + 10)
            break;
        fitted = z;
    }
    return fitted;
}

LatLngRect Core::ViewArea() const
{
    const PointLatLng tl = LocalToLatLng(0, 0);
    const PointLatLng tr = LocalToLatLng(width, 0);
    const PointLatLng bl = LocalToLatLng(0, height);
    return LatLngRect(tl.Lat(), tl.Lng(), tr.Lng() - tl.Lng(), tl.Lat() - bl.Lat());
}

void Core::EmptyLoadQueue()
{
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        tileLoadQueue.clear();
    }
    std::lock_guard<std::mutex> guard(counterMutex);
    tilesToBeLoaded = 0;
}

void Core::CancelLoads()
{
    std::lock_guard<std::mutex> queue(queueMutex);
    tileLoadQueue.clear();
    ++loadGeneration;
    std::lock_guard<std::mutex> counter(counterMutex);
    tilesToBeLoaded = 0;
}

void Core::StopLoading()
{
    // Not waited for: a silent tile server would hold the GUI thread for the
    // whole request time limit. Runs waiting for a permit find the queue empty
    // or their task void and end at once; downloads in flight are aborted.
    CancelLoads();
}

void Core::ClearAndReload()
{
    EmptyLoadQueue();
    matrix.Clear();
    emit OnNeedInvalidation();
}

core::TileStatistics Core::SnapshotStatistics()
{
    std::lock_guard<std::mutex> guard(statisticsMutex);
    core::TileStatistics s = GeoMaps::Instance()->Statistics();
    std::lock_guard<std::mutex> running(runningMutex);
    s.RunningThreads = runningThreads;
    return s;
}

QList<Point> Core::TilesToLoadList() const
{
    std::lock_guard<std::mutex> guard(tilesToLoadMutex);
    return tilesToLoad;
}

int Core::TilesStillToLoad() const
{
    std::lock_guard<std::mutex> guard(counterMutex);
    return tilesToBeLoaded;
}

void Core::RecomputeCenterTile()
{
    const PointLatLng centre = LocalToLatLng(width / 2, height / 2);
    centerTileXYLocation = projection->PixelToTileXY(projection->LatLngToPixel(centre, zoom));
}

// Column by column from the left edge, each column from the top; not sorted
// by the distance from the centre.
void Core::CollectVisibleTiles()
{
    tilesToLoad.clear();
    for (qint32 i = -sizeOfMapArea.Width(); i <= sizeOfMapArea.Width(); ++i) {
        for (qint32 j = -sizeOfMapArea.Height(); j <= sizeOfMapArea.Height(); ++j) {
            const Point p = centerTileXYLocation + Point(i, j);
            if (p.X() >= minOfTiles.Width() && p.Y() >= minOfTiles.Height() && p.X() <= maxOfTiles.Width() &&
                p.Y() <= maxOfTiles.Height() && !tilesToLoad.contains(p))
                tilesToLoad.append(p);
        }
    }
}

void Core::QueueVisibleTiles()
{
    // Nothing is loaded before the map is started.
    if (started) {
        QList<Point> wanted;
        {
            std::lock_guard<std::mutex> guard(tilesToLoadMutex);
            CollectVisibleTiles();
            wanted = tilesToLoad;
        }
        // Emitted outside the lock: a directly connected slot may ask for the list.
        emit OnTileLoadStart();
        const qint32 z = zoom;
        for (const Point &p : qAsConst(wanted)) {
            const LoadTask task(p, z);
            {
                std::lock_guard<std::mutex> queue(queueMutex);
                if (tileLoadQueue.contains(task))
                    continue;
                {
                    std::lock_guard<std::mutex> counter(counterMutex);
                    ++tilesToBeLoaded;
                }
                tileLoadQueue.append(task);
            }
            producerThreadPool.start(this, 0);
        }
    }
    const double r = projection->GroundResolution(zoom, currentPosition.Lat());
    const double metres[6] = {100, 1000, 10000, 100000, 1000000, 5000000};
    for (int i = 0; i < 6; ++i)
        scaleSteps[i] = qint32(metres[i] / r);
}

// The world never leaves a gap at the top or left of the view; then its right
// and bottom edges never come inside the view. A world smaller than the view
// therefore sits against the right and bottom edges.
void Core::KeepInBounds()
{
    if (renderOffset.X() > 0)
        renderOffset.SetX(0);
    if (renderOffset.Y() > 0)
        renderOffset.SetY(0);
    const qint32 minY =
        viewRect.Height() - (maxOfTiles.Height() - minOfTiles.Height() + 1) * tileRect.Height();
    if (renderOffset.Y() < minY)
        renderOffset.SetY(minY);
    const qint32 minX = viewRect.Width() - (maxOfTiles.Width() - minOfTiles.Width() + 1) * tileRect.Width();
    if (renderOffset.X() < minX)
        renderOffset.SetX(minX);
}

void Core::run()
{
    LoadOneTile();
}

void Core::LoadOneTile()
{
    {
        std::lock_guard<std::mutex> guard(runningMutex);
        ++runningThreads;
    }
    bool haveTask = false;
    bool last = false;
    LoadTask task;
    quint32 generation = 0;
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        if (!tileLoadQueue.isEmpty()) {
            task = tileLoadQueue.takeFirst();
            haveTask = true;
        }
        last = tileLoadQueue.isEmpty();
        generation = loadGeneration;
    }
    const auto cancelled = [this, generation] { return loadGeneration != generation; };
    bool permit = false;
    if (haveTask) {
        // Never more than five downloads at once; a run that waits longer than
        // the factory's Timeout drops its tile.
        permit = loaderLimiter.tryAcquire(1, GeoMaps::Instance()->Timeout);
        if (permit) {
            {
                // A cancellation has already reset the count.
                std::lock_guard<std::mutex> guard(counterMutex);
                if (!cancelled())
                    --tilesToBeLoaded;
            }
            const std::shared_ptr<MatrixTile> existing = matrix.TileAt(task.Pos);
            if (!cancelled() && (!existing || !existing->HasImage())) {
                auto tile = std::make_shared<MatrixTile>(task.Zoom, task.Pos);
                const QByteArray bytes =
                    GeoMaps::Instance()->GetImageFrom(mapType, task.Pos, task.Zoom, cancelled);
                if (!bytes.isEmpty())
                    tile->AddOverlay(bytes);
                // A tile of a zoom the view has left would be painted in the
                // wrong place, and one of a cancelled load may be of another type.
                if (tile->HasImage() && task.Zoom == zoom && !cancelled())
                    matrix.SetTileAt(task.Pos, tile);
                emit OnNeedInvalidation();
            }
        }
    }
    if (last && !cancelled()) {
        GeoMaps::Instance()->TrimToCapacity();
        {
            std::lock_guard<std::mutex> guard(tilesToLoadMutex);
            matrix.ClearPointsNotIn(tilesToLoad);
        }
        emit OnTileLoadComplete();
        emit OnNeedInvalidation();
    }
    emit OnTilesStillToLoad(std::max(TilesStillToLoad(), 0));
    if (permit)
        loaderLimiter.release();
    {
        std::lock_guard<std::mutex> guard(runningMutex);
        --runningThreads;
    }
}

} // namespace internals
