#pragma once

#include "link/waypointbound.h"

#include <QList>
#include <QObject>
#include <QString>

class SerialLink;

// Uploads a route as the station does: the route announcement first, then on
// each acknowledgement k the waypoint of row k, until the aircraft
// acknowledges the waypoint count. A repeated acknowledgement sends its row
// again; the link re-sends each frame until it is acknowledged.
class MissionUpload : public QObject
{
    Q_OBJECT

public:
    explicit MissionUpload(SerialLink *link, QObject *parent = nullptr);

    // Reads the waypoint table of a mission database in route order and
    // encodes each row for the wire (task fields zero). False with a reason
    // when the file is missing, is not a mission database, or holds no usable
    // route; the file is only read.
    static bool readMission(const QString &path, QList<WayPointBound> *waypoints, QString *error);

    void start(const QList<WayPointBound> &waypoints);
    bool isActive() const { return active; }

signals:
    void uploadDone();

private:
    void onReply(int pathType, int pathNum);

    SerialLink *link;
    QList<WayPointBound> route;
    bool active = false;
};
