/*
 * The extent of a geographic rectangle as a pair of degree values, added and subtracted member by
 * member; LatLngRect takes its width and height from it.
 */
#pragma once

namespace internals {

// The extent of a geographic rectangle, in degrees.
class LatLngSpan
{
public:
    LatLngSpan() = default;
    // Height comes first, the reverse of LatLngRect's width-then-height order.
    LatLngSpan(double heightLat, double widthLng) : heightLat(heightLat), widthLng(widthLng) {}

    double HeightLat() const { return heightLat; }
    double WidthLng() const { return widthLng; }

    LatLngSpan operator+(const LatLngSpan &o) const
    {
        return LatLngSpan(heightLat + o.heightLat, widthLng + o.widthLng);
    }
    LatLngSpan operator-(const LatLngSpan &o) const
    {
        return LatLngSpan(heightLat - o.heightLat, widthLng - o.widthLng);
    }
    bool operator==(const LatLngSpan &o) const { return heightLat == o.heightLat && widthLng == o.widthLng; }
    bool operator!=(const LatLngSpan &o) const { return !(*this == o); }

private:
    double heightLat = 0;
    double widthLng = 0;
};

} // namespace internals
