/*
 * Checks waypoint rows and converts them between a QVariantList and a MissionWaypoint, using one
 * table of column names, declared types and ranges. values() lays a record out in column order,
 * and FromValues() takes that same layout back and checks it. Each range check comes first, and
 * the attribute code is checked after it. FieldName() and DeclaredType() read the same table, so
 * names, types and limits always stay in step.
 */
#include "mission/missionwaypoint.h"

#include <QtMath>

namespace {

// One column of the file format. A true `whole` means the value must have no fractional part, even
// when the driver hands it over as a double.
struct Column
{
    const char *name;
    const char *declaredType;
    double min;
    double max;
    bool whole;
};

// The ranges are those of the waypoint table's editors: a file holding a
// value the operator could not type there is not a mission of this station.
const Column kColumns[MissionWaypoint::kFieldCount] = {
    {"Number", "int", 1, MissionWaypoint::kMaxWaypoints, true},
    {"Attribute", "int", MissionWaypoint::kNormal, MissionWaypoint::kLand, true},
    {"Lon", "double(10, 7)", -180, 180, false},
    {"Lat", "double(9, 7)", -90, 90, false},
    {"Alt", "double(4, 1)", -500, 3000, false},
    {"Head", "int", 0, 360, true},
    {"Velocity", "double(3, 1)", 0.1, 20, false},
    {"Delay", "int", 0, 36000, true},
    {"WPTask", "bool", 0, 1, true},
};

bool IsNumber(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return !v.isNull();
    default:
        return false;
    }
}

} // namespace

// This order must match kColumns, because FromValues() reads index 1 as the attribute and index 8
// as the task flag.
QVariantList MissionWaypoint::values() const
{
    return {number, attribute, lon, lat, alt, head, velocity, delay, task};
}

// A column outside 0..kFieldCount-1 gives an empty name rather than reading past the table.
const char *MissionWaypoint::FieldName(int column)
{
    return column >= 0 && column < kFieldCount ? kColumns[column].name : "";
}

const char *MissionWaypoint::DeclaredType(int column)
{
    return column >= 0 && column < kFieldCount ? kColumns[column].declaredType : "";
}

// A caller may pass a null `out` to validate without converting, and a null `reason` when the
// cause is not wanted.
bool MissionWaypoint::FromValues(const QVariantList &values, MissionWaypoint *out, QString *reason)
{
    if (values.size() != kFieldCount) {
        if (reason)
            *reason = QStringLiteral("a row has %1 values instead of %2").arg(values.size()).arg(kFieldCount);
        return false;
    }
    double d[kFieldCount];
    for (int c = 0; c < kFieldCount; ++c) {
        const Column &col = kColumns[c];
        const QVariant &v = values.at(c);
        // Each value is converted once here and kept in `d`, so the fields below are filled from
        // the values that were checked.
        const double x = v.toDouble();
        // The comparisons are written so that NaN fails them.
        const bool inRange =
            IsNumber(v) && x >= col.min && x <= col.max && (!col.whole || x == std::floor(x));
        if (!inRange) {
            if (reason)
                *reason = QStringLiteral("%1 %2 is not a number from %3 to %4")
                              .arg(QLatin1String(col.name), v.toString())
                              .arg(col.min)
                              .arg(col.max);
            return false;
        }
        d[c] = x;
    }
    // The range 16..21 still admits codes that are not attributes. For example, Attribute 17 is
    // whole and in range, yet it fails here.
    const int attribute = int(d[1]);
    if (attribute != kNormal && attribute != kHover && attribute != kLand) {
        if (reason)
            *reason = QStringLiteral("Attribute %1 is not a waypoint attribute").arg(attribute);
        return false;
    }
    // `out` is written only after every column has passed, so a rejected row leaves it untouched.
    if (out) {
        out->number = int(d[0]);
        out->attribute = attribute;
        out->lon = d[2];
        out->lat = d[3];
        out->alt = d[4];
        out->head = int(d[5]);
        out->velocity = d[6];
        out->delay = int(d[7]);
        out->task = d[8] != 0;
    }
    return true;
}
