/*
 * Forwards each call to a worker that runs on a thread of its own. The constructor moves the
 * worker there and Start asks the thread to listen. The setters and counters read or write the
 * worker's fields directly from the caller's thread.
 */
#include "sim/tileserver/tileserver.h"

#include "sim/tileserver/tileserverthread.h"
#include "sim/tileserver/tileserverworker.h"

TileServer::TileServer(QObject *parent)
    : QObject(parent), worker(new TileServerWorker), thread(new TileServerThread(worker.get()))
{
    // After the move, the worker's events are handled on the server thread, not the caller's.
    worker->moveToThread(thread.get());
}

TileServer::~TileServer()
{
    // The thread is finished in the destructor body, before the members are destroyed, so the
    // worker is not deleted while its thread still runs.
    if (thread->isRunning())
        thread->Finish();
}

bool TileServer::Start(quint16 port)
{
    return thread->StartListening(port);
}

quint16 TileServer::Port() const
{
    return worker->Port();
}

QString TileServer::BaseUrl() const
{
    return QString("http://127.0.0.1:%1").arg(Port());
}

void TileServer::SetFault(Fault fault)
{
    worker->fault = int(fault);
}

void TileServer::SetErrorStatus(int status)
{
    worker->errorStatus = status;
}

void TileServer::SetDelayMs(int milliseconds)
{
    worker->delayMs = milliseconds;
}

int TileServer::RequestCount() const
{
    return worker->requests;
}

QByteArray TileServer::LastRequest() const
{
    return worker->LastRequest();
}

int TileServer::MaxInFlight() const
{
    return worker->maxInFlight;
}

void TileServer::ResetCounters()
{
    worker->requests = 0;
    // The peak restarts at the requests still waiting, not at 0, so MaxInFlight never reports
    // fewer than are already in flight.
    worker->maxInFlight = worker->inFlight.load();
    worker->ClearLastRequest();
}
