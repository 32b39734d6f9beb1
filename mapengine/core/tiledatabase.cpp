#include "mapengine/core/tiledatabase.h"

#include "mapengine/core/maplog.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadStorage>
#include <QVariant>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <vector>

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

// Runs attempt() (an exec or a prepare of query), waiting and retrying while
// the database is busy or locked, for five seconds in all. The tile
// connections do all their waiting here, none inside SQLite (see
// ConnectionOfThisThread). Returns false on any other error or when
// the time is up; the latter is counted.
template <typename Attempt> bool Retrying(QSqlQuery &query, Attempt attempt, std::atomic<int> &gaveUp)
{
    QElapsedTimer elapsed;
    elapsed.start();
    int waitMs = 1;
    for (int attempts = 1;; ++attempts) {
        if (attempt())
            return true;
        if (!IsBusyOrLocked(query.lastError()))
            return false;
        if (elapsed.elapsed() >= 5000) {
            const int total = ++gaveUp;
            qCDebug(lcMap) << "TileDatabase: still busy after" << attempts
                           << "tries, giving up:" << query.lastError().text()
                           << "- operations given up so far:" << total;
            return false;
        }
        QThread::msleep(waitMs);
        waitMs = qMin(waitMs * 2, 200);
    }
}

// Runs a query (prepared when sql is empty) with the retries above.
bool ExecRetrying(QSqlQuery &query, const QString &sql, std::atomic<int> &gaveUp)
{
    return Retrying(
        query, [&] { return sql.isEmpty() ? query.exec() : query.exec(sql); }, gaveUp);
}

// Adding and removing connections goes through one process-wide registry
// inside Qt. Its own locking is invisible to the thread checker, so the
// loader threads and the writer also take this lock around those calls.
std::mutex &RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Connection names are a decimal counter, process-wide: connections outlive
// the call that opened them, and several TileDatabase objects may be alive.
QString NextConnectionName()
{
    static std::mutex counterMutex;
    static quint64 connectionCounter = 0; // guarded by counterMutex
    std::lock_guard<std::mutex> guard(counterMutex);
    return QString::number(++connectionCounter);
}

// The statements a thread's connection keeps prepared. The values are bound,
// never written into the text, so that one prepared statement serves every tile.
enum Statement
{
    ReadTile,
    FindTile,
    UpdateTile,
    InsertTile,
    InsertData,
    Begin,
    Commit,
    Rollback,
    StatementCount
};

const char *const StatementText[StatementCount] = {
    "SELECT Tile FROM TilesData WHERE id = (SELECT id FROM Tiles WHERE X=? AND Y=? AND Zoom=? AND Type=?)",
    "SELECT id FROM Tiles WHERE X = ? AND Y = ? AND Zoom = ? AND Type = ?",
    "UPDATE TilesData SET Tile =? WHERE id =?",
    "INSERT INTO Tiles(X, Y, Zoom, Type,Date) VALUES(?, ?, ?, ?,?)",
    "INSERT INTO TilesData(id, Tile) VALUES((SELECT last_insert_rowid()), ?)",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

// One thread's connection to one database file. Qt's SQL classes may only be
// used on the thread that opened the connection, so only that thread touches
// it, and no lock guards it.
struct ThreadConnection
{
    std::weak_ptr<const QString> location; // expired once the location is given up
    bool broken = false;                   // a transaction could not be ended: reopen
    QString name;
    QSqlDatabase db;
    std::unique_ptr<QSqlQuery> statements[StatementCount]; // prepared on first use

    ~ThreadConnection()
    {
        // The statements and this handle go first: Qt warns, and stops every
        // query, when a connection is removed while something still uses it.
        for (auto &statement : statements)
            statement.reset();
        db.close();
        db = QSqlDatabase();
        std::lock_guard<std::mutex> registry(RegistryMutex());
        QSqlDatabase::removeDatabase(name);
    }

    bool IsFor(const std::shared_ptr<const QString> &current) const
    {
        return !location.owner_before(current) && !current.owner_before(location);
    }

    // The statement, prepared now if it is not yet; null (logged) if it
    // cannot be, e.g. in a file without the tables.
    QSqlQuery *Prepared(Statement which, std::atomic<int> &gaveUp)
    {
        std::unique_ptr<QSqlQuery> &statement = statements[which];
        if (!statement) {
            auto query = std::make_unique<QSqlQuery>(db);
            query->setForwardOnly(true);
            if (!Retrying(
                    *query, [&] { return query->prepare(StatementText[which]); }, gaveUp)) {
                qCDebug(lcMap) << query->lastError().text();
                return nullptr;
            }
            statement = std::move(query);
        }
        return statement.get();
    }
};

// The connections of one thread. Kept in a QThreadStorage, which deletes it
// on the thread itself when the thread ends (for the main thread, when the
// application object goes), so a thread never leaves a connection behind.
struct ThreadConnections
{
    std::vector<std::unique_ptr<ThreadConnection>> list;

    void CloseStale()
    {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const std::unique_ptr<ThreadConnection> &c) {
                                      return c->broken || c->location.expired();
                                  }),
                   list.end());
    }
};

