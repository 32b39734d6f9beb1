#pragma once

#include "mapengine/internals/pointlatlng.h"

#include <QVector>

// Figures of a route and its field on the earth taken as a sphere of mean
// radius: good to a few parts in a thousand, plenty for a field.
namespace routefigures {

// The length of the route, leg by leg along great circles, in metres.
double RouteLengthMetres(const QVector<internals::PointLatLng> &route);

// The area enclosed by the polygon (either vertex order), in square metres.
double PolygonAreaSquareMetres(const QVector<internals::PointLatLng> &polygon);

// Time to fly the route at `speed` m/s, waiting `delay` seconds at every
// waypoint; 0 for a speed that is not positive.
double FlightSeconds(const QVector<internals::PointLatLng> &route, double speed, double delay);

} // namespace routefigures
