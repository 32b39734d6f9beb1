#include "mapengine/mapcontrol/spraywidthtraillineitem.h"

#include "mapengine/mapcontrol/mapgraphicitem.h"

#include <cmath>

namespace mapcontrol {

namespace {
const double kEarthRadiusKm = 6371;
const double kDegToRad = 0.017453292519943295;
const double kRadToDeg = 57.29577951308232;
} // namespace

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
    const double theta = Bearing(from.Lat(), from.Lng(), ends.To().Lat(), ends.To().Lng());
    const double half = sprayWidth * 0.5 / 1000;
    sideA = Destination(from.Lat(), from.Lng(), theta + 90, half);
    sideB = Destination(from.Lat(), from.Lng(), theta + 270, half);
    const core::Point a = map->LatLngToLocal(sideA);
    const core::Point b = map->LatLngToLocal(sideB);
    const double dx = a.X() - b.X();
    const double dy = a.Y() - b.Y();
    return int(std::sqrt(dx * dx + dy * dy));
}

double SprayWidthTrailLineItem::Bearing(double lat1, double lng1, double lat2, double lng2)
{
    const double phi1 = lat1 * kDegToRad;
    const double phi2 = lat2 * kDegToRad;
    const double dLambda = (lng2 - lng1) * kDegToRad;
    const double theta =
        std::atan2(std::sin(dLambda) * std::cos(phi2),
                   std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda));
    double degrees = theta * kRadToDeg + 360;
    // fmod instead of repeated subtraction: the same result, and bounded for any input.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

internals::PointLatLng SprayWidthTrailLineItem::Destination(double lat, double lng, double bearing,
                                                            double distanceKm)
{
    const double delta = distanceKm / kEarthRadiusKm;
    const double theta = bearing * kDegToRad;
    const double phi1 = lat * kDegToRad;
    const double lambda1 = lng * kDegToRad;
    const double phi2 =
        std::asin(std::sin(phi1) * std::cos(delta) + std::cos(theta) * std::cos(phi1) * std::sin(delta));
    const double lambda2 = lambda1 + std::atan2(std::cos(phi1) * std::sin(delta) * std::sin(theta),
                                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    return internals::PointLatLng(phi2 * kRadToDeg, lambda2 * kRadToDeg);
}

} // namespace mapcontrol
