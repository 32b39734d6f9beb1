#pragma once

#include <QByteArray>

// One waypoint of the uploaded route: the 23-byte record exactly as the station
// sent it (so a download returns it unchanged) and the values the flight model
// flies by.
struct SimWaypoint
{
    QByteArray record; // 23 bytes, as received
    int number = 0;    // WP_No, 1-based
    double lat = 0;    // degrees
    double lon = 0;    // degrees
    double height = 0; // metres above home
    double speed = 0;  // m/s along the leg that ends here
    double delay = 0;  // seconds held at the waypoint

    static constexpr int kRecordSize = 23;
    // Decodes a record; false when it is not 23 bytes long.
    static bool fromRecord(const QByteArray &record, SimWaypoint *out);
};
