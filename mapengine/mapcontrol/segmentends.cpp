/*
 * Turns a segment's two coordinates into local map pixels, projecting them to global pixels only
 * when the frame's zoom differs from the cached one.
 */
#include "mapengine/mapcontrol/segmentends.h"

#include "mapengine/internals/core.h"
#include "mapengine/internals/pureprojection.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"

namespace mapcontrol {

bool SegmentEnds::ZoomChanged(const MapGraphicItem *map) const
{
    return zoom != map->ZoomLevel();
}

QLineF SegmentEnds::Local(const MapGraphicItem *map)
{
    return Local(map, map->Frame());
}

QLineF SegmentEnds::Local(const MapGraphicItem *map, const LocalFrame &frame)
{
    // zoom starts at -1, so the first call always projects.
    if (zoom != frame.zoom) {
        zoom = frame.zoom;
        const internals::PureProjection *projection = map->Core()->Projection();
        globalFrom = projection->LatLngToPixel(from, zoom);
        globalTo = projection->LatLngToPixel(to, zoom);
    }
    const core::Point a = MapGraphicItem::GlobalToLocal(frame, globalFrom);
    const core::Point b = MapGraphicItem::GlobalToLocal(frame, globalTo);
    return QLineF(a.X(), a.Y(), b.X(), b.Y());
}

} // namespace mapcontrol
