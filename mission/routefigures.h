#pragma once

#include "mapengine/internals/pointlatlng.h"

#include <QVector>

// Figures of a planned route and its field, measured on the station's sphere
// (see geodesy), as ferra-plan reports them.
namespace routefigures {

// The length of the route, leg by leg along great circles, in metres.
double RouteLengthMetres(const QVector<internals::PointLatLng> &route);

// Time to fly the route at `speed` m/s, waiting `delay` seconds at every
// waypoint; 0 for a speed that is not positive.
double FlightSeconds(const QVector<internals::PointLatLng> &route, double speed, double delay);

} // namespace routefigures
