#pragma once

#include "mapengine/internals/pointlatlng.h"

#include <QVector>

// The figures of a planned route: its length and flight time from home over
// the waypoints and back, and what remains of both while the aircraft flies
// it. Plain functions, so the map widget, the planner and the tools compute
// them alike.
namespace route {

struct Waypoint
{
    internals::PointLatLng coord;
    double speed = 0;  // m/s towards this waypoint; 0 adds no time
    int hoverTime = 0; // seconds spent at the waypoint
};

// Home to the first waypoint, through all of them, and back home, in metres.
// An empty route has no length.
double RouteDistance(const internals::PointLatLng &home, const QVector<Waypoint> &route);
// The same path in seconds, each leg flown at its destination's speed (the
// leg home at the last waypoint's), plus every hover time.
double RouteTime(const internals::PointLatLng &home, const QVector<Waypoint> &route);

// From `aircraft` to the target waypoint (numbered from 1), on through the
// rest and back home. 0 when `target` is not a waypoint of the route.
double RemainingDistance(const internals::PointLatLng &home, const QVector<Waypoint> &route, int target,
                         const internals::PointLatLng &aircraft);
double RemainingTime(const internals::PointLatLng &home, const QVector<Waypoint> &route, int target,
                     const internals::PointLatLng &aircraft);

// Seconds for a leg of `metres` at `speed`; a waypoint with no speed would make
// the time infinite, so its leg adds none.
double LegTime(double metres, double speed);

} // namespace route
