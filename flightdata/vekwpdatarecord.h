#pragma once

#include <QObject>
#include <QString>

// A waypoint-data log named like the flight log but ending ".txt". The station
// keeps the name for it; nothing writes to it yet, so the file never appears.
class VekWPDataReCord : public QObject
{
    Q_OBJECT

public:
    explicit VekWPDataReCord(QObject *parent = nullptr);
    QString FileName() const { return fileName; }

private:
    QString fileName;
};
