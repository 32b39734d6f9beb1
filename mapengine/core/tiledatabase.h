#pragma once

#include "mapengine/core/maptype.h"
#include "mapengine/core/point.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace core {

// The persistent tile store, "Data.qmdb" in the cache folder. Each thread that
// reads or writes tiles (the loader threads, the cache writer, the GUI thread)
// has a connection of its own (SQLite shared cache), opened on its first tile
// access with its statements prepared once, and closed on that thread when the
// thread ends or the location it was opened for is given up. So no connection
// is ever shared between threads, and a read costs a bound look-up, not the
// opening of a database.
class TileDatabase
{
public:
    // Tiles of one map type and zoom, for the cache tool's report.
    struct ZoomStatistics
    {
        int type = 0;
        int zoom = 0;
        qint64 tiles = 0;
        qint64 bytes = 0;
        qint64 empty = 0;
    };

    TileDatabase() = default;
    ~TileDatabase();

    // False only when no location is set.
    bool PutTile(const QByteArray &tile, MapType::Types type, const Point &pos, qint32 zoom);
    QByteArray GetTile(MapType::Types type, const Point &pos, qint32 zoom);
    void SetLocation(const QString &folder);
    bool CreateEmptyDatabase(const QString &file);

    QString Location() const;
    QString DatabaseFile() const;
    QList<ZoomStatistics> Statistics();
    // Operations given up after SQLite stayed busy or locked through every retry.
    int GaveUpCount() const { return gaveUp.load(); }

private:
    // A shared lock whose waiting writer shuts out new readers, so that it
    // waits only for the readers already inside. (std::shared_mutex lets new
    // readers in first: with reads back to back on several threads, a writer
    // can wait for seconds.)
    class WriterFirstLock
    {
    public:
        // Named for std::shared_lock and std::unique_lock.
        void lock_shared();
        void unlock_shared();
        void lock();
        void unlock();

    private:
        std::mutex mutex;
        std::condition_variable changed;
        int readers = 0;        // guarded by mutex
        int writersWaiting = 0; // guarded by mutex
        bool writing = false;   // guarded by mutex
    };

    template <typename Result, typename Body> Result Read(Body body);
    bool EnsureIndex(const QString &file);

    mutable WriterFirstLock lock; // write side: SetLocation; read side: every tile access
    QString folder;               // guarded by lock
    // Guarded by lock: the database file in use, shared with nobody. The
    // threads' connections hold weak references to it; replacing or dropping
    // it marks every connection opened for it as stale.
    std::shared_ptr<const QString> location;
    // Orders this process's reads and writes of the file, taken inside lock's
    // read side: reads share it, a write transaction holds it alone (once it
    // has the file's write lock). With the shared cache, a write and a read of
    // the same table refuse each other (SQLITE_LOCKED) instead of waiting, and
    // nothing queues them: left to retries, a steady stream of reads starves
    // the writer until it gives up.
    WriterFirstLock gate;
    std::atomic<int> gaveUp{0};
};

} // namespace core
