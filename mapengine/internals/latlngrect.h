/*
 * A geographic rectangle held as its north-west corner plus its extent in degrees; latitude falls
 * southwards, so the south-east corner is lat minus height and lng plus width. Only the default
 * constructor leaves it empty.
 */
#pragma once

#include "mapengine/internals/latlngspan.h"
#include "mapengine/internals/pointlatlng.h"

namespace internals {

// A geographic rectangle given by its north-west corner and its extent. An
// empty rectangle is a selection that was never made.
class LatLngRect
{
public:
    LatLngRect() = default;
    LatLngRect(double lat, double lng, double widthLng, double heightLat)
        : lng(lng), lat(lat), widthLng(widthLng), heightLat(heightLat), empty(false)
    {
    }
    LatLngRect(const PointLatLng &topLeft, const LatLngSpan &size)
        : LatLngRect(topLeft.Lat(), topLeft.Lng(), size.WidthLng(), size.HeightLat())
    {
    }
    static LatLngRect FromLTRB(double leftLng, double topLat, double rightLng, double bottomLat)
    {
        // Left 10, top 50, right 20, bottom 40 give corner (50, 10), width 10, height 10.
        return LatLngRect(topLat, leftLng, rightLng - leftLng, topLat - bottomLat);
    }

    double Lat() const { return lat; }
    double Lng() const { return lng; }
    double WidthLng() const { return widthLng; }
    double HeightLat() const { return heightLat; }
    bool IsEmpty() const { return empty; }
    PointLatLng LocationTopLeft() const { return PointLatLng(lat, lng); }
    PointLatLng LocationRightBottom() const { return PointLatLng(lat - heightLat, lng + widthLng); }
    // The span is built height first, the order LatLngSpan takes.
    LatLngSpan Size() const { return LatLngSpan(heightLat, widthLng); }

    bool operator==(const LatLngRect &o) const
    {
        // Only the four numbers are compared, so a default rectangle equals LatLngRect(0, 0, 0, 0)
        // though only the first is empty.
        return lng == o.lng && lat == o.lat && widthLng == o.widthLng && heightLat == o.heightLat;
    }
    bool operator!=(const LatLngRect &o) const { return !(*this == o); }

private:
    double lng = 0;
    double lat = 0;
    double widthLng = 0;
    double heightLat = 0;
    bool empty = true;
};

uint qHash(const LatLngRect &r, uint seed = 0);

} // namespace internals
