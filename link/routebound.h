#pragma once

#include <QByteArray>
#include <QtGlobal>

// The route announcement that opens a waypoint upload (message 0x81, 3 bytes):
// two flags, always 1 from the station, and the number of waypoints to follow.
class RouteBound
{
public:
    quint8 flag1 = 1;
    quint8 flag2 = 1;
    quint8 count = 0;

    QByteArray payload() const
    {
        const char bytes[3] = {char(flag1), char(flag2), char(count)};
        return QByteArray(bytes, 3);
    }
};
