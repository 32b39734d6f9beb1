#include "sim/tileserver/tileserver.h"

#include "sim/tileserver/tileserverworker.h"

#include <QThread>

TileServer::TileServer(QObject *parent) : QObject(parent), thread(new QThread), worker(new TileServerWorker)
{
    worker->moveToThread(thread.get());
    thread->setObjectName("TileServer");
    thread->start();
}

TileServer::~TileServer()
{
    QMetaObject::invokeMethod(
        worker,
        [this] {
            worker->Shutdown();
            delete worker;
        },
        Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
}

bool TileServer::Start(quint16 port)
{
    bool ok = false;
    QMetaObject::invokeMethod(
        worker, [&] { ok = worker->Listen(port); }, Qt::BlockingQueuedConnection);
    return ok;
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
    worker->maxInFlight = worker->inFlight.load();
    worker->ClearLastRequest();
}
