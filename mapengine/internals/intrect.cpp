/*
 * Geometry on integer pixel rectangles: growing one in place, the overlap and bounding box of two,
 * both built from edge coordinates through FromLTRB, and a hash so rectangles can key Qt hash
 * containers.
 */
#include "mapengine/internals/intrect.h"

#include "mapengine/internals/rectanglehash.h"

#include <algorithm>

namespace internals {

void IntRect::Inflate(qint32 dx, qint32 dy)
{
    x -= dx;
    y -= dy;
    width += 2 * dx;
    height += 2 * dy;
}

IntRect IntRect::Intersect(const IntRect &a, const IntRect &b)
{
    const qint32 l = std::max(a.x, b.x);
    const qint32 r = std::min(a.x + a.width, b.x + b.width);
    const qint32 t = std::max(a.y, b.y);
    const qint32 bo = std::min(a.y + a.height, b.y + b.height);
    // Touching edges still pass: a=(0,0,10,10) and b=(10,0,5,5) give l=r=10 and a zero-width
    // (10,0,0,5).
    if (r >= l && bo >= t)
        return FromLTRB(l, t, r, bo);
    return IntRect();
}

IntRect IntRect::Union(const IntRect &a, const IntRect &b)
{
    return FromLTRB(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x + a.width, b.x + b.width),
                    std::max(a.y + a.height, b.y + b.height));
}

uint qHash(const IntRect &r, uint seed)
{
    return RectangleHash(r.X(), r.Y(), r.Width(), r.Height()) ^ seed;
}

} // namespace internals
