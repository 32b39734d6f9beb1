#pragma once

#include "mapengine/core/geodesy.h"
#include "mapengine/internals/pureprojection.h"

namespace projections {

// Spherical Mercator on 256-pixel tiles: the one projection of every map type.
class MercatorProjection : public internals::PureProjection
{
public:
    MercatorProjection();

    core::IntSize TilePixelSize() const override { return tileSize; }
    // The same sphere the station measures on (see geodesy).
    double EllipsoidAxis() const override { return geodesy::kEarthRadiusMetres; }
    double EllipsoidFlattening() const override { return 1.0 / 298.257223563; }
    core::Point LatLngToPixel(double lat, double lng, qint32 zoom) const override;
    internals::PointLatLng PixelToLatLng(qint32 x, qint32 y, qint32 zoom) const override;
    QString TypeName() const override { return "MercatorProjection"; }
    core::IntSize MatrixMinXY(qint32 zoom) const override;
    core::IntSize MatrixMaxXY(qint32 zoom) const override;

    using internals::PureProjection::LatLngToPixel;
    using internals::PureProjection::PixelToLatLng;
};

} // namespace projections
