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
    if (ZoomChanged(map)) {
        zoom = map->ZoomLevel();
        const internals::PureProjection *projection = map->Core()->Projection();
        globalFrom = projection->LatLngToPixel(from, zoom);
        globalTo = projection->LatLngToPixel(to, zoom);
    }
    const core::Point a = map->GlobalToLocal(globalFrom);
    const core::Point b = map->GlobalToLocal(globalTo);
    return QLineF(a.X(), a.Y(), b.X(), b.Y());
}

} // namespace mapcontrol
