/*
 * Formats a point as text, with latitude and longitude each to seven decimals.
 */
#include "mapengine/internals/pointlatlng.h"

namespace internals {

QString PointLatLng::ToString() const
{
    return QString("{Lat=%1, Lng=%2}").arg(lat, 0, 'f', 7).arg(lng, 0, 'f', 7);
}

} // namespace internals
