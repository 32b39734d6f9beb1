#include "missionupload.h"

#include "link/seriallink.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

MissionUpload::MissionUpload(SerialLink *link, QObject *parent) : QObject(parent), link(link)
{
    connect(link, &SerialLink::SignalUploadWPPathReply, this, &MissionUpload::onReply);
}

namespace {

// Columns of the waypoint table, in the order the encoder takes them.
constexpr const char *kColumns[] = {"Number", "Attribute", "Lon", "Lat", "Alt", "Velocity", "Head", "Delay"};

bool readRows(const QString &path, QList<QVector<double>> *rows, QString *error)
{
    static int connectionCount = 0;
    const QString name = QStringLiteral("ferra-link-mission-%1").arg(++connectionCount);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            *error = QStringLiteral("Illegal DB File!");
        } else {
            QSqlQuery query(db);
            // Rows are kept in route order: the order they were inserted.
            if (!query.exec(QStringLiteral("select Number, Attribute, Lon, Lat, Alt, Velocity, Head, Delay "
                                           "from waypoint order by rowid"))) {
                *error = QStringLiteral("Illegal DB File!");
            } else {
                ok = true;
                while (ok && query.next()) {
                    QVector<double> row;
                    for (int c = 0; c < 8; ++c) {
                        const QVariant v = query.value(c);
                        bool isNumber = false;
                        const double d = v.toDouble(&isNumber);
                        if (v.isNull() || !isNumber) {
                            *error = QStringLiteral("row %1: %2 is not a number")
                                         .arg(rows->size() + 1)
                                         .arg(kColumns[c]);
                            ok = false;
                            break;
                        }
                        row << d;
                    }
                    if (ok)
                        rows->append(row);
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

bool MissionUpload::readMission(const QString &path, QList<WayPointBound> *waypoints, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    // Same test as the station's loader: the file's text up to its first NUL
    // must name SQLite, otherwise the driver would create or misread it.
    const QByteArray head = file.read(64);
    if (!QByteArray(head.constData(), int(qstrnlen(head.constData(), uint(head.size()))))
             .contains("SQLite")) {
        *error = QStringLiteral("Illegal DB File!");
        return false;
    }
    file.close();

    QList<QVector<double>> rows;
    if (!readRows(path, &rows, error))
        return false;
    if (rows.isEmpty()) {
        *error = QStringLiteral("the mission has no waypoints");
        return false;
    }
    // The route announcement and the acknowledged indices are single bytes.
    if (rows.size() > 255) {
        *error = QStringLiteral("the mission has %1 waypoints; at most 255 can be uploaded").arg(rows.size());
        return false;
    }
    waypoints->clear();
    for (const QVector<double> &r : rows)
        waypoints->append(
            WayPointBound::fromTableRow(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], rows.size()));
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
    if (!active)
        return;
    if (pathNum == route.size()) {
        // The aircraft has every waypoint (whatever the reply's type).
        active = false;
        emit uploadDone();
        return;
    }
    if (pathType == SerialLink::_WayPointBound && pathNum >= 0 && pathNum < route.size()) {
        link->setWayPointBound(route.at(pathNum));
        link->sendUav_WayPointBound();
    }
}
