#include "mission/routefigures.h"

#include "mapengine/internals/pureprojection.h"

#include <cmath>

namespace routefigures {

using internals::PointLatLng;

namespace {
constexpr double kMeanRadius = 6371000; // metres, as the great-circle distance uses
}

double RouteLengthMetres(const QVector<PointLatLng> &route)
{
    double metres = 0;
    for (int i = 1; i < route.size(); ++i)
        metres += internals::PureProjection::HaversineKm(route[i - 1], route[i]) * 1000;
    return metres;
}

double PolygonAreaSquareMetres(const QVector<PointLatLng> &polygon)
{
    // The area between each edge and the pole, summed round the polygon.
    const double rad = M_PI / 180;
    double sum = 0;
    const int n = polygon.size();
    for (int i = 0; i < n; ++i) {
        const PointLatLng &p = polygon[i];
        const PointLatLng &q = polygon[(i + 1) % n];
        sum += (q.Lng() - p.Lng()) * rad * (2 + std::sin(p.Lat() * rad) + std::sin(q.Lat() * rad));
    }
    return std::fabs(sum) * kMeanRadius * kMeanRadius / 2;
}

double FlightSeconds(const QVector<PointLatLng> &route, double speed, double delay)
{
    if (!(speed > 0))
        return 0;
    return RouteLengthMetres(route) / speed + route.size() * delay;
}

} // namespace routefigures
