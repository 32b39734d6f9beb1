#include "mission/missionfile.h"

#include "mission/missiondatabase.h"
#include "mission/missionlog.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Every SQLite 3 database file begins with these 16 bytes.
const QByteArray kSqliteHeader("SQLite format 3\0", 16);

// A connection of its own for each file looked at, so "VUrev" (and the table
// bound to it) is never disturbed by a file that is only being checked.
QString PrivateConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("ferra-mission-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool Fail(QString *text, const QString &why)
{
    if (text)
        *text = why;
    return false;
}

bool ReadOpenDatabase(QSqlDatabase &db, QList<MissionWaypoint> *rows, QString *reason)
{
    QSqlQuery query(db);
    QStringList fields;
    if (!query.exec(QStringLiteral("pragma table_info(waypoint)")))
        return Fail(reason, QStringLiteral("not a database: ") + query.lastError().text());
    while (query.next())
        fields << query.value(1).toString();
    QStringList expected;
    for (int c = 0; c < MissionWaypoint::kFieldCount; ++c)
        expected << QLatin1String(MissionWaypoint::FieldName(c));
    if (fields.isEmpty())
        return Fail(reason, QStringLiteral("no waypoint table"));
    // The waypoint table binds its columns by position, so order matters too.
    if (fields != expected)
        return Fail(reason, QStringLiteral("waypoint table fields are ") + fields.join(QLatin1Char(',')));

    if (!query.exec(QStringLiteral("select count(*) from waypoint")) || !query.next())
        return Fail(reason, query.lastError().text());
    const qlonglong count = query.value(0).toLongLong();
    if (count > MissionWaypoint::kMaxWaypoints)
        return Fail(
            reason,
            QStringLiteral("%1 waypoints, at most %2").arg(count).arg(MissionWaypoint::kMaxWaypoints));

    if (!query.exec(QStringLiteral("select ") + expected.join(QLatin1Char(',')) +
                    QStringLiteral(" from waypoint order by rowid")))
        return Fail(reason, query.lastError().text());
    QList<MissionWaypoint> route;
    while (query.next()) {
        QVariantList values;
        for (int c = 0; c < MissionWaypoint::kFieldCount; ++c)
            values << query.value(c);
        MissionWaypoint wp;
        QString why;
        if (!MissionWaypoint::FromValues(values, &wp, &why))
            return Fail(reason, QStringLiteral("row %1: %2").arg(route.size() + 1).arg(why));
        route << wp;
    }
    if (query.lastError().isValid())
        return Fail(reason, query.lastError().text());
    if (rows)
        *rows = route;
    return true;
}

bool SyncFile(const QString &path)
{
#ifdef Q_OS_UNIX
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return ::fsync(file.handle()) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

// Renames over an existing file in one step where the system can.
bool ReplaceFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return (!QFile::exists(to) || QFile::remove(to)) && QFile::rename(from, to);
}

// Copies all of `source` and checks that the target really holds it: a
// write cut short (a full disk, a size limit) is not always reported as an
// error, only as a shorter file.
bool CopyInto(QFile &source, QFileDevice &target)
{
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (target.write(buffer, n) != n)
            return false;
    }
    return target.flush() && target.error() == QFileDevice::NoError && target.size() == source.size();
}

QString TempTemplate(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

} // namespace

bool MissionFile::Read(const QString &path, QList<MissionWaypoint> *rows, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(reason, QStringLiteral("cannot read ") + path);
    // Checked before the driver sees it: SQLite treats an empty file as an
    // empty database, and a text file must not get as far as a query.
    if (file.read(kSqliteHeader.size()) != kSqliteHeader)
        return Fail(reason, QStringLiteral("not an SQLite database"));
    file.close();

    const QString name = PrivateConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            Fail(reason, db.lastError().text());
        else
            ok = ReadOpenDatabase(db, rows, reason);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool MissionFile::Write(const QString &path, const QList<MissionWaypoint> &rows, QString *error)
{
    if (rows.size() > MissionWaypoint::kMaxWaypoints)
        return Fail(
            error,
            QStringLiteral("%1 waypoints, at most %2").arg(rows.size()).arg(MissionWaypoint::kMaxWaypoints));
    for (int i = 0; i < rows.size(); ++i) {
        QString why;
        if (!MissionWaypoint::FromValues(rows.at(i).values(), nullptr, &why))
            return Fail(error, QStringLiteral("waypoint %1: %2").arg(i + 1).arg(why));
    }

    QTemporaryFile temp(TempTemplate(path));
    if (!temp.open())
        return Fail(error, QStringLiteral("cannot create a file beside ") + path + QStringLiteral(": ") +
                               temp.errorString());
    temp.close();

    const QString name = PrivateConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp.fileName());
        if (db.open() && db.transaction()) {
            QSqlQuery query(db);
            ok = query.exec(CreateWaypointTableStatement());
            for (int i = 0; ok && i < rows.size(); ++i) {
                ok = query.prepare(InsertWaypointStatement());
                const QVariantList values = rows.at(i).values();
                for (int c = 0; ok && c < values.size(); ++c)
                    query.bindValue(c, values.at(c));
                ok = ok && query.exec();
            }
            ok = ok && db.commit();
            if (!ok)
                Fail(error, query.lastError().isValid() ? query.lastError().text() : db.lastError().text());
        } else {
            Fail(error, db.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        return false;
    if (!SyncFile(temp.fileName()) || !ReplaceFile(temp.fileName(), path))
        return Fail(error, QStringLiteral("cannot replace ") + path);
    temp.setAutoRemove(false);
    return true;
}

bool MissionFile::Save(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("cannot read ") + source + QStringLiteral(": ") + in.errorString());
    // QSaveFile writes a temporary file in the target's folder, syncs it and
    // renames it over the target only on commit.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(error, out.errorString());
    if (!CopyInto(in, out)) {
        out.cancelWriting();
        return Fail(error, QStringLiteral("cannot copy ") + source);
    }
    if (!out.commit())
        return Fail(error, out.errorString());
    return true;
}

bool MissionFile::Load(const QString &source, const QString &workingPath, QList<MissionWaypoint> *rows,
                       QString *reason)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(reason, QStringLiteral("cannot read ") + source);
    // The copy is what gets validated, so the file cannot change between the
    // check and its use.
    QTemporaryFile temp(TempTemplate(workingPath));
    if (!temp.open())
        return Fail(reason, temp.errorString());
    if (!CopyInto(in, temp))
        return Fail(reason, QStringLiteral("cannot copy ") + source);
    temp.close();
    if (!Read(temp.fileName(), rows, reason) || !SyncFile(temp.fileName()))
        return false;

    CloseMissionDb();
    const bool replaced = ReplaceFile(temp.fileName(), workingPath);
    if (replaced)
        temp.setAutoRemove(false);
    else
        Fail(reason, QStringLiteral("cannot replace ") + workingPath);
    // Reopened either way: the table stays bound to the working database.
    return OpenMissionDb(workingPath) && replaced;
}
