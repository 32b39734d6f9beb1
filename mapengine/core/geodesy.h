#pragma once

#include "mapengine/internals/pointlatlng.h"

#include <QVector>

// Distances, bearings and areas on the Earth, taken as a sphere. Every map
// item, the route figures, the area planner and the simulated aircraft measure
// with these, so the station, its tools and the simulator agree to the metre.
namespace geodesy {

// The WGS-84 equatorial radius. The map's Mercator projection scales its
// pixels with this same radius and the aircraft's GPS reports on that ellipsoid,
// so a distance measured here agrees with the map's metres per pixel and with
// the simulator's positions. (A mean radius of 6371 km would be nearer the
// truth away from the equator, but would leave the station and its own map
// disagreeing by 0.1 %.)
constexpr double kEarthRadiusMetres = 6378137.0;

// Great-circle distance in metres (haversine).
double DistanceMetres(const internals::PointLatLng &a, const internals::PointLatLng &b);

// Length in metres of the path through `points` in order, leg by leg along
// great circles; 0 for fewer than two points.
double PathLengthMetres(const QVector<internals::PointLatLng> &points);

// Initial great-circle bearing from `from` towards `to`, degrees clockwise from
// north in [0, 360).
double Bearing(const internals::PointLatLng &from, const internals::PointLatLng &to);

// The point `metres` away from `from` along the great circle that leaves it at
// `bearing` degrees.
internals::PointLatLng Destination(const internals::PointLatLng &from, double bearing, double metres);

// Area in square metres enclosed by the polygon of `vertices` (closed
// implicitly, either winding). Exact for edges along meridians and parallels,
// and within a fraction of a per mille for fields of a few kilometres. Fewer
// than three vertices enclose nothing.
double AreaSquareMetres(const QVector<internals::PointLatLng> &vertices);

// The flat local frame around `origin` (north and east in metres), for
// distances of a few kilometres: what a flight controller integrates its
// position in.
internals::PointLatLng FromLocalMetres(const internals::PointLatLng &origin, double north, double east);
void ToLocalMetres(const internals::PointLatLng &origin, const internals::PointLatLng &point, double *north,
                   double *east);

} // namespace geodesy
