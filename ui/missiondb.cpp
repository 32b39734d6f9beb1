/*
 * Recreates the working mission database file and opens it, creating the shared MissionModel only
 * when none exists yet and rerunning its Setup on every call; false when either step fails.
 */
#include "ui/missiondb.h"

#include "mission/missiondatabase.h"
#include "ui/vepsqlmodel.h"

#include <QCoreApplication>
#include <QSqlDatabase>

bool InitMissionDb()
{
    const QString path = WorkingMissionDbPath();
    if (!RecreateMissionDb(path))
        return false;
    QSqlDatabase db;
    if (!OpenMissionDb(path, &db))
        return false;
    if (!MissionModel())
        SetMissionModel(new VepSqlModel(QCoreApplication::instance(), db));
    MissionModel()->Setup();
    return true;
}
