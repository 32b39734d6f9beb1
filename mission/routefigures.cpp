/*
 * Sums great-circle legs and estimates flight time. A waiting time is added for every point in the
 * route, including the first.
 */
#include "mission/routefigures.h"

#include "mapengine/core/geodesy.h"

namespace routefigures {

double RouteLengthMetres(const QVector<internals::PointLatLng> &route)
{
    double metres = 0;
    for (int i = 1; i < route.size(); ++i)
        metres += geodesy::DistanceMetres(route[i - 1], route[i]);
    return metres;
}

double FlightSeconds(const QVector<internals::PointLatLng> &route, double speed, double delay)
{
    // Written as !(speed > 0) so that NaN returns 0 as well. For example, three points with two
    // 100 m legs at 5 m/s and a 10 s delay give 40 + 30 = 70 s.
    if (!(speed > 0))
        return 0;
    return RouteLengthMetres(route) / speed + route.size() * delay;
}

} // namespace routefigures
