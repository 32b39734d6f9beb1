#pragma once

#include "mapengine/internals/latlngspan.h"

#include <QMetaType>
#include <QString>

namespace internals {

// A geographic point in degrees. A default point is "not set" (empty).
class PointLatLng
{
public:
    PointLatLng() = default;
    PointLatLng(double lat, double lng) : lat(lat), lng(lng), empty(false) {}

    double Lat() const { return lat; }
    double Lng() const { return lng; }
    void SetLat(double value)
    {
        lat = value;
        empty = false;
    }
    void SetLng(double value)
    {
        lng = value;
        empty = false;
    }
    bool IsEmpty() const { return empty; }
    QString ToString() const;

    // Equality ignores the empty flag.
    bool operator==(const PointLatLng &o) const { return lat == o.lat && lng == o.lng; }
    bool operator!=(const PointLatLng &o) const { return !(*this == o); }
    // Moving by a span goes south-east with +, north-west with -.
    PointLatLng operator+(const LatLngSpan &s) const
    {
        return PointLatLng(lat - s.HeightLat(), lng + s.WidthLng());
    }
    PointLatLng operator-(const LatLngSpan &s) const
    {
        return PointLatLng(lat + s.HeightLat(), lng - s.WidthLng());
    }

private:
    double lat = 0;
    double lng = 0;
    bool empty = true;
};

} // namespace internals

Q_DECLARE_METATYPE(internals::PointLatLng)
