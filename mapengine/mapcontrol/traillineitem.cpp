/*
 * Builds a trail segment that the scene knows by the given pen, while the segment layer paints it
 * 3 pixels wide.
 */
#include "mapengine/mapcontrol/traillineitem.h"

namespace mapcontrol {

TrailLineItem::TrailLineItem(const internals::PointLatLng &from, const internals::PointLatLng &to,
                             const QPen &pen, MapGraphicItem *map)
    : SegmentLineItem(from, to, pen, map)
{
    setPen(pen);
    RefreshLine();
    QPen wide(pen);
    wide.setWidth(3);
    SetLinePen(wide);
}

} // namespace mapcontrol
