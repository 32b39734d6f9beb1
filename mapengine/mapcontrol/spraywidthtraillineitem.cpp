#include "mapengine/mapcontrol/spraywidthtraillineitem.h"

#include "mapengine/core/geodesy.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <cmath>

namespace mapcontrol {

namespace {
// One end of the width probe: half the spray width from `from`, square to the
// segment on the side `turn` degrees from its bearing.
internals::PointLatLng ProbeSide(const internals::PointLatLng &from, const internals::PointLatLng &to,
                                 int sprayWidth, double turn)
{
    return geodesy::Destination(from, geodesy::Bearing(from, to) + turn, sprayWidth * 0.5);
}
} // namespace

SprayWidthTrailLineItem::SprayWidthTrailLineItem(const internals::PointLatLng &from,
                                                 const internals::PointLatLng &to, const QPen &pen,
                                                 MapGraphicItem *map, int sprayWidth)
    : SegmentLineItem(from, to, pen, map), sprayWidth(sprayWidth),
      probe(ProbeSide(from, to, sprayWidth, 90), ProbeSide(from, to, sprayWidth, 270))
{
    setZValue(1);
    map->Segments()->Follow(this);
    updateWPValues();
    // The map's segment layer calls FollowMap on every refresh that moved the
    // map, in place of one connection per segment to childRefreshPosition.
}

void SprayWidthTrailLineItem::FollowMap(const LocalFrame &frame)
{
    // A pan moves only the group the segment stands in; a zoom rescales it.
    if (widthZoom != frame.zoom || widthScale != frame.scale) {
        const int width = PixelWidth(frame);
        // Telling the scene of a new pen costs as much as a new line: only
        // when the width really changed.
        if (width != linePen.width() || !penSet) {
            SetLinePen(map->Segments()->SharedPen(linePen, width));
            setPen(linePen);
            penSet = true;
        }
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
    return PixelWidth(map->Frame());
}

int SprayWidthTrailLineItem::PixelWidth(const LocalFrame &frame)
{
    // The probe's ends as LatLngToLocal places them, from their pixels kept for
    // this zoom level.
    const QLineF across = probe.Local(map, frame);
    const double dx = across.dx();
    const double dy = across.dy();
    return int(std::sqrt(dx * dx + dy * dy));
}

} // namespace mapcontrol
