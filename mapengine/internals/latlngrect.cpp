/*
 * Hashes a geographic rectangle on its degrees truncated to integers; rectangles differing only in
 * fractions collide.
 */
#include "mapengine/internals/latlngrect.h"

#include "mapengine/internals/rectanglehash.h"

namespace internals {

uint qHash(const LatLngRect &r, uint seed)
{
    return RectangleHash(qint32(r.Lng()), qint32(r.Lat()), qint32(r.WidthLng()), qint32(r.HeightLat())) ^
           seed;
}

} // namespace internals
