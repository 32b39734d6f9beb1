#include "flightdata/flydatasave.h"

#include "flightdata/flightdatalog.h"
#include "flightdata/flydataformat.h"

#include <QDateTime>

namespace {
// Column 0 of every line: counts the lines of all recorders of the process.
quint32 rowIndex = 1;
} // namespace

FlyDataSave::FlyDataSave(QObject *parent)
    : QObject(parent), fileName(flydataformat::fileName(flydataformat::configuredDirectory(),
                                                        QDateTime::currentDateTime(), ".xls")),
      file(fileName)
{
    WriteHeader();
}

FlyDataSave::~FlyDataSave()
{
    file.close();
}

void FlyDataSave::WriteHeader()
{
    AppendLine(flydataformat::headerLine());
}

void FlyDataSave::RecordRow(const TelemetryRecord::Snapshot &record)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = flydataformat::dataLine(rowIndex, quint32(now.toSecsSinceEpoch()), record);
    emit SignalRealtimeData(line);
    ++rowIndex;
    AppendLine(line);
}

void FlyDataSave::AppendLine(const QString &line)
{
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        // The line is lost; the next one tries again.
        if (!failureReported)
            qCDebug(lcFlightData) << "Cannot write the flight-data file" << fileName << file.errorString();
        failureReported = true;
        return;
    }
    const QByteArray bytes = line.toLatin1();
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written && !failureReported)
        qCDebug(lcFlightData) << "Cannot write the flight-data file" << fileName << file.errorString();
    failureReported = !written;
}
