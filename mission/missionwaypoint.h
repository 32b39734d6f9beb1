#pragma once

#include <QString>
#include <QVariantList>

// One row of the waypoint table of a mission database, in route order. The
// columns, their declared types and the ranges the waypoint table accepts are
// the mission file format; every reader and writer goes through this record.
struct MissionWaypoint
{
    // Attribute codes of a waypoint.
    static constexpr int kNormal = 16;
    static constexpr int kHover = 18;
    static constexpr int kLand = 21;
    // A route holds at most this many waypoints.
    static constexpr int kMaxWaypoints = 128;
    static constexpr int kFieldCount = 9;

    int number = 1;          // 1-based position in the route
    int attribute = kNormal; // kNormal, kHover or kLand
    double lon = 0;          // degrees
    double lat = 0;          // degrees
    double alt = 0;          // metres
    int head = 0;            // degrees
    double velocity = 5;     // m/s
    int delay = 0;           // seconds held at the waypoint
    bool task = false;       // task flag; written as false by the station

    // The nine values in column order, as they are bound to the insert.
    QVariantList values() const;

    // Field names and declared types, in column order.
    static const char *FieldName(int column);
    static const char *DeclaredType(int column);

    // Checks one row as read from a file: nine values, each a number (not
    // text, not NULL) within its column's range, whole where the column is.
    // On success fills `out` (when given); otherwise says why in `reason`.
    static bool FromValues(const QVariantList &values, MissionWaypoint *out, QString *reason);
};
