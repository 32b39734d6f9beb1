/*
 * Draws the home marker at a fixed coordinate as a child of the map, re-placed each time the map
 * emits childRefreshPosition. It can also draw a circle whose radius is safeArea divided by the
 * ground resolution at the current zoom and home's latitude. The circle is green when safe and red
 * otherwise.
 */
#include "mapengine/mapcontrol/homeitem.h"

#include "mapengine/internals/core.h"
#include "mapengine/internals/pureprojection.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <QPainter>

namespace mapcontrol {

HomeItem::HomeItem(MapGraphicItem *map, GeoMapWidget *widget) : map(map), widget(widget)
{
    picture.load(":/markers/images/home3.png");
    // The marker keeps its size and stays upright however the map is scaled or rotated.
    setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    // Placed at the map's current position at first; RefreshPos later uses coord.
    localPosition = map->LatLngToLocal(map->Core()->CurrentPosition());
    setPos(localPosition.X(), localPosition.Y());
    setParentItem(map);
    // A z of -1 draws the marker beneath its sibling items.
    setZValue(-1);
    connect(map, &MapGraphicItem::childRefreshPosition, this, &HomeItem::RefreshPos);
}

void HomeItem::RefreshPos()
{
    // Called before the move because the bounding rect depends on localSafeArea, which changes
    // below.
    prepareGeometryChange();
    localPosition = map->LatLngToLocal(coord);
    setPos(localPosition.X(), localPosition.Y());
    if (showSafeArea) {
        const double resolution =
            map->Core()->Projection()->GroundResolution(int(map->ZoomTotal()), coord.Lat());
        localSafeArea = resolution > 0 ? int(safeArea / resolution) : 0;
    }
}

void HomeItem::SetShowSafeArea(bool value)
{
    prepareGeometryChange();
    showSafeArea = value;
    RefreshPos();
}

void HomeItem::SetSafe(bool value)
{
    safe = value;
    update();
}

QRectF HomeItem::boundingRect() const
{
    // The rect covers the circle only when it is wider than the picture; otherwise it covers the
    // picture.
    if (showSafeArea && localSafeArea > picture.width() / 2) {
        const int r = localSafeArea;
        return QRectF(-r, -r, 2 * r, 2 * r);
    }
    return QRectF(-picture.width() / 2, -picture.height() / 2, picture.width(), picture.height());
}

void HomeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->drawPixmap(-picture.width() / 2, -picture.height() / 2, picture);
    if (showSafeArea) {
        painter->setPen(safe ? Qt::green : Qt::red);
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(QPointF(0, 0), localSafeArea, localSafeArea);
    }
}

} // namespace mapcontrol
