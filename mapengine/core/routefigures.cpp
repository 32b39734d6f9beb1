/*
 * Adds up great-circle legs from geodesy::DistanceMetres into route lengths and times. The
 * whole-route figures walk home, the waypoints and back home; the remaining figures start at the
 * aircraft and a 1-based target, and both end with the leg back home.
 */
#include "mapengine/core/routefigures.h"

#include "mapengine/core/geodesy.h"

namespace route {

double LegTime(double metres, double speed)
{
    // A negative speed also adds no time, so a leg never counts backwards.
    return speed > 0 ? metres / speed : 0;
}

double RouteDistance(const internals::PointLatLng &home, const QVector<Waypoint> &route)
{
    const int n = route.size();
    if (n == 0)
        return 0;
    double total = geodesy::DistanceMetres(home, route.first().coord);
    for (int i = 0; i + 1 < n; ++i)
        total += geodesy::DistanceMetres(route.at(i).coord, route.at(i + 1).coord);
    return total + geodesy::DistanceMetres(route.last().coord, home);
}

double RouteTime(const internals::PointLatLng &home, const QVector<Waypoint> &route)
{
    const int n = route.size();
    if (n == 0)
        return 0;
    double total = 0;
    for (const Waypoint &wp : route)
        total += wp.hoverTime;
    for (int i = 0; i + 1 < n; ++i)
        total +=
            LegTime(geodesy::DistanceMetres(route.at(i).coord, route.at(i + 1).coord), route.at(i + 1).speed);
    total += LegTime(geodesy::DistanceMetres(route.last().coord, home), route.last().speed);
    // With one waypoint 100 m from home at 5 m/s hovering 30 s, the loop above adds nothing and
    // the result is 30 + 20 + 20 = 70 s.
    total += LegTime(geodesy::DistanceMetres(home, route.first().coord), route.first().speed);
    return total;
}

double RemainingDistance(const internals::PointLatLng &home, const QVector<Waypoint> &route, int target,
                         const internals::PointLatLng &aircraft)
{
    const int n = route.size();
    if (target < 1 || target > n)
        return 0;
    // Target 1 means the aircraft is still heading for the first waypoint; target n leaves only
    // the last waypoint and the leg home, as the loop then runs zero times.
    double total = geodesy::DistanceMetres(aircraft, route.at(target - 1).coord);
    for (int i = target; i < n; ++i)
        total += geodesy::DistanceMetres(route.at(i - 1).coord, route.at(i).coord);
    return total + geodesy::DistanceMetres(route.last().coord, home);
}

double RemainingTime(const internals::PointLatLng &home, const QVector<Waypoint> &route, int target,
                     const internals::PointLatLng &aircraft)
{
    const int n = route.size();
    if (target < 1 || target > n)
        return 0;
    const Waypoint &next = route.at(target - 1);
    // Unlike RouteTime, hover counts only for the target and the waypoints after it.
    double total = LegTime(geodesy::DistanceMetres(aircraft, next.coord), next.speed) + next.hoverTime;
    for (int i = target; i < n; ++i) {
        total +=
            LegTime(geodesy::DistanceMetres(route.at(i - 1).coord, route.at(i).coord), route.at(i).speed) +
            route.at(i).hoverTime;
    }
    return total + LegTime(geodesy::DistanceMetres(route.last().coord, home), route.last().speed);
}

} // namespace route
