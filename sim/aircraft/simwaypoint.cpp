#include "sim/aircraft/simwaypoint.h"

#include <QtEndian>

#include <algorithm>

bool SimWaypoint::fromRecord(const QByteArray &record, SimWaypoint *out)
{
    if (record.size() != kRecordSize)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(record.constData());
    out->record = record;
    out->number = p[0];
    out->lon = qFromLittleEndian<qint32>(p + 2) / 1e7;
    out->lat = qFromLittleEndian<qint32>(p + 6) / 1e7;
    out->height = qFromLittleEndian<qint16>(p + 10) / 10.0;
    // A zero speed would never arrive; the controller flies such a leg slowly.
    out->speed = std::max(0.5, p[12] / 10.0);
    out->delay = qFromLittleEndian<quint16>(p + 14);
    return true;
}
