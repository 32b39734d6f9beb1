#include "mapengine/core/tiledatabase.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace core {

namespace {

const char *const SchemaStatements[] = {
    "CREATE TABLE IF NOT EXISTS Tiles (id INTEGER NOT NULL PRIMARY KEY, X INTEGER NOT NULL, Y INTEGER NOT "
    "NULL, "
    "Zoom INTEGER NOT NULL, Type INTEGER NOT NULL,Date TEXT)",
    "CREATE TABLE IF NOT EXISTS TilesData (id INTEGER NOT NULL PRIMARY KEY CONSTRAINT fk_Tiles_id REFERENCES "
    "Tiles(id) ON DELETE CASCADE, Tile BLOB NULL)",
    "CREATE TRIGGER fki_TilesData_id_Tiles_id BEFORE INSERT ON [TilesData] FOR EACH ROW BEGIN SELECT "
    "RAISE(ROLLBACK, 'insert on table TilesData violates foreign key constraint fki_TilesData_id_Tiles_id') "
    "WHERE (SELECT id FROM Tiles WHERE id = NEW.id) IS NULL; END",
    "CREATE TRIGGER fku_TilesData_id_Tiles_id BEFORE UPDATE ON [TilesData] FOR EACH ROW BEGIN SELECT "
    "RAISE(ROLLBACK, 'update on table TilesData violates foreign key constraint fku_TilesData_id_Tiles_id') "
    "WHERE (SELECT id FROM Tiles WHERE id = NEW.id) IS NULL; END",
    "CREATE TRIGGER fkdc_TilesData_id_Tiles_id BEFORE DELETE ON Tiles FOR EACH ROW BEGIN DELETE FROM "
    "TilesData "
    "WHERE TilesData.id = OLD.id; END",
};

// Without it every look-up scans the whole table, and the cache only grows.
const char *const IndexStatement = "CREATE INDEX IF NOT EXISTS IndexOfTiles ON Tiles (X, Y, Zoom, Type)";

const char *const DatabaseFileName = "Data.qmdb";

// SQLite answers busy (5) or locked (6, also for shared-cache table locks)
// while another connection holds what a statement needs; that passes.
bool IsBusyOrLocked(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && ((code & 0xFF) == 5 || (code & 0xFF) == 6);
}

// Runs a query (prepared when sql is empty), waiting and retrying while the
// database is busy or locked, for five seconds in all (a busy file already
// waits that long inside the driver). Returns false on any other error or when
// the time is up; the latter is counted.
bool ExecRetrying(QSqlQuery &query, const QString &sql, std::atomic<int> &gaveUp)
{
    QElapsedTimer elapsed;
    elapsed.start();
    int waitMs = 1;
    for (int attempt = 1;; ++attempt) {
        const bool ok = sql.isEmpty() ? query.exec() : query.exec(sql);
        if (ok)
            return true;
        if (!IsBusyOrLocked(query.lastError()))
            return false;
        if (elapsed.elapsed() >= 5000) {
            const int total = ++gaveUp;
            qDebug() << "TileDatabase: still busy after" << attempt
                     << "tries, giving up:" << query.lastError().text()
                     << "- operations given up so far:" << total;
            return false;
        }
        QThread::msleep(waitMs);
        waitMs = qMin(waitMs * 2, 200);
    }
}

// Adding and removing connections goes through one process-wide registry
// inside Qt. Its own locking is invisible to the thread checker, so the
// loader threads and the writer also take this lock around those calls.
std::mutex &RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

QString TileDatabase::Location() const
{
    std::shared_lock<std::shared_mutex> read(lock);
    return folder;
}

QString TileDatabase::DatabaseFile() const
{
    return Location() + DatabaseFileName;
}

// Opens a connection of its own for one operation; the body gets it only when
// it opened. The connection is closed and removed afterwards.
template <typename Body> void TileDatabase::WithConnection(Body body)
{
    QString name;
    {
        std::lock_guard<std::mutex> guard(counterMutex);
        name = QString::number(++connectionCounter);
    }
    {
        QSqlDatabase db;
        {
            std::lock_guard<std::mutex> registry(RegistryMutex());
            db = QSqlDatabase::addDatabase("QSQLITE", name);
        }
        db.setDatabaseName(folder + DatabaseFileName);
        db.setConnectOptions("QSQLITE_ENABLE_SHARED_CACHE");
        if (db.open())
            body(db);
        else
            qDebug() << "TileDatabase: cannot open" << db.databaseName() << db.lastError().text();
        db.close();
    }
    std::lock_guard<std::mutex> registry(RegistryMutex());
    QSqlDatabase::removeDatabase(name);
}

bool TileDatabase::PutTile(const QByteArray &tile, MapType::Types type, const Point &pos, qint32 zoom)
{
    std::shared_lock<std::shared_mutex> read(lock);
    if (folder.isEmpty())
        return false;
    WithConnection([&](QSqlDatabase &db) {
        QSqlQuery select(db);
        const QString sql =
            QString("SELECT id FROM Tiles WHERE X = %1 AND Y = %2 AND Zoom = %3 AND Type = %4")
                .arg(pos.X())
                .arg(pos.Y())
                .arg(zoom)
                .arg(int(type));
        if (!ExecRetrying(select, sql, gaveUp)) {
            qDebug() << select.lastError().text();
            return;
        }
        QList<qint64> ids;
        while (select.next())
            ids << select.value(0).toLongLong();
        select.finish();
        if (!ids.isEmpty()) {
            // An empty answer (a server that has nothing, or is offline) must
            // never wipe an image stored earlier.
            if (tile.isEmpty())
                return;
            for (qint64 id : ids) {
                QSqlQuery update(db);
                update.prepare("UPDATE TilesData SET Tile =? WHERE id =?");
                update.addBindValue(tile);
                update.addBindValue(id);
                if (!ExecRetrying(update, QString(), gaveUp))
                    qDebug() << update.lastError().text();
            }
            return;
        }
        // Both rows or neither: a Tiles row without its image would never be filled.
        db.transaction();
        QSqlQuery insertTile(db);
        insertTile.prepare("INSERT INTO Tiles(X, Y, Zoom, Type,Date) VALUES(?, ?, ?, ?,?)");
        insertTile.addBindValue(pos.X());
        insertTile.addBindValue(pos.Y());
        insertTile.addBindValue(zoom);
        insertTile.addBindValue(int(type));
        insertTile.addBindValue(QDateTime::currentDateTime().toString());
        QSqlQuery insertData(db);
        bool ok = ExecRetrying(insertTile, QString(), gaveUp);
        if (!ok) {
            qDebug() << insertTile.lastError().text();
        } else {
            insertData.prepare("INSERT INTO TilesData(id, Tile) VALUES((SELECT last_insert_rowid()), ?)");
            insertData.addBindValue(tile);
            ok = ExecRetrying(insertData, QString(), gaveUp);
            if (!ok)
                qDebug() << insertData.lastError().text();
        }
        insertTile.finish();
        insertData.finish();
        if (ok && !db.commit()) {
            qDebug() << "TileDatabase: commit failed:" << db.lastError().text();
            ok = false;
        }
        if (!ok)
            db.rollback();
    });
    return true;
}

QByteArray TileDatabase::GetTile(MapType::Types type, const Point &pos, qint32 zoom)
{
    std::shared_lock<std::shared_mutex> read(lock);
    QByteArray result;
    if (folder.isEmpty())
        return result;
    WithConnection([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        const QString sql =
            QString("SELECT Tile FROM TilesData WHERE id = (SELECT id FROM Tiles WHERE X=%1 AND "
                    "Y=%2 AND Zoom=%3 AND Type=%4)")
                .arg(pos.X())
                .arg(pos.Y())
                .arg(zoom)
                .arg(int(type));
        if (!ExecRetrying(query, sql, gaveUp)) {
            qDebug() << query.lastError().text();
            return;
        }
        if (query.next()) {
            result = query.value(0).toByteArray();
            qDebug() << "数据库读取成功";
        }
    });
    return result;
}

TileDatabase::~TileDatabase()
{
    std::unique_lock<std::shared_mutex> write(lock);
    CloseAnchor();
}

// One connection stays open for as long as the location is set. With the
// shared cache, every per-call connection then joins the file already open,
// schema read, instead of opening and parsing it again.
void TileDatabase::OpenAnchor()
{
    static std::atomic<int> anchors{0};
    anchor = QString("TileDatabaseAnchor%1").arg(++anchors);
    QSqlDatabase db;
    {
        std::lock_guard<std::mutex> registry(RegistryMutex());
        db = QSqlDatabase::addDatabase("QSQLITE", anchor);
    }
    db.setDatabaseName(folder + DatabaseFileName);
    db.setConnectOptions("QSQLITE_ENABLE_SHARED_CACHE");
    QSqlQuery warm(db);
    if (!db.open() || !warm.exec("SELECT COUNT(*) FROM sqlite_master"))
        qDebug() << "TileDatabase: cannot open" << db.databaseName() << db.lastError().text();
}

void TileDatabase::CloseAnchor()
{
    if (anchor.isEmpty())
        return;
    QSqlDatabase::database(anchor, false).close();
    std::lock_guard<std::mutex> registry(RegistryMutex());
    QSqlDatabase::removeDatabase(anchor);
    anchor.clear();
}

void TileDatabase::SetLocation(const QString &value)
{
    std::unique_lock<std::shared_mutex> write(lock);
    CloseAnchor();
    folder = value;
    QDir dir(folder);
    if (!dir.exists())
        dir.mkdir(folder);
    const QString file = folder + DatabaseFileName;
    if (!QFileInfo::exists(file))
        CreateEmptyDatabase(file);
    else
        EnsureIndex(file); // a cache written before the index existed
    OpenAnchor();
}

bool TileDatabase::CreateEmptyDatabase(const QString &file)
{
    if (QFileInfo::exists(file))
        QFile::remove(file);
    const QString path = QFileInfo(file).absolutePath();
    if (!QDir(path).exists() && !QDir().mkpath(path)) {
        qDebug() << "CreateEmptyDB: Could not create path";
        return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "CreateConn");
        db.setDatabaseName(file);
        if (!db.open()) {
            qDebug() << "CreateEmptyDB: Unable to create database";
            ok = false;
        } else {
            QStringList statements;
            for (const char *s : SchemaStatements)
                statements << s;
            statements << IndexStatement;
            for (const QString &sql : statements) {
                QSqlQuery query(db);
                query.exec(sql);
                if (query.numRowsAffected() == -1) {
                    qDebug() << "CreateEmptyDB: " + query.lastError().text();
                    ok = false;
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("CreateConn");
    return ok;
}

bool TileDatabase::EnsureIndex(const QString &file)
{
    bool ok = false;
    const QString name = "IndexConn";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            ok = ExecRetrying(query, IndexStatement, gaveUp);
            if (!ok)
                qDebug() << "TileDatabase: cannot add the tile index:" << query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QList<TileDatabase::ZoomStatistics> TileDatabase::Statistics()
{
    std::shared_lock<std::shared_mutex> read(lock);
    QList<ZoomStatistics> result;
    if (folder.isEmpty())
        return result;
    WithConnection([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        const QString sql = "SELECT t.Type, t.Zoom, COUNT(*), COALESCE(SUM(LENGTH(d.Tile)), 0), "
                            "SUM(CASE WHEN d.Tile IS NULL OR LENGTH(d.Tile) = 0 THEN 1 ELSE 0 END) "
                            "FROM Tiles t LEFT JOIN TilesData d ON d.id = t.id "
                            "GROUP BY t.Type, t.Zoom ORDER BY t.Type, t.Zoom";
        if (!ExecRetrying(query, sql, gaveUp)) {
            qDebug() << query.lastError().text();
            return;
        }
        while (query.next()) {
            ZoomStatistics s;
            s.type = query.value(0).toInt();
            s.zoom = query.value(1).toInt();
            s.tiles = query.value(2).toLongLong();
            s.bytes = query.value(3).toLongLong();
            s.empty = query.value(4).toLongLong();
            result << s;
        }
    });
    return result;
}

} // namespace core
