#include "waypointbound.h"

#include "link/linklog.h"

#include <QDataStream>

#include <cmath>
#include <limits>

namespace {

// Truncates toward zero and holds the result within T's range. Wrapping would
// turn 30 m/s into 4.4 m/s on the wire; a held value is at least on the safe
// side of the operator's intent, and the warning says it was changed.
template <class T> T saturated(double value, const char *field)
{
    constexpr double lo = double(std::numeric_limits<T>::min());
    constexpr double hi = double(std::numeric_limits<T>::max());
    if (std::isnan(value)) {
        qCWarning(lcLink).nospace() << field << " is not a number; sent as 0";
        return T(0);
    }
    const double t = std::trunc(value);
    if (t > hi) {
        qCWarning(lcLink).nospace() << field << " " << value << " does not fit its field; sent as " << hi;
        return std::numeric_limits<T>::max();
    }
    if (t < lo) {
        qCWarning(lcLink).nospace() << field << " " << value << " does not fit its field; sent as " << lo;
        return std::numeric_limits<T>::min();
    }
    return T(t);
}

} // namespace

qint32 WayPointBound::encodeCoordinate(double degrees, const char *field)
{
    // The product is taken in extended precision so the truncation applies to
    // the coordinate's exact binary value: 118.7645218 is stored a hair below
    // its decimal form and is sent as 1187645217, not rounded up first.
    const long double units = static_cast<long double>(degrees) * 10000000.0L;
    if (std::isnan(degrees) || units >= 2147483648.0L || units <= -2147483649.0L)
        return saturated<qint32>(double(units), field);
    return qint32(std::trunc(units));
}

WayPointBound WayPointBound::fromTableRow(double number, double attribute, double lon, double lat, double alt,
                                          double velocity, double head, double delay, int waypointCount)
{
    WayPointBound wp;
    wp.WP_No = saturated<quint8>(number, "WP_No");
    wp.WP_ID = saturated<quint8>(attribute, "WP_ID");
    wp.WP_Lon = encodeCoordinate(lon, "WP_Lon");
    wp.WP_Lat = encodeCoordinate(lat, "WP_Lat");
    wp.WP_Alt = saturated<qint16>(alt * 10.0, "WP_Alt");
    wp.WP_V = saturated<quint8>(velocity * 10.0, "WP_V");
    wp.WP_Head = saturated<quint8>(std::trunc(head) / 2, "WP_Head"); // 359 -> 179
    wp.WP_Delay = saturated<quint16>(delay, "WP_Delay");
    wp.WP2 = std::trunc(number) == waypointCount ? 0 : saturated<quint8>(std::trunc(number) + 1, "WP2");
    return wp;
}

QByteArray WayPointBound::payload() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << WP_No << WP_ID << WP_Lon << WP_Lat << WP_Alt << WP_V << WP_Head << WP_Delay << Task_Shutter
        << Task_Pitch << Task_Azimuth << Task_Device << WP2;
    return bytes;
}

QByteArray WayPointBound::uploadPayload() const
{
    QByteArray bytes = payload();
    bytes.replace(16, 6, QByteArray(6, '\0'));
    return bytes;
}

bool WayPointBound::fromPayload(const QByteArray &bytes, WayPointBound *out)
{
    if (bytes.size() < kSize)
        return false;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    WayPointBound wp;
    in >> wp.WP_No >> wp.WP_ID >> wp.WP_Lon >> wp.WP_Lat >> wp.WP_Alt >> wp.WP_V >> wp.WP_Head >>
        wp.WP_Delay >> wp.Task_Shutter >> wp.Task_Pitch >> wp.Task_Azimuth >> wp.Task_Device >> wp.WP2;
    *out = wp;
    return true;
}
