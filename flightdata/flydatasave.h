#pragma once

#include <QObject>
#include <QString>

#include "flightdata/fileappender.h"
#include "link/telemetryrecord.h"

// The flight log: one tab-separated text file per recorder (named after its
// creation time, in the configured flight-data directory), a header line and
// then one line per sensor message. The file is opened for each line and closed
// again, so it is complete on disk after every line.
class FlyDataSave : public QObject
{
    Q_OBJECT

public:
    explicit FlyDataSave(QObject *parent = nullptr);
    ~FlyDataSave() override;

    QString FileName() const { return file.FileName(); }

    // Appends one line of the latest telemetry and hands it to the charts.
    // `record` is a copy taken by the caller right after the sensor message.
    void RecordRow(const TelemetryRecord::Snapshot &record);

signals:
    // The complete line, tabs and final "\n" included.
    void SignalRealtimeData(QString line);

private:
    void WriteHeader();

    FileAppender file; // opened only while a line is written
};
