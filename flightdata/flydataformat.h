#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "link/telemetryrecord.h"

// The flight-data line: a running index, the wall-clock time and every field of
// telemetry groups 0x41 to 0x47, scaled to engineering units. Plain functions so
// that the recorder, the charts and the benchmarks share one definition.
namespace flydataformat {

constexpr int kColumnCount = 57;

// How one column is written: a raw integer divided by `divisor` and printed
// with `decimals` fixed decimals, or (divisor 1) the integer as it is.
struct Column
{
    QString name; // "17-f_lat": the column number, a dash and the field name
    int divisor;  // 1, 10, 100, 1000 or 10000000
    int decimals; // 0 for plain integers
};

// The 57 columns in file order.
const Column &column(int index);

// Line 1 of a file: every name followed by a tab, then "\n".
QString headerLine();

// One data line: 57 values each followed by a tab, then "\n".
QString dataLine(quint32 index, quint32 unixTime, const TelemetryRecord::Snapshot &record);

// "date14-05-09time2026-12-08" + suffix, in `directory` (which ends without "/").
QString fileName(const QString &directory, const QDateTime &created, const QString &suffix);

// The configured flight-data directory: home + FLSavePath.
QString configuredDirectory();

} // namespace flydataformat
