#pragma once

#include <QThread>

#include <condition_variable>
#include <mutex>

class TileServerWorker;

// The server's thread: it opens the listening socket itself, reports the
// outcome, and runs the event loop that serves the connections.
class TileServerThread : public QThread
{
    Q_OBJECT

public:
    explicit TileServerThread(TileServerWorker *worker);

    // Starts the thread and waits until it listens (true) or has failed.
    bool StartListening(quint16 port);
    // Ends the event loop and waits for the thread.
    void Finish();

protected:
    void run() override;

private:
    TileServerWorker *worker;
    quint16 port = 0;
    // The hand-over with the starting thread goes through these, not through
    // Qt's own signalling, so the thread checker sees it too.
    std::mutex mutex; // guards state
    std::condition_variable changed;
    enum
    {
        Starting,
        Listening,
        Failed,
        Done
    } state = Starting;
};
