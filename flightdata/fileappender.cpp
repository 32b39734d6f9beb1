/*
 * Appends one buffer per call, opening and closing the file each time; a short write counts as a
 * failure.
 */
#include "flightdata/fileappender.h"

#include "flightdata/flightdatalog.h"

#include <QFile>

bool FileAppender::Append(const QByteArray &bytes)
{
    QFile file(fileName);
    bool written = file.open(QIODevice::ReadWrite | QIODevice::Append);
    if (written)
        written = file.write(bytes) == bytes.size();
    if (!written && !failureReported)
        qCDebug(lcFlightData) << "Cannot write" << fileName << file.errorString();
    // Any success clears the flag.
    failureReported = !written;
    return written;
}
