/*
 * Fixes the log's name once, at construction, from the configured directory, the current time and
 * ".txt".
 */
#include "flightdata/vekwpdatarecord.h"

#include "flightdata/flydataformat.h"

#include <QDateTime>

VekWPDataReCord::VekWPDataReCord(QObject *parent)
    : QObject(parent), fileName(flydataformat::fileName(flydataformat::configuredDirectory(),
                                                        QDateTime::currentDateTime(), ".txt"))
{
}
