#pragma once

#include <QByteArray>
#include <QtGlobal>

// One waypoint as it travels in message 0x81: 23 bytes, little-endian.
//
//   0 WP_No  1 WP_ID  2 WP_Lon(int32)  6 WP_Lat(int32)  10 WP_Alt(int16)
//   12 WP_V  13 WP_Head  14 WP_Delay(uint16)  16 task byte  17 task word
//   19 task word  21 task byte  22 WP2
//
// The station fills the task fields from the waypoint's task but uploads
// zeros there; a waypoint downloaded from the aircraft keeps all 23 bytes.
class WayPointBound
{
public:
    static constexpr int kSize = 23;

    quint8 WP_No = 0;     // 1-based waypoint number
    quint8 WP_ID = 0;     // attribute code (16 normal, 18 hover, 21 land)
    qint32 WP_Lon = 0;    // degrees x 1e7
    qint32 WP_Lat = 0;    // degrees x 1e7
    qint16 WP_Alt = 0;    // metres x 10
    quint8 WP_V = 0;      // m/s x 10
    quint8 WP_Head = 0;   // degrees / 2
    quint16 WP_Delay = 0; // seconds
    quint8 Task_Shutter = 0;
    quint16 Task_Pitch = 0;
    quint16 Task_Azimuth = 0;
    quint8 Task_Device = 0;
    quint8 WP2 = 0; // number of the next waypoint, 0 after the last

    // Encodes one row of the waypoint table (degrees, metres, m/s, degrees,
    // seconds) for a route of `waypointCount` waypoints. Values are truncated
    // toward zero; a value that does not fit its wire field is held at the
    // field's limit, with a warning in the debug output, rather than wrapped
    // (a wrapped speed or height would fly the aircraft to a wrong value).
    static WayPointBound fromTableRow(double number, double attribute, double lon, double lat, double alt,
                                      double velocity, double head, double delay, int waypointCount);

    // Degrees to the wire's 1e-7 degree units, truncated toward zero and held
    // within the int32 range. Shared with the click-to-fly command.
    static qint32 encodeCoordinate(double degrees, const char *field);

    // The upload payload: offsets 16 to 21 are zero whatever the task fields hold.
    QByteArray uploadPayload() const;
    // All 23 bytes, task fields included (what the aircraft sends back).
    QByteArray payload() const;
    // Reads 23 bytes; false, `out` untouched, when fewer are given.
    static bool fromPayload(const QByteArray &bytes, WayPointBound *out);
};
