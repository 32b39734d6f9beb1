#include "flightdata/flydatasave.h"

#include "flightdata/flydataformat.h"

#include <QDateTime>

namespace {
// Column 0 of every line: counts the lines of all recorders of the process.
quint32 rowIndex = 1;
} // namespace

FlyDataSave::FlyDataSave(QObject *parent) : QObject(parent)
{
    file.SetFileName(
        flydataformat::fileName(flydataformat::configuredDirectory(), QDateTime::currentDateTime(), ".xls"));
    WriteHeader();
}

FlyDataSave::~FlyDataSave() = default; // the file is never left open

void FlyDataSave::WriteHeader()
{
    file.Append(flydataformat::headerLine().toLatin1());
}

void FlyDataSave::RecordRow(const TelemetryRecord::Snapshot &record)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = flydataformat::dataLine(rowIndex, quint32(now.toSecsSinceEpoch()), record);
    emit SignalRealtimeData(line);
    ++rowIndex;
    file.Append(line.toLatin1()); // a line that cannot be written is lost; the next one tries again
}
