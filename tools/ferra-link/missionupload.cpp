/*
 * Uploads a route as a reply-driven exchange. `start` stores the route and sends the announcement
 * with its count, and then each `SignalUploadWPPathReply` picks the next frame. `readMission` does
 * not touch the link; it builds the waypoint list that `start` expects.
 */
#include "missionupload.h"

#include "link/seriallink.h"

#include "mission/missionfile.h"

#include <QFileInfo>

MissionUpload::MissionUpload(SerialLink *link, QObject *parent) : QObject(parent), link(link)
{
    connect(link, &SerialLink::SignalUploadWPPathReply, this, &MissionUpload::onReply);
}

bool MissionUpload::readMission(const QString &path, QList<WayPointBound> *waypoints, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    // The station's own validation: a file the station would refuse to load
    // is refused here too, before anything is sent.
    QList<MissionWaypoint> rows;
    QString reason;
    if (!MissionFile::Read(path, &rows, &reason)) {
        *error = QStringLiteral("%1 (%2)").arg(QLatin1String(MissionFile::IllegalFileText()), reason);
        return false;
    }
    if (rows.isEmpty()) {
        *error = QStringLiteral("the mission has no waypoints");
        return false;
    }
    waypoints->clear();
    for (const MissionWaypoint &r : qAsConst(rows))
        waypoints->append(WayPointBound::fromTableRow(r.number, r.attribute, r.lon, r.lat, r.alt, r.velocity,
                                                      r.head, r.delay, rows.size()));
    return true;
}

void MissionUpload::start(const QList<WayPointBound> &waypoints)
{
    route = waypoints;
    active = true;
    RouteBound announcement;
    announcement.flag1 = 1;
    announcement.flag2 = 1;
    announcement.count = quint8(route.size());
    link->setRouteBound(announcement);
    link->sendUav_GlobalWayPointBound();
}

void MissionUpload::onReply(int pathType, int pathNum)
{
    // Replies that arrive before `start` or after completion are ignored.
    if (!active)
        return;
    // Example: with three waypoints, replies 0, 1 and 2 send rows 0, 1 and 2, and reply 3 emits
    // `uploadDone`.
    if (pathNum == route.size()) {
        // The aircraft has every waypoint (whatever the reply's type).
        active = false;
        emit uploadDone();
        return;
    }
    // A reply of another type, or one whose index is outside the route, sends nothing and leaves
    // the upload active.
    if (pathType == SerialLink::_WayPointBound && pathNum >= 0 && pathNum < route.size()) {
        link->setWayPointBound(route.at(pathNum));
        link->sendUav_WayPointBound();
    }
}
