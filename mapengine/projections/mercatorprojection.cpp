/*
 * Implements spherical Mercator between latitude/longitude and global pixels at a zoom. Inputs are
 * clamped to the limits set in the constructor and to the pixel matrix size the base class gives
 * for that zoom.
 */
#include "mapengine/projections/mercatorprojection.h"

#include <cmath>

namespace projections {

MercatorProjection::MercatorProjection()
{
    // The usual Web Mercator latitude limit, at which the projected world is square.
    minLatitude = -85.05112878;
    maxLatitude = 85.05112878;
    // Longitudes are held 3 degrees short of the antimeridian.
    minLongitude = -177;
    maxLongitude = 177;
    tileSize = core::IntSize(256, 256);
}

core::Point MercatorProjection::LatLngToPixel(double lat, double lng, qint32 zoom) const
{
    lat = Clip(lat, minLatitude, maxLatitude);
    lng = Clip(lng, minLongitude, maxLongitude);
    const double s = std::sin(lat * M_PI / 180);
    const double nx = (lng + 180) / 360;
    const double ny = 0.5 - std::log((1 + s) / (1 - s)) / (4 * M_PI);
    const core::IntSize size = MatrixSizePixel(zoom);
    const double w = size.Width();
    const double h = size.Height();
    // Adding 0.5 rounds to the nearest pixel, and the result is kept inside the matrix. For
    // example, lat 0 and lng 0 on a 512-pixel matrix give 256.5, which becomes 256.
    return core::Point(qint32(Clip(nx * w + 0.5, 0, w - 1)), qint32(Clip(ny * h + 0.5, 0, h - 1)));
}

internals::PointLatLng MercatorProjection::PixelToLatLng(qint32 x, qint32 y, qint32 zoom) const
{
    const core::IntSize size = MatrixSizePixel(zoom);
    const double w = size.Width();
    const double h = size.Height();
    const double xc = Clip(x, 0, w - 1);
    const double yc = Clip(y, 0, h - 1);
    const double xx = xc / w - 0.5;
    const double yy = 0.5 - yc / h;
    const double lat = 90 - 360 * std::atan(std::exp(-yy * 2 * M_PI)) / M_PI;
    // The way back does not re-apply the ±177 limit: x = 0 gives −180.
    const double lng = 360 * xx;
    return internals::PointLatLng(lat, lng);
}

core::IntSize MercatorProjection::MatrixMinXY(qint32) const
{
    return core::IntSize(0, 0);
}

core::IntSize MercatorProjection::MatrixMaxXY(qint32 zoom) const
{
    // Beyond zoom 30 the tile count no longer fits in 32 bits.
    const qint32 max = qint32((1u << qBound(0, zoom, 30)) - 1);
    return core::IntSize(max, max);
}

} // namespace projections
