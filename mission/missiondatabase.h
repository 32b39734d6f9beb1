#pragma once

#include "mission/missionwaypoint.h"

#include <QList>
#include <QString>
#include <QVariantList>

class QSqlDatabase;

// The working mission database: the route being edited, mirrored from the map
// and shown by the waypoint table. All access goes through the one named
// connection "VUrev", re-pointed at whichever file is opened; it belongs to
// the GUI thread.

QString MissionConnectionName(); // "VUrev"
QString WorkingMissionDbPath();  // home + "/Korvane/Ferra/data/db/FerraMemTmpDb"
QString CreateWaypointTableStatement();
QString InsertWaypointStatement();

// Points "VUrev" at `path` (closing it first when it is open on another file)
// and opens it. `connection` receives the connection when given.
bool OpenMissionDb(const QString &path, QSqlDatabase *connection = nullptr);
// Closes "VUrev" (before its file is replaced); the next open reopens it.
void CloseMissionDb();

// Each opens `path` on "VUrev" first and does nothing (false) if that fails.
bool CreateWaypointTable(const QString &path);
bool InsertWaypointRow(const QString &path, const QVariantList &values);
// Appends `rows` in order in one transaction: a generated route costs one
// write to the disk, not one per waypoint (each commit waits for the disk).
bool InsertWaypointRows(const QString &path, const QList<QVariantList> &rows);
bool DeleteAllWaypointRows(const QString &path);
// Deletes every row and inserts `rows` in order, in one transaction, so the
// table never shows half a route (renumbering after a delete).
bool ReplaceWaypointRows(const QString &path, const QList<MissionWaypoint> &rows);

// Deletes the file at `path` and creates it again with an empty waypoint
// table, open on "VUrev". False, and nothing else done, when the old file
// cannot be removed.
bool RecreateMissionDb(const QString &path);
