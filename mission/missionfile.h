#pragma once

#include "mission/missionwaypoint.h"

#include <QList>
#include <QString>

// Mission files: a saved mission is an SQLite database holding the waypoint
// table. Every reader (the station's load, ferra-link's upload) accepts
// exactly the files that Read() accepts, and every writer replaces its target
// only once the new file is complete, so a failure never destroys a mission.
class MissionFile
{
public:
    // What the station tells the operator about a file it refuses.
    static const char *IllegalFileText() { return "Illegal DB File!"; }

    // Validates a mission file and reads its route in order: the file opens
    // read-only as SQLite, has the waypoint table with its nine fields, at most
    // 128 rows, and every value is a number within its column's range. The
    // file is never written. `reason` says what is wrong, for the debug output.
    static bool Read(const QString &path, QList<MissionWaypoint> *rows, QString *reason);

    // Writes `rows` as a new mission file at `path`. Rows that would not pass
    // Read() are refused and nothing is written; on any failure the file at
    // `path` stays as it was.
    static bool Write(const QString &path, const QList<MissionWaypoint> &rows, QString *error);

    // Copies the database at `source` (the working database) to `target`
    // through a temporary file in the target's folder, flushed to disk before
    // it is renamed over the target.
    static bool Save(const QString &source, const QString &target, QString *error);

    // Replaces the working database at `workingPath` by the mission file at
    // `source`: the file is copied to a temporary file beside the working
    // database, validated there (Read), and only then renamed over it, with
    // "VUrev" closed around the rename and reopened after. On a refusal or a
    // failure the working database is left byte for byte as it was.
    static bool Load(const QString &source, const QString &workingPath, QList<MissionWaypoint> *rows,
                     QString *reason);
};