QThreadStorage<ThreadConnections *> &ConnectionsOfThreads()
{
    // Never destroyed: threads may end while the process winds down.
    static auto *storage = new QThreadStorage<ThreadConnections *>;
    return *storage;
}

// Closes the calling thread's connections to locations given up since (and
// any left broken).
void CloseStaleConnectionsOfThisThread()
{
    QThreadStorage<ThreadConnections *> &storage = ConnectionsOfThreads();
    if (storage.hasLocalData() && storage.localData())
        storage.localData()->CloseStale();
}

// The calling thread's connection to location, opened on its first use; null
// (logged) when the file cannot be opened, and tried again on the next call.
// Connections of this thread to locations given up are closed first, so a
// thread holds at most one per live location.
ThreadConnection *ConnectionOfThisThread(const std::shared_ptr<const QString> &location)
{
    QThreadStorage<ThreadConnections *> &storage = ConnectionsOfThreads();
    if (!storage.hasLocalData() || !storage.localData())
        storage.setLocalData(new ThreadConnections);
    ThreadConnections &connections = *storage.localData();
    connections.CloseStale();
    for (const auto &c : connections.list) {
        if (c->IsFor(location))
            return c.get();
    }
    auto c = std::make_unique<ThreadConnection>();
    c->location = location;
    c->name = NextConnectionName();
    {
        std::lock_guard<std::mutex> registry(RegistryMutex());
        c->db = QSqlDatabase::addDatabase("QSQLITE", c->name);
    }
    c->db.setDatabaseName(*location);
    // SQLite would wait for a busy file (another program writing) holding the
    // shared cache's mutex, so every read of this process would wait with it:
    // it answers busy at once instead, and Retrying waits without the mutex.
    c->db.setConnectOptions("QSQLITE_ENABLE_SHARED_CACHE;QSQLITE_BUSY_TIMEOUT=0");
    if (!c->db.open()) {
        qCDebug(lcMap) << "TileDatabase: cannot open" << c->db.databaseName() << c->db.lastError().text();
        return nullptr;
    }
    connections.list.push_back(std::move(c));
    return connections.list.back().get();
}

// Binds a tile's key to the first four placeholders, in the order every
// statement names them.
void BindKey(QSqlQuery &query, int type, const Point &pos, qint32 zoom)
{
    query.bindValue(0, pos.X());
    query.bindValue(1, pos.Y());
    query.bindValue(2, zoom);
    query.bindValue(3, type);
}

// Runs a prepared statement that returns no rows, logging a failure.
bool RunStatement(QSqlQuery &query, std::atomic<int> &gaveUp)
{
    const bool ok = ExecRetrying(query, QString(), gaveUp);
    if (!ok)
        qCDebug(lcMap) << query.lastError().text();
    query.finish();
    return ok;
}

