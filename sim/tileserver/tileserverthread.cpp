/*
 * Runs the tile worker on a dedicated thread. StartListening stores the port, starts the thread
 * and blocks until run() has called worker->Listen and recorded Listening or Failed. run() enters
 * the event loop only on success, then always calls Shutdown and marks Done, and Finish quits the
 * loop and joins.
 */
#include "sim/tileserver/tileserverthread.h"

#include "sim/tileserver/tileserverworker.h"

TileServerThread::TileServerThread(TileServerWorker *worker) : worker(worker)
{
    setObjectName("TileServer");
}

bool TileServerThread::StartListening(quint16 wanted)
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        port = wanted;
    }
    start();
    std::unique_lock<std::mutex> guard(mutex);
    changed.wait(guard, [this] { return state != Starting; });
    return state == Listening;
}

void TileServerThread::Finish()
{
    quit();
    wait();
    std::lock_guard<std::mutex> guard(mutex); // pairs with the end of run()
}

void TileServerThread::run()
{
    quint16 wanted = 0;
    {
        std::lock_guard<std::mutex> guard(mutex);
        wanted = port;
    }
    const bool ok = worker->Listen(wanted);
    {
        std::lock_guard<std::mutex> guard(mutex);
        state = ok ? Listening : Failed;
    }
    changed.notify_all();
    if (ok)
        exec();
    worker->Shutdown();
    std::lock_guard<std::mutex> guard(mutex);
    state = Done;
}
