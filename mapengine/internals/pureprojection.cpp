/*
 * Implements the grid arithmetic every projection shares, on top of the pixel conversions each
 * subclass supplies. Pixel and tile indices differ only by the tile size. Grid sizes come from the
 * subclass's minimum and maximum tile indices. Ground resolution divides the ellipsoid's
 * circumference at a latitude by the world's width in pixels. AreaTileList chains LatLngToPixel
 * and PixelToTileXY on two corners of a rectangle and lists every tile between them.
 */
#include "mapengine/internals/pureprojection.h"

#include <algorithm>
#include <cmath>

namespace internals {

core::Point PureProjection::PixelToTileXY(const core::Point &p) const
{
    const core::IntSize t = TilePixelSize();
    // Integer division truncates, so a pixel maps to the tile holding it: pixel (600, 300) with
    // 256-pixel tiles gives tile (2, 1).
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
    // Both bounds are inclusive, hence the + 1: indices 0 to 3 are 4 tiles.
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
    // The world's width in pixels, in double: in int it overflows from zoom 23.
    const double worldWidth = double(MatrixSizeXY(zoom).Width()) * TilePixelSize().Width();
    // Circumference at this latitude over the world's pixel width: at the equator cos is 1, so the
    // result is 2π times the axis divided by the width.
    return std::cos(lat * M_PI / 180) * 2 * M_PI * EllipsoidAxis() / worldWidth;
}

double PureProjection::Clip(double value, double lo, double hi)
{
    // Raising to lo first and then capping at hi means hi wins if lo > hi.
    return std::min(std::max(value, lo), hi);
}

QList<core::Point> PureProjection::AreaTileList(const LatLngRect &rect, qint32 zoom, qint32 padding) const
{
    QList<core::Point> ret;
    // rect.Lat() and rect.Lng() are the north-west corner; the south-east corner below subtracts
    // the height and adds the width.
    const core::Point tl = PixelToTileXY(LatLngToPixel(rect.Lat(), rect.Lng(), zoom));
    const core::Point br =
        PixelToTileXY(LatLngToPixel(rect.Lat() - rect.HeightLat(), rect.Lng() + rect.WidthLng(), zoom));
    // Each (x, y) of the two loops is new, so the list needs no duplicate
    // check: building it stays linear in the number of tiles.
    const qint64 columns = qMax<qint64>(0, qint64(br.X()) - tl.X() + 2 * padding + 1);
    const qint64 rows = qMax<qint64>(0, qint64(br.Y()) - tl.Y() + 2 * padding + 1);
    // Columns and rows are counted in 64 bits so their product cannot overflow, and the
    // reservation is capped at 1 << 20 entries so a huge area does not reserve that much up front.
    // The loops still append every tile. The count includes indices below zero that the loops
    // skip, so it can exceed the final size.
    ret.reserve(int(qMin<qint64>(columns * rows, 1 << 20)));
    // Only the lower ends are clamped at 0; the upper ends br + padding are used as they are.
    for (qint32 x = qMax(0, tl.X() - padding); x <= br.X() + padding; ++x) {
        for (qint32 y = qMax(0, tl.Y() - padding); y <= br.Y() + padding; ++y)
            ret.append(core::Point(x, y));
    }
    return ret;
}

} // namespace internals
