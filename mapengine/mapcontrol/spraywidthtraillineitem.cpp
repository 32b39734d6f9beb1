#include "mapengine/mapcontrol/spraywidthtraillineitem.h"

#include "mapengine/core/geodesy.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <cmath>

namespace mapcontrol {

SprayWidthTrailLineItem::SprayWidthTrailLineItem(const internals::PointLatLng &from,
                                                 const internals::PointLatLng &to, const QPen &pen,
                                                 MapGraphicItem *map, int sprayWidth)
    : SegmentLineItem(from, to, pen, map), sprayWidth(sprayWidth)
{
    setZValue(1);
    updateWPValues();
    // The map's segment layer calls FollowMap on every refresh that moved the
    // map, in place of one connection per segment to childRefreshPosition.
}

void SprayWidthTrailLineItem::FollowMap(const LocalFrame &frame)
{
    // A pan moves only the group the segment stands in; a zoom rescales it.
    if (widthZoom != frame.zoom || widthScale != frame.scale) {
        linePen.setWidth(PixelWidth());
        setPen(linePen);
        widthZoom = frame.zoom;
        widthScale = frame.scale;
    }
    RefreshLine(frame);
}

void SprayWidthTrailLineItem::updateWPValues()
{
    FollowMap(map->Frame());
}

int SprayWidthTrailLineItem::PixelWidth()
{
    const internals::PointLatLng from = ends.From();
    const double theta = geodesy::Bearing(from, ends.To());
    const double half = sprayWidth * 0.5;
    sideA = geodesy::Destination(from, theta + 90, half);
    sideB = geodesy::Destination(from, theta + 270, half);
    const core::Point a = map->LatLngToLocal(sideA);
    const core::Point b = map->LatLngToLocal(sideB);
    const double dx = a.X() - b.X();
    const double dy = a.Y() - b.Y();
    return int(std::sqrt(dx * dx + dy * dy));
}

} // namespace mapcontrol
