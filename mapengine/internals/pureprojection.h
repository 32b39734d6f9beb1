#pragma once

#include "mapengine/core/intsize.h"
#include "mapengine/core/point.h"
#include "mapengine/internals/latlngrect.h"
#include "mapengine/internals/pointlatlng.h"

#include <QList>
#include <QString>

namespace internals {

// A projection from latitude/longitude and a zoom level to global pixels on a
// square tile grid, and back. The core owns one and asks it for every
// conversion, the grid bounds at each zoom and the ground resolution.
class PureProjection
{
public:
    PureProjection() = default;
    // Virtual so the core can own a projection through this base.
    virtual ~PureProjection() = default;

    virtual core::IntSize TilePixelSize() const = 0;
    virtual double EllipsoidAxis() const = 0;
    virtual double EllipsoidFlattening() const = 0;
    virtual core::Point LatLngToPixel(double lat, double lng, qint32 zoom) const = 0;
    virtual PointLatLng PixelToLatLng(qint32 x, qint32 y, qint32 zoom) const = 0;
    virtual QString TypeName() const { return "PureProjection"; }
    virtual core::Point PixelToTileXY(const core::Point &p) const;
    virtual core::Point TileXYToPixel(const core::Point &p) const;
    virtual core::IntSize MatrixMinXY(qint32 zoom) const = 0;
    virtual core::IntSize MatrixMaxXY(qint32 zoom) const = 0;
    virtual core::IntSize MatrixSizeXY(qint32 zoom) const;
    virtual core::IntSize MatrixSizePixel(qint32 zoom) const;
    virtual double GroundResolution(qint32 zoom, double lat) const;

    core::Point LatLngToPixel(const PointLatLng &p, qint32 zoom) const
    {
        return LatLngToPixel(p.Lat(), p.Lng(), zoom);
    }
    PointLatLng PixelToLatLng(const core::Point &p, qint32 zoom) const
    {
        return PixelToLatLng(p.X(), p.Y(), zoom);
    }

    static double Clip(double value, double lo, double hi);
    // The tiles covering `rect` at `zoom`, grown by `padding` tiles on every
    // side, column by column; negative indices are left out.
    QList<core::Point> AreaTileList(const LatLngRect &rect, qint32 zoom, qint32 padding) const;

protected:
    // Clip box applied to every incoming coordinate, then the tile size.
    double minLatitude = 0;
    double maxLatitude = 0;
    double minLongitude = 0;
    double maxLongitude = 0;
    core::IntSize tileSize;
};

} // namespace internals
