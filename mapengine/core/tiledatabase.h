#pragma once

#include "mapengine/core/maptype.h"
#include "mapengine/core/point.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <shared_mutex>

class QSqlDatabase;

namespace core {

// The persistent tile store, "Data.qmdb" in the cache folder. Every read and
// write opens a connection of its own (SQLite shared cache), so the loader
// threads and the cache writer never share a connection.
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
    template <typename Body> void WithConnection(Body body);
    bool EnsureIndex(const QString &file);
    void OpenAnchor();
    void CloseAnchor();

    mutable std::shared_mutex lock; // write side: SetLocation; read side: every tile access
    QString folder;                 // guarded by lock
    QString anchor;                 // guarded by lock: the connection kept open, see OpenAnchor
    std::mutex counterMutex;        // guards connectionCounter
    quint64 connectionCounter = 0;
    std::atomic<int> gaveUp{0};
};

} // namespace core
