#pragma once

#include "mapengine/core/tilewritetask.h"

#include <QList>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace core {

class TileDatabase;

// The one thread that writes fetched tiles into the tile database, so loader
// threads never wait for the disk. Started by the first queued write.
class TileCacheQueue : public QThread
{
    Q_OBJECT

public:
    // Writes into `database`, or into DiskCaches' database when null.
    explicit TileCacheQueue(TileDatabase *database = nullptr, QObject *parent = nullptr);
    ~TileCacheQueue() override;

    // Takes ownership of `task`; queuing the same object twice does nothing.
    void Enqueue(TileWriteTask *task);
    // Blocks until every queued task has been written (or the time is up).
    bool WaitUntilIdle(int timeoutMs);
    int Pending() const;
    // Writes what is queued, then ends the thread.
    void Stop();

protected:
    void run() override;

private:
    TileDatabase *target() const;

    TileDatabase *database;
    mutable std::mutex mutex;     // guards tasks, writing and stopping
    std::condition_variable idle; // signalled when tasks runs empty and no write is in progress
    QList<TileWriteTask *> tasks;
    bool writing = false;
    bool stopping = false;
};

} // namespace core
