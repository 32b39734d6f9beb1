#pragma once

#include "mapengine/core/point.h"
#include "mapengine/internals/pointlatlng.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <QLineF>

namespace mapcontrol {

// The two ends of a trail or swath segment, with their global pixels kept for
// the zoom they were computed at: a pan then costs two additions per end
// instead of two projections.
class SegmentEnds
{
public:
    SegmentEnds(const internals::PointLatLng &from, const internals::PointLatLng &to) : from(from), to(to) {}

    const internals::PointLatLng &From() const { return from; }
    const internals::PointLatLng &To() const { return to; }
    // The segment in the map item's local pixels, as LatLngToLocal gives them.
    QLineF Local(const MapGraphicItem *map);
    // The same on the map as `frame` shows it.
    QLineF Local(const MapGraphicItem *map, const LocalFrame &frame);
    // True when the zoom changed since the last call to Local.
    bool ZoomChanged(const MapGraphicItem *map) const;

private:
    internals::PointLatLng from;
    internals::PointLatLng to;
    int zoom = -1;
    core::Point globalFrom;
    core::Point globalTo;
};

} // namespace mapcontrol
