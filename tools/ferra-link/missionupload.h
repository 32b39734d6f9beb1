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

    // Reads a mission file in route order, validated as the station's load
    // does, and encodes each row for the wire (task fields zero). False with a
    // reason when the file is missing, is refused ("Illegal DB File!"), or
    // holds no waypoint; the file is only read.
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
