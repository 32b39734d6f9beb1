#include "mapengine/internals/pureprojection.h"

#include "mapengine/core/maplog.h"

#include <algorithm>
#include <cmath>

namespace internals {

core::Point PureProjection::PixelToTileXY(const core::Point &p) const
{
    const core::IntSize t = TilePixelSize();
    return core::Point(p.X() / t.Width(), p.Y() / t.Height());
}

core::Point PureProjection::TileXYToPixel(const core::Point &p) const
{
    const core::IntSize t = TilePixelSize();
    return core::Point(p.X() * t.Width(), p.Y() * t.Height());
}

core::IntSize PureProjection::MatrixSizeXY(qint32 zoom) const
{
    const core::IntSize lo = MatrixMinXY(zoom);
    const core::IntSize hi = MatrixMaxXY(zoom);
    return core::IntSize(hi.Width() - lo.Width() + 1, hi.Height() - lo.Height() + 1);
}

core::IntSize PureProjection::MatrixSizePixel(qint32 zoom) const
{
    const core::IntSize s = MatrixSizeXY(zoom);
    const core::IntSize t = TilePixelSize();
    return core::IntSize(s.Width() * t.Width(), s.Height() * t.Height());
}

double PureProjection::GroundResolution(qint32 zoom, double lat) const
{
    return std::cos(lat * M_PI / 180) * 2 * M_PI * EllipsoidAxis() / MatrixSizePixel(zoom).Width();
}

double PureProjection::Clip(double value, double lo, double hi)
{
    return std::min(std::max(value, lo), hi);
}

QList<core::Point> PureProjection::AreaTileList(const LatLngRect &rect, qint32 zoom, qint32 padding) const
{
    QList<core::Point> ret;
    const core::Point tl = PixelToTileXY(LatLngToPixel(rect.Lat(), rect.Lng(), zoom));
    const core::Point br =
        PixelToTileXY(LatLngToPixel(rect.Lat() - rect.HeightLat(), rect.Lng() + rect.WidthLng(), zoom));
    for (qint32 x = tl.X() - padding; x <= br.X() + padding; ++x) {
        for (qint32 y = tl.Y() - padding; y <= br.Y() + padding; ++y) {
            const core::Point p(x, y);
            if (p.X() >= 0 && p.Y() >= 0 && !ret.contains(p)) {
                ret.append(p);
                qCDebug(lcMap) << "ret =" << ret.count();
            }
        }
    }
    return ret;
}

} // namespace internals
