/*
 * Spherical-earth geodesy on latitude/longitude points in degrees: great-circle distance, path
 * length, initial bearing, the point reached along a bearing, polygon area, and a flat north/east
 * frame around an origin. Each function converts to radians, works on a sphere of radius
 * kEarthRadiusMetres and converts back. The functions share no state and need no order of calls.
 */
#include "mapengine/core/geodesy.h"

#include <cmath>

namespace geodesy {

namespace {
constexpr double kDegToRad = M_PI / 180;
constexpr double kRadToDeg = 180 / M_PI;
} // namespace

double DistanceMetres(const internals::PointLatLng &a, const internals::PointLatLng &b)
{
    const double phi1 = a.Lat() * kDegToRad;
    const double phi2 = b.Lat() * kDegToRad;
    const double dPhi = phi2 - phi1;
    const double dLambda = (b.Lng() - a.Lng()) * kDegToRad;
    const double h = std::pow(std::sin(dPhi / 2), 2) +
                     std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dLambda / 2), 2);
    // Haversine: atan2 of sqrt(h) and sqrt(1-h) gives the central angle and stays defined as h
    // nears 1 for near-antipodal points. Two points one degree of latitude apart give h =
    // sin²(0.5°) ≈ 7.6e-5 and an angle of 0.01745 rad, which is then scaled by the radius.
    return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * kEarthRadiusMetres;
}

double PathLengthMetres(const QVector<internals::PointLatLng> &points)
{
    double metres = 0;
    // Starting at 1 sums each leg once; an empty or one-point path gives 0.
    for (int i = 1; i < points.size(); ++i)
        metres += DistanceMetres(points.at(i - 1), points.at(i));
    return metres;
}

// Returns the initial great-circle bearing, clockwise from north. Going due east along the equator
// gives atan2(sin dLambda, 0) = 90 degrees.
double Bearing(const internals::PointLatLng &from, const internals::PointLatLng &to)
{
    const double phi1 = from.Lat() * kDegToRad;
    const double phi2 = to.Lat() * kDegToRad;
    const double dLambda = (to.Lng() - from.Lng()) * kDegToRad;
    const double theta =
        std::atan2(std::sin(dLambda) * std::cos(phi2),
                   std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda));
    // fmod instead of repeated subtraction: bounded for any input.
    double degrees = std::fmod(theta * kRadToDeg + 360, 360.0);
    // fmod keeps the sign of its argument, so this brings any negative remainder into the range 0
    // to 360.
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

internals::PointLatLng Destination(const internals::PointLatLng &from, double bearing, double metres)
{
    // Angular distance along the great circle, in radians.
    const double delta = metres / kEarthRadiusMetres;
    const double theta = bearing * kDegToRad;
    const double phi1 = from.Lat() * kDegToRad;
    const double lambda1 = from.Lng() * kDegToRad;
    const double phi2 =
        std::asin(std::sin(phi1) * std::cos(delta) + std::cos(theta) * std::cos(phi1) * std::sin(delta));
    const double lambda2 = lambda1 + std::atan2(std::cos(phi1) * std::sin(delta) * std::sin(theta),
                                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    return internals::PointLatLng(phi2 * kRadToDeg, lambda2 * kRadToDeg);
}

double AreaSquareMetres(const QVector<internals::PointLatLng> &vertices)
{
    const int n = vertices.size();
    // Fewer than three vertices enclose no area.
    if (n < 3)
        return 0;
    // The line integral of the spherical area element around the ring:
    // each vertex weighs the longitude span of its two neighbours by the sine
    // of its latitude. Longitude spans are taken the short way round, so a
    // field across the antimeridian measures as it should.
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const internals::PointLatLng &prev = vertices.at((i + n - 1) % n);
        const internals::PointLatLng &next = vertices.at((i + 1) % n);
        double span = std::remainder(next.Lng() - prev.Lng(), 360.0);
        sum += span * kDegToRad * std::sin(vertices.at(i).Lat() * kDegToRad);
    }
    // fabs makes clockwise and counter-clockwise rings measure the same; the sum is twice the area
    // on the unit sphere.
    return std::fabs(sum) * kEarthRadiusMetres * kEarthRadiusMetres / 2;
}

internals::PointLatLng FromLocalMetres(const internals::PointLatLng &origin, double north, double east)
{
    // Equirectangular approximation: an east offset is stretched by 1/cos(latitude of the origin),
    // which holds only near the origin.
    const double cosLat = std::cos(origin.Lat() * M_PI / 180.0);
    return internals::PointLatLng(origin.Lat() + north / kEarthRadiusMetres * 180.0 / M_PI,
                                  origin.Lng() + east / (kEarthRadiusMetres * cosLat) * 180.0 / M_PI);
}

// Inverse of FromLocalMetres with the same origin cosine, so converting a point out and back
// returns it up to rounding.
void ToLocalMetres(const internals::PointLatLng &origin, const internals::PointLatLng &point, double *north,
                   double *east)
{
    const double cosLat = std::cos(origin.Lat() * M_PI / 180.0);
    *north = (point.Lat() - origin.Lat()) * M_PI / 180.0 * kEarthRadiusMetres;
    *east = (point.Lng() - origin.Lng()) * M_PI / 180.0 * kEarthRadiusMetres * cosLat;
}

} // namespace geodesy
