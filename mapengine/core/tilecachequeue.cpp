/*
 * Writes queued tiles to a tile database on its own thread, one task at a time, in the order they
 * were enqueued; the queue owns each task and deletes it once written or refused. Enqueue starts
 * the thread on demand, and run polls every 20 ms while the list is empty, returning only after
 * Stop is requested and the list is drained. One mutex guards the list and both flags, and the
 * idle condition wakes WaitUntilIdle when the last write finishes.
 */
#include "mapengine/core/tilecachequeue.h"

#include "mapengine/core/diskcaches.h"

#include <chrono>

namespace core {

TileCacheQueue::TileCacheQueue(TileDatabase *database, QObject *parent) : QThread(parent), database(database)
{
}

TileCacheQueue::~TileCacheQueue()
{
    Stop();
    std::lock_guard<std::mutex> guard(mutex);
    qDeleteAll(tasks);
    tasks.clear();
}

TileDatabase *TileCacheQueue::target() const
{
    return database ? database : &DiskCaches::Instance()->Database();
}

void TileCacheQueue::Enqueue(TileWriteTask *task)
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        // The same task object is not queued twice; distinct objects for the same tile are.
        if (tasks.contains(task))
            return;
        if (stopping) {
            // Too late to be written: the process is ending.
            delete task;
            return;
        }
        tasks.append(task);
    }
    if (!isRunning())
        start(QThread::NormalPriority);
}

void TileCacheQueue::run()
{
    for (;;) {
        TileWriteTask *task = nullptr;
        {
            std::lock_guard<std::mutex> guard(mutex);
            if (!tasks.isEmpty()) {
                task = tasks.takeFirst();
                writing = true;
            } else if (stopping) {
                return;
            }
        }
        if (!task) {
            QThread::msleep(20);
            continue;
        }
        target()->PutTile(task->Bytes, task->Type, task->Pos, task->Zoom);
        delete task;
        {
            std::lock_guard<std::mutex> guard(mutex);
            // writing covers the gap between taking a task and storing it, so Pending and
            // WaitUntilIdle do not report idle while a tile is still being written.
            writing = false;
            if (tasks.isEmpty())
                idle.notify_all();
        }
        QThread::usleep(44);
    }
}

bool TileCacheQueue::WaitUntilIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(mutex);
    return idle.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                         [this] { return tasks.isEmpty() && !writing; });
}

int TileCacheQueue::Pending() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return tasks.count() + (writing ? 1 : 0);
}

void TileCacheQueue::Stop()
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        stopping = true;
    }
    if (isRunning())
        wait();
}

} // namespace core