// The look-up and the write of StoreTile, inside its transaction; false when
// the transaction must be rolled back.
bool WriteTile(ThreadConnection &c, const QByteArray &tile, int type, const Point &pos, qint32 zoom,
               std::atomic<int> &gaveUp)
{
    QSqlQuery *select = c.Prepared(FindTile, gaveUp);
    if (!select)
        return false;
    BindKey(*select, type, pos, zoom);
    if (!ExecRetrying(*select, QString(), gaveUp)) {
        qCDebug(lcMap) << select->lastError().text();
        select->finish();
        return false;
    }
    QList<qint64> ids;
    while (select->next())
        ids << select->value(0).toLongLong();
    select->finish();
    if (!ids.isEmpty()) {
        // An empty answer (a server that has nothing, or is offline) must
        // never wipe an image stored earlier.
        if (tile.isEmpty())
            return true;
        QSqlQuery *update = c.Prepared(UpdateTile, gaveUp);
        if (!update)
            return false;
        for (qint64 id : ids) {
            update->bindValue(0, tile);
            update->bindValue(1, id);
            if (!RunStatement(*update, gaveUp))
                return false;
        }
        return true;
    }
    // Both rows or neither: a Tiles row without its image would never be filled.
    QSqlQuery *insertTile = c.Prepared(InsertTile, gaveUp);
    QSqlQuery *insertData = c.Prepared(InsertData, gaveUp);
    if (!insertTile || !insertData)
        return false;
    BindKey(*insertTile, type, pos, zoom);
    insertTile->bindValue(4, QDateTime::currentDateTime().toString());
    if (!RunStatement(*insertTile, gaveUp))
        return false;
    insertData->bindValue(0, tile);
    return RunStatement(*insertData, gaveUp);
}

// Stores one tile in a transaction of its own. The file's write lock is taken
// first (BEGIN IMMEDIATE): waiting there for another process's writer keeps
// no read of this process out. Only then is the gate (TileDatabase::gate)
// closed to this process's reads, for the look-up, the write and
// the commit. Inside the transaction no other writer can add the same tile
// between the look-up and the insert. The connection is left with no
// transaction open: it lives on, and an open one would keep the file locked.
template <typename Gate>
void StoreTile(ThreadConnection &c, Gate &gate, const QByteArray &tile, int type, const Point &pos,
               qint32 zoom, std::atomic<int> &gaveUp)
{
    QSqlQuery *begin = c.Prepared(Begin, gaveUp);
    if (!begin)
        return;
    if (!RunStatement(*begin, gaveUp)) {
        c.broken = true; // whatever the cause, a fresh connection starts clean
        return;
    }
    std::unique_lock<Gate> writing(gate);
    QSqlQuery *commit = c.Prepared(Commit, gaveUp);
    if (WriteTile(c, tile, type, pos, zoom, gaveUp) && commit && RunStatement(*commit, gaveUp))
        return;
    QSqlQuery *rollback = c.Prepared(Rollback, gaveUp);
    if (!rollback || !RunStatement(*rollback, gaveUp)) {
        // Closing the connection rolls back whatever is left open.
        qCDebug(lcMap) << "TileDatabase: the transaction could not be ended; reopening the connection";
        c.broken = true;
    }
}

QByteArray ReadStoredTile(QSqlQuery &query, int type, const Point &pos, qint32 zoom, std::atomic<int> &gaveUp)
{
    QByteArray result;
    BindKey(query, type, pos, zoom);
    if (!ExecRetrying(query, QString(), gaveUp)) {
        qCDebug(lcMap) << query.lastError().text();
    } else if (query.next()) {
        result = query.value(0).toByteArray();
        qCDebug(lcMap) << "数据库读取成功";
    }
    // Reset, so that no read transaction stays open between reads.
    query.finish();
    return result;
}

} // namespace

void TileDatabase::WriterFirstLock::lock_shared()
{
    std::unique_lock<std::mutex> guard(mutex);
    changed.wait(guard, [this] { return !writing && writersWaiting == 0; });
    ++readers;
}

void TileDatabase::WriterFirstLock::unlock_shared()
{
    std::lock_guard<std::mutex> guard(mutex);
    if (--readers == 0)
        changed.notify_all();
}

void TileDatabase::WriterFirstLock::lock()
{
    std::unique_lock<std::mutex> guard(mutex);
    ++writersWaiting;
    changed.wait(guard, [this] { return !writing && readers == 0; });
    --writersWaiting;
    writing = true;
}

