/*
 * Draws the tiles the core supplies and turns mouse, wheel and key input into core calls for
 * dragging, zooming and area selection. Zoom is split into a whole level that the core loads tiles
 * for and a remainder applied as renderScale. Painting, GlobalToLocal, LocalToLatLng and mouse
 * dragging must all scale about the same centre. Core invalidation, drag and zoom signals are
 * re-emitted as childRefreshPosition, which moves child items and refreshes the segment layer.
 * Decoded tiles are cached, and a scaled snapshot fills the view while deeper tiles load.
 */
#include "mapengine/mapcontrol/mapgraphicitem.h"

#include "mapengine/core/maptype.h"
#include "mapengine/internals/core.h"
#include "mapengine/internals/mapconfiguration.h"
#include "mapengine/internals/pureprojection.h"
#include "mapengine/mapcontrol/segmentlayer.h"
#include "mapengine/mapcontrol/waypointitem.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QtMath>

#include <cmath>

namespace mapcontrol {

MapGraphicItem::MapGraphicItem(internals::Core *core, internals::MapConfiguration *configuration)
    : core(core), configuration(configuration), mapRect(0, 0, 1022, 680)
{
    // This first size stands until resize() supplies the scene rect.
    core->SetViewRect(internals::IntRect(0, 0, 1022, 680));
    core->ChangeMapType(core::MapType::GoogleLabelsSatelliteChina);
    // The core signals are connected only after this call, so the first zoom refreshes no
    // children.
    ZoomTo(2);
    setFlag(QGraphicsItem::ItemIsFocusable);
    connect(core, &internals::Core::OnNeedInvalidation, this, &MapGraphicItem::Core_OnNeedInvalidation);
    connect(core, &internals::Core::OnMapDrag, this, &MapGraphicItem::childPosRefresh);
    connect(core, &internals::Core::OnMapZoomChanged, this, &MapGraphicItem::childPosRefresh);
    setCacheMode(QGraphicsItem::ItemCoordinateCache);
    segments = new SegmentLayer(this);
    // Every child refresh also redraws the segment layer.
    connect(this, &MapGraphicItem::childRefreshPosition, this, [this] { segments->MapRefreshed(); });
}

MapGraphicItem::~MapGraphicItem()
{
    // Children go while this is still a whole map item: they unregister from
    // the segment layer and read the map as they go. The aircraft first, as it
    // deletes its trail group, a sibling.
    auto nextChild = [this](bool aircraftOnly) -> QGraphicsItem * {
        // The child list is read again on each pass because deleting one child can delete
        // siblings, and a list kept across passes could then hold freed items.
        const QList<QGraphicsItem *> children = childItems();
        for (QGraphicsItem *child : children) {
            // UserType + 2 is the aircraft's type; the segment layer is skipped so that it
            // outlives every child that unregisters from it.
            if (child != segments && (!aircraftOnly || child->type() == QGraphicsItem::UserType + 2))
                return child;
        }
        return nullptr;
    };
    // Qt frees the item cache only when caching is switched off.
    setCacheMode(QGraphicsItem::NoCache);
    while (QGraphicsItem *child = nextChild(true))
        delete child;
    while (QGraphicsItem *child = nextChild(false))
        delete child;
    // The segment layer goes last, once no child refers to it.
    delete segments;
}

QRectF MapGraphicItem::boundingRect() const
{
    // A one-pixel margin on each side.
    return mapRect.adjusted(-1, -1, 1, 1);
}

void MapGraphicItem::Core_OnNeedInvalidation()
{
    update();
    emit childRefreshPosition();
}

void MapGraphicItem::childPosRefresh()
{
    emit childRefreshPosition();
}

void MapGraphicItem::resize()
{
    if (scene())
        resize(scene()->sceneRect());
}

void MapGraphicItem::resize(const QRectF &rect)
{
    prepareGeometryChange();
    // Degrees to radians.
    const float r = float(mapRotation * 2 * M_PI / 360);
    const float c = std::fabs(std::cos(r));
    const float s = std::fabs(std::sin(r));
    // This is the bounding box of the view rotated by mapRotation. For example, at 90° a 1000×600
    // rect gives 600×1000, and at 45° each side is about 1600·0.707 ≈ 1131.
    const qreal width = rect.width() * c + rect.height() * s;
    const qreal height = rect.height() * c + rect.width() * s;
    mapRect = QRectF(rect.x(), rect.y(), width, height);
    // Shifts the enlarged rect so that its centre stays over the scene rect's centre, letting
    // tiles fill the corners after rotation.
    setTransform(QTransform().translate(-(width - rect.width()) / 2, -(height - rect.height()) / 2));
    setTransformOriginPoint(mapRect.center());
    setRotation(mapRotation);
    // The core must load tiles for the enlarged size, not for the scene size.
    core->ResizeView(int(width), int(height));
    core->SetViewRect(internals::IntRect(0, 0, int(width), int(height)));
    if (isVisible())
        core->CenterOnPosition();
}

void MapGraphicItem::SetMapRotation(double value)
{
    // An unchanged angle skips a full resize and recentre.
    if (value == mapRotation)
        return;
    mapRotation = value;
    resize();
}

core::Point MapGraphicItem::LatLngToLocal(const internals::PointLatLng &point) const
{
    // Projects to global pixels at the core's zoom, then converts them to item coordinates.
    return GlobalToLocal(core->Projection()->LatLngToPixel(point, core->Zoom()));
}

LocalFrame MapGraphicItem::Frame() const
{
    LocalFrame frame;
    frame.zoom = core->Zoom();
    frame.offsetX = core->RenderOffset().X();
    frame.offsetY = core->RenderOffset().Y();
    frame.scale = renderScale;
    // This includes the one-pixel margin of boundingRect, so callers must compare whole frames,
    // not mapRect.
    frame.rect = boundingRect();
    return frame;
}

core::Point MapGraphicItem::GlobalToLocal(const core::Point &global) const
{
    return GlobalToLocal(Frame(), global);
}

core::Point MapGraphicItem::GlobalToLocal(const LocalFrame &frame, const core::Point &global)
{
    // The render offset moves global pixels into view pixels of the core's level.
    core::Point p(global.X() + frame.offsetX, global.Y() + frame.offsetY);
    if (frame.scale != 1) {
        const QRectF &b = frame.rect;
        const double s = frame.scale;
        // Scales about the rect's centre, as paint() does. For example, with a width of 1000, s =
        // 1.5 and x = 600, the result is 900 − 250 = 650. Both steps truncate to int.
        p = core::Point(int(int(p.X() * s) - (s * b.width() - b.width()) / 2),
                        int(int(p.Y() * s) - (s * b.height() - b.height()) / 2));
    }
    return p;
}

internals::PointLatLng MapGraphicItem::LocalToLatLng(int x, int y) const
{
    if (renderScale != 1) {
        const QRectF b = boundingRect();
        const double s = renderScale;
        // This inverts the scaling in GlobalToLocal: (250 + 650) / 1.5 = 600 with the numbers
        // shown there.
        x = int(((s * b.width() - b.width()) / 2 + x) / s);
        y = int(((s * b.height() - b.height()) / 2 + y) / s);
    }
    return core->LocalToLatLng(x, y);
}

QList<WayPointItem *> MapGraphicItem::WaypointChildren() const
{
    QList<WayPointItem *> result;
    const QList<QGraphicsItem *> children = childItems();
    for (QGraphicsItem *item : children) {
        // Only direct children are checked.
        if (item->type() == WayPointItem::Type)
            result.append(static_cast<WayPointItem *>(item));
    }
    return result;
}

int MapGraphicItem::ZoomLevel() const
{
    return core->Zoom();
}

void MapGraphicItem::SetCurrentPosition(const internals::PointLatLng &point)
{
    core->SetPosition(point);
}

void MapGraphicItem::SetShowTileGridLines(bool value)
{
    showTileGridLines = value;
    update();
}

void MapGraphicItem::ZoomTo(double value)
{
    const int maxLevel = core->MaxZoom();
    // NaN is ignored; without this check, every comparison below would fail silently.
    if (std::isnan(value))
        return;
    // Totals above maxLevel + kMaxDigitalZoom are cut down to that limit.
    value = qMin(value, double(maxLevel + kMaxDigitalZoom));
    if (value == zoomReal + zoomDigi)
        return;
    // Above the core's maximum, the real level stays at the maximum and the excess is digital. For
    // example, with a maximum of 19, a value of 21 gives zoomReal 19 and zoomDigi 2.
    if (value > maxLevel) {
        zoomReal = maxLevel;
        zoomDigi = value - maxLevel;
    } else {
        zoomDigi = 0;
        // zoomReal keeps any fraction here and is never below minZoom.
        zoomReal = qMax(value, double(minZoom));
    }
    double integral = 0;
    const double fraction = std::modf(value, &integral);
    if (fraction != 0 || zoomDigi != 0) {
        // The fraction and the digital part are drawn by scaling. For example, 5.5 below the
        // maximum gives renderScale 1.5 and core level 5, while 21 with a maximum of 19 gives 1 +
        // 0 + 2 = 3 and level 19.
        renderScale = float(1 + fraction + zoomDigi);
        ApplyZoomLevel(qMin(int(integral), maxLevel));
    } else {
        renderScale = 1;
        ApplyZoomLevel(int(value));
        // Read back from the core, which may have clamped the level.
        zoomReal = core->Zoom();
    }
    update();
}

void MapGraphicItem::ApplyZoomLevel(int value)
{
    const int level = core->Zoom();
    const int maxLevel = core->MaxZoom();
    // Only a zoom in within the core's range builds a preview. It is made before SetZoomLevel, so
    // the snapshot shows the tiles of the current level.
    if (value > level && value <= maxLevel)
        MakeZoomPreview(value - level);
    else if (value > maxLevel || value != maxLevel)
        previewImage = QImage();
    // Clamped to the range [minZoom, maxLevel].
    const int applied = value > maxLevel ? maxLevel : (value < minZoom ? minZoom : value);
    core->SetZoomLevel(applied);
    // The total reported is the applied whole level plus the digital part.
    emit zoomChanged(applied + zoomDigi, zoomReal, zoomDigi);
}

// A snapshot of the tiles shown now stands in, scaled up, for the tiles of the
// deeper level until they arrive. The snapshot is kept at view size and scaled
// when drawn: the deeper level magnifies by 2^k, and a pre-scaled picture of
// the whole view would need gigabytes after a jump of several levels.
void MapGraphicItem::MakeZoomPreview(int k)
{
    const QRectF b = boundingRect();
    const int w = qRound(b.width());
    const int h = qRound(b.height());
    // An empty view or a zero step leaves nothing to show. The cap of 16 keeps 1 << k in range.
    if (w <= 0 || h <= 0 || k <= 0 || k > 16) {
        previewImage = QImage();
        return;
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // Moves the margin's top-left corner (−1, −1) to the image origin.
        painter.translate(-b.topLeft());
        DrawTiles(&painter);
    }
    // Each level doubles the scale; for example, k = 2 draws the snapshot four times larger.
    previewScale = 1 << k;
    const core::Point offset = core->RenderOffset();
    // The offset at capture time, in pixels of the deeper level; DrawTiles draws the image at the
    // new offset minus this.
    previewOffset = core::Point(offset.X() * previewScale, offset.Y() * previewScale);
    previewImage = image;
}

void MapGraphicItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // At scale 1, no transform is needed.
    if (renderScale == 1) {
        DrawTiles(painter);
        return;
    }
    const QRectF b = boundingRect();
    const double s = renderScale;
    // This is the same centre-anchored scaling as GlobalToLocal, so children placed by it line up
    // with the tiles. It is combined with the item's own transform.
    painter->setWorldTransform(
        QTransform()
            .translate(-(b.width() * s - b.width()) / 2, -(b.height() * s - b.height()) / 2)
            .scale(s, s),
        true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    DrawTiles(painter);
    // Clears the scaling so that later painting by the caller is not magnified.
    painter->resetTransform();
}

void MapGraphicItem::DrawTiles(QPainter *painter)
{
    const core::Point offset = core->RenderOffset();
    // The preview is drawn first, so tiles that have already loaded cover it.
    if (!previewImage.isNull()) {
        const core::Point at = offset - previewOffset;
        painter->drawImage(
            QRectF(at.X(), at.Y(), previewImage.width() * previewScale, previewImage.height() * previewScale),
            previewImage);
    }
    const core::IntSize half = core->SizeOfMapArea();
    const core::IntSize tile = core->TileRectSize();
    const core::Point centre = core->CenterTileXYLocation();
    const internals::IntRect view = core->ViewRect();
    const QRect viewRect(view.X(), view.Y(), view.Width(), view.Height());
    // Walks the (2·half + 1)² tiles around the centre tile and skips any tile outside the view
    // rect.
    for (int i = -half.Width(); i <= half.Width(); ++i) {
        for (int j = -half.Height(); j <= half.Height(); ++j) {
            const core::Point p(centre.X() + i, centre.Y() + j);
            const QRect rect(offset.X() + p.X() * tile.Width(), offset.Y() + p.Y() * tile.Height(),
                             tile.Width(), tile.Height());
            if (!rect.intersects(viewRect))
                continue;
            // A tile not yet loaded draws nothing, so the preview shows through.
            if (const std::shared_ptr<internals::MatrixTile> loaded = core->TileAt(p)) {
                const QList<QByteArray> images = loaded->Overlays();
                // Overlays are drawn in list order, each later layer on top.
                for (int layer = 0; layer < images.size(); ++layer) {
                    QPixmap pixmap;
                    if (TilePixmap(p, layer, images.at(layer), &pixmap))
                        painter->drawPixmap(rect, pixmap);
                }
            }
            if (showTileGridLines) {
                painter->setPen(configuration->EmptyTileBorders);
                painter->drawRect(rect);
                painter->setFont(configuration->MissingDataFont);
                painter->setPen(Qt::red);
                const QString label = (p == centre ? QStringLiteral("CENTER: ") : QStringLiteral("TILE: ")) +
                                      QStringLiteral("{%1,%2}").arg(p.X()).arg(p.Y());
                painter->drawText(rect, Qt::AlignCenter, label);
            }
        }
    }
    // The selection is kept in lat/lng and converted on each paint, so it follows pans and zooms.
    if (!selectedArea.IsEmpty()) {
        const core::Point tl = LatLngToLocal(selectedArea.LocationTopLeft());
        const core::Point br = LatLngToLocal(selectedArea.LocationRightBottom());
        painter->setPen(Qt::black);
        painter->setBrush(QColor(50, 50, 100, 20));
        painter->drawRect(QRect(QPoint(tl.X(), tl.Y()), QPoint(br.X(), br.Y())));
    }
}

// Decoding a tile is far dearer than drawing it, and every pan repaints the
// whole view: decoded tiles are kept in the pixmap cache, by map type, zoom,
// position, layer and size of the encoded image.
bool MapGraphicItem::TilePixmap(const core::Point &pos, int layer, const QByteArray &bytes,
                                QPixmap *pixmap) const
{
    // With no data, nothing is drawn for that layer.
    if (bytes.isEmpty())
        return false;
    // The hash of the bytes is part of the key, so a replaced image at the same tile gets a new
    // entry rather than the old pixmap.
    const QString key = QStringLiteral("ferra-tile/%1/%2/%3/%4/%5/%6")
                            .arg(int(core->GetMapType()))
                            .arg(core->Zoom())
                            .arg(pos.X())
                            .arg(pos.Y())
                            .arg(layer)
                            .arg(qHash(bytes));
    if (QPixmapCache::find(key, pixmap))
        return true;
    // A failed decode is not cached, so it is retried on every paint.
    if (!pixmap->loadFromData(bytes))
        return false;
    QPixmapCache::insert(key, *pixmap);
    return true;
}

bool MapGraphicItem::ZoomToFitRect(const internals::LatLngRect &rect)
{
    const int z = core->MaxZoomToFit(rect);
    // When the core finds no level of at least 1 that fits, the map is left as it is.
    if (z < 1)
        return false;
    // Lat and Lng are the north-west corner, as built from the selection in mouseMoveEvent, so
    // this is the rect's centre.
    core->SetPosition(
        internals::PointLatLng(rect.Lat() - rect.HeightLat() / 2, rect.Lng() + rect.WidthLng() / 2));
    const int target = qMin(core->MaxZoom(), z);
    // Only the whole real level is compared; any digital part is ignored.
    if (target != int(zoomReal))
        ZoomTo(target);
    return true;
}

bool MapGraphicItem::CtrlOrShiftExactly(Qt::KeyboardModifiers m)
{
    // Exactly one of Ctrl or Shift; both together, or either with another modifier, does not
    // match.
    return m == Qt::ControlModifier || m == Qt::ShiftModifier;
}

void MapGraphicItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl or Shift held down turns the drag button into a selection instead.
    if (event->button() == configuration->DragButton && core->CanDragMap() &&
        !(mods & (Qt::ControlModifier | Qt::ShiftModifier))) {
        core->SetMouseDown(core::Point(int(event->pos().x()), int(event->pos().y())));
        setCursor(Qt::SizeAllCursor);
        core->DragBegin(core->MouseDown());
        update();
    } else if (!selecting && CtrlOrShiftExactly(mods)) {
        selecting = true;
        selectedArea = internals::LatLngRect();
        update();
        // Clearing the end means a release before any move does not zoom.
        selectionEnd = internals::PointLatLng();
        selectionStart = LocalToLatLng(int(event->pos().x()), int(event->pos().y()));
    }
}

void MapGraphicItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF pos = event->pos();
    if (core->IsDragging()) {
        core::Point current(int(pos.x()), int(pos.y()));
        // When scaled, movement from the press point is divided by renderScale so the map stays
        // under the cursor. For example, a press at 100, the cursor at 250 and scale 1.5 give 100
        // + 150 / 1.5 = 200.
        if (renderScale != 1) {
            const core::Point down = core->MouseDown();
            current = core::Point(int(down.X() + (pos.x() - down.X()) / renderScale),
                                  int(down.Y() + (pos.y() - down.Y()) / renderScale));
        }
        core->SetMouseCurrent(current);
        core->DragTo(current);
    } else if (selecting && !selectionStart.IsEmpty() && CtrlOrShiftExactly(event->modifiers())) {
        selectionEnd = LocalToLatLng(int(pos.x()), int(pos.y()));
        // North is the larger latitude and west the smaller longitude, so the rect is the same
        // whichever way the mouse is dragged.
        const double north = qMax(selectionStart.Lat(), selectionEnd.Lat());
        const double west = qMin(selectionStart.Lng(), selectionEnd.Lng());
        selectedArea =
            internals::LatLngRect(north, west, std::fabs(selectionEnd.Lng() - selectionStart.Lng()),
                                  std::fabs(selectionEnd.Lat() - selectionStart.Lat()));
        update();
    }
    QGraphicsObject::mouseMoveEvent(event);
}

void MapGraphicItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Any selection gesture ends with the release, whatever its outcome.
    selecting = false;
    if (core->IsDragging()) {
        core->DragEnd();
        setCursor(Qt::ArrowCursor);
    } else if (!selectionStart.IsEmpty() && !selectionEnd.IsEmpty() && !selectedArea.IsEmpty() &&
               event->modifiers() == Qt::ShiftModifier) {
        ZoomToFitRect(selectedArea);
        selectedArea = internals::LatLngRect();
    }
}

void MapGraphicItem::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    if (core->IsDragging())
        return;
    const QPointF pos = event->pos();
    const core::Point last = core->MouseLastZoom();
    // The map is recentred only when both x and y differ from the last zoom point.
    if (last.X() != int(pos.x()) && last.Y() != int(pos.y())) {
        if (core->GetMouseWheelZoomType() == internals::MouseWheelZoomType::ViewCenter)
            core->SetPosition(LocalToLatLng(int(mapRect.width() / 2), int(mapRect.height() / 2)));
        else
            core->SetPosition(LocalToLatLng(int(pos.x()), int(pos.y())));
        core->SetMouseLastZoom(core::Point(int(pos.x()), int(pos.y())));
    }
    // This flag is set only while ZoomTo runs, so the core can tell wheel zooms from other ones.
    core->SetMouseWheelZooming(true);
    if (event->delta() > 0) {
        // Wheel zoom-in stops at the maxZoom field, which is separate from the core's maximum.
        if (ZoomLevel() < maxZoom)
            ZoomTo(ZoomTotal() + 1);
    } else if (event->delta() < 0) {
        ZoomTo(ZoomTotal() - 1);
    }
    core->SetMouseWheelZooming(false);
}

void MapGraphicItem::keyPressEvent(QKeyEvent *event)
{
    // The cross cursor shows that a press will start a selection.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
        setCursor(Qt::CrossCursor);
    // Escape clears the selection without ending a selection drag.
    if (event->key() == Qt::Key_Escape) {
        selectedArea = internals::LatLngRect();
        update();
    }
    QGraphicsObject::keyPressEvent(event);
}

void MapGraphicItem::keyReleaseEvent(QKeyEvent *event)
{
    if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        setCursor(Qt::ArrowCursor);
    QGraphicsObject::keyReleaseEvent(event);
}

} // namespace mapcontrol
