/*
 * Manages the working mission database through a single named QSQLITE connection. OpenMissionDb
 * creates that connection once and then re-points it at whichever path a call passes. Every public
 * operation opens its path first and returns false if that fails. The create and insert statements
 * are both built from MissionWaypoint's field list, so the table columns and the named
 * placeholders follow the same order. Multi-row writes run in one transaction and roll back at the
 * first failed insert. RecreateMissionDb closes the connection before deleting the file.
 */
#include "mission/missiondatabase.h"

#include "mission/missionlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

QString MissionConnectionName()
{
    // Every function here reaches the connection through this call, so they all share one
    // connection.
    return QStringLiteral("VUrev");
}

QString WorkingMissionDbPath()
{
    return QDir::homePath() + QStringLiteral("/Korvane/Ferra/data/db/FerraMemTmpDb");
}

QString CreateWaypointTableStatement()
{
    QStringList pairs;
    for (int c = 0; c < MissionWaypoint::kFieldCount; ++c)
        pairs << QStringLiteral("%1 %2").arg(QLatin1String(MissionWaypoint::FieldName(c)),
                                             QLatin1String(MissionWaypoint::DeclaredType(c)));
    // For fields x and y declared real, the result is "create table waypoint (x real,y real)".
    return QStringLiteral("create table waypoint (") + pairs.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString InsertWaypointStatement()
{
    QStringList placeholders;
    for (int c = 0; c < MissionWaypoint::kFieldCount; ++c)
        placeholders << QLatin1Char(':') + QLatin1String(MissionWaypoint::FieldName(c));
    return QStringLiteral("insert into waypoint values(") + placeholders.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

bool OpenMissionDb(const QString &path, QSqlDatabase *connection)
{
    const QString name = MissionConnectionName();
    // The false argument returns an existing connection without opening it.
    QSqlDatabase db = QSqlDatabase::contains(name)
                          ? QSqlDatabase::database(name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // A connection open on another file would keep talking to that file:
    // re-pointing it means closing it first.
    if (db.isOpen() && db.databaseName() != path)
        db.close();
    db.setDatabaseName(path);
    // The isOpen check short-circuits, so a connection already open on the same path is reused
    // rather than reopened.
    const bool ok = db.isOpen() || db.open();
    if (!ok)
        qCWarning(lcMission) << "cannot open mission database" << path << db.lastError().text();
    // The handle is handed back even on failure, so the caller can read its lastError.
    if (connection)
        *connection = db;
    return ok;
}

void CloseMissionDb()
{
    if (QSqlDatabase::contains(MissionConnectionName()))
        QSqlDatabase::database(MissionConnectionName(), false).close();
}

namespace {

bool Exec(QSqlQuery &query, const QString &statement)
{
    if (query.exec(statement))
        return true;
    qCWarning(lcMission) << statement << query.lastError().text();
    return false;
}

bool Insert(QSqlDatabase &db, const QVariantList &values)
{
    QSqlQuery query(db);
    // The statement is prepared again for each row.
    if (!query.prepare(InsertWaypointStatement())) {
        qCWarning(lcMission) << "insert" << query.lastError().text();
        return false;
    }
    for (int c = 0; c < MissionWaypoint::kFieldCount; ++c)
        query.bindValue(QLatin1Char(':') + QLatin1String(MissionWaypoint::FieldName(c)), values.value(c));
    if (query.exec())
        return true;
    qCWarning(lcMission) << "insert" << query.lastError().text();
    return false;
}

} // namespace

bool CreateWaypointTable(const QString &path)
{
    QSqlDatabase db;
    if (!OpenMissionDb(path, &db))
        return false;
    QSqlQuery query(db);
    return Exec(query, CreateWaypointTableStatement());
}

bool InsertWaypointRow(const QString &path, const QVariantList &values)
{
    // A single row goes through the same transactional path as a batch.
    return InsertWaypointRows(path, {values});
}

bool InsertWaypointRows(const QString &path, const QList<QVariantList> &rows)
{
    QSqlDatabase db;
    // Nothing is written if the transaction cannot be started.
    if (!OpenMissionDb(path, &db) || !db.transaction())
        return false;
    bool ok = true;
    // The loop stops at the first failure; later rows are not attempted, and the rollback undoes
    // the earlier ones.
    for (int i = 0; ok && i < rows.size(); ++i)
        ok = Insert(db, rows.at(i));
    if (ok)
        return db.commit();
    db.rollback();
    return false;
}

bool DeleteAllWaypointRows(const QString &path)
{
    QSqlDatabase db;
    if (!OpenMissionDb(path, &db))
        return false;
    QSqlQuery query(db);
    return Exec(query, QStringLiteral("delete from waypoint"));
}

bool ReplaceWaypointRows(const QString &path, const QList<MissionWaypoint> &rows)
{
    QSqlDatabase db;
    if (!OpenMissionDb(path, &db) || !db.transaction())
        return false;
    QSqlQuery query(db);
    // The delete runs inside the same transaction, so a failed insert rolls back to the old rows
    // as well.
    bool ok = Exec(query, QStringLiteral("delete from waypoint"));
    for (int i = 0; ok && i < rows.size(); ++i)
        ok = Insert(db, rows.at(i).values());
    if (ok)
        return db.commit();
    db.rollback();
    return false;
}

bool RecreateMissionDb(const QString &path)
{
    // Closing first keeps the connection from holding the file that is about to be removed.
    CloseMissionDb();
    // A file that does not exist is not an error; only a failed removal stops here.
    if (QFile::exists(path) && !QFile::remove(path)) {
        qCWarning(lcMission) << "cannot remove the old working database" << path;
        return false;
    }
    // If the directory cannot be made, the open inside CreateWaypointTable fails and the result is
    // false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return CreateWaypointTable(path);
}