void TileDatabase::WriterFirstLock::unlock()
{
    std::lock_guard<std::mutex> guard(mutex);
    writing = false;
    changed.notify_all();
}

QString TileDatabase::Location() const
{
    std::shared_lock<WriterFirstLock> read(lock);
    return folder;
}

QString TileDatabase::DatabaseFile() const
{
    return Location() + DatabaseFileName;
}

bool TileDatabase::PutTile(const QByteArray &tile, MapType::Types type, const Point &pos, qint32 zoom)
{
    std::shared_lock<WriterFirstLock> read(lock);
    if (folder.isEmpty())
        return false;
    if (ThreadConnection *c = ConnectionOfThisThread(location))
        StoreTile(*c, gate, tile, int(type), pos, zoom, gaveUp);
    return true;
}

// Runs body on the calling thread's connection for a read, under the read
// sides of lock and gate; a default Result when no location is set or the
// file cannot be opened.
template <typename Result, typename Body> Result TileDatabase::Read(Body body)
{
    std::shared_lock<WriterFirstLock> read(lock);
    if (folder.isEmpty())
        return Result();
    ThreadConnection *c = ConnectionOfThisThread(location);
    if (!c)
        return Result();
    std::shared_lock<WriterFirstLock> reading(gate);
    return body(*c);
}

QByteArray TileDatabase::GetTile(MapType::Types type, const Point &pos, qint32 zoom)
{
    return Read<QByteArray>([&](ThreadConnection &c) {
        QSqlQuery *query = c.Prepared(ReadTile, gaveUp);
        return query ? ReadStoredTile(*query, int(type), pos, zoom, gaveUp) : QByteArray();
    });
}

TileDatabase::~TileDatabase()
{
    std::unique_lock<WriterFirstLock> write(lock);
    location.reset();
    CloseStaleConnectionsOfThisThread();
}

void TileDatabase::SetLocation(const QString &value)
{
    std::unique_lock<WriterFirstLock> write(lock);
    // Every thread's connection to the old file is stale from here; each
    // thread closes its own at its next tile access or when it ends.
    location.reset();
    CloseStaleConnectionsOfThisThread();
    folder = value;
    QDir dir(folder);
    if (!dir.exists())
        dir.mkdir(folder);
    const QString file = folder + DatabaseFileName;
    if (!QFileInfo::exists(file))
        CreateEmptyDatabase(file);
    else
        EnsureIndex(file); // a cache written before the index existed
    location = std::make_shared<const QString>(file);
}

bool TileDatabase::CreateEmptyDatabase(const QString &file)
{
    if (QFileInfo::exists(file))
        QFile::remove(file);
    const QString path = QFileInfo(file).absolutePath();
    if (!QDir(path).exists() && !QDir().mkpath(path)) {
        qCDebug(lcMap) << "CreateEmptyDB: Could not create path";
        return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "CreateConn");
        db.setDatabaseName(file);
        if (!db.open()) {
            qCDebug(lcMap) << "CreateEmptyDB: Unable to create database";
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
                    qCDebug(lcMap) << "CreateEmptyDB: " + query.lastError().text();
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
                qCDebug(lcMap) << "TileDatabase: cannot add the tile index:" << query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QList<TileDatabase::ZoomStatistics> TileDatabase::Statistics()
{
    return Read<QList<ZoomStatistics>>([&](ThreadConnection &c) {
        QList<ZoomStatistics> result;
        QSqlQuery query(c.db);
        query.setForwardOnly(true);
        const QString sql = "SELECT t.Type, t.Zoom, COUNT(*), COALESCE(SUM(LENGTH(d.Tile)), 0), "
                            "SUM(CASE WHEN d.Tile IS NULL OR LENGTH(d.Tile) = 0 THEN 1 ELSE 0 END) "
                            "FROM Tiles t LEFT JOIN TilesData d ON d.id = t.id "
                            "GROUP BY t.Type, t.Zoom ORDER BY t.Type, t.Zoom";
        if (!ExecRetrying(query, sql, gaveUp)) {
            qCDebug(lcMap) << query.lastError().text();
            return result;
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
        return result;
    });
}

} // namespace core
