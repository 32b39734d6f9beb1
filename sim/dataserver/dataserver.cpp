/*
 * Owns the two loopback listeners and the record of everything that arrived. Each accepted socket
 * goes to a new DataServerConnection, which parses the stream and calls back Report and the other
 * Report methods, so the lists and counters fill up in arrival order. Every event is also emitted
 * as SignalEvent.
 */
#include "sim/dataserver/dataserver.h"

#include "sim/dataserver/dataserverconnection.h"

#include <QTcpServer>
#include <QTcpSocket>

// Out-of-class definition of the constexpr array, which pre-C++17 rules need once the array is
// odr-used, as when a connection writes it.
constexpr char DataServer::kAcknowledgement[];

DataServer::DataServer(const DataServerOptions &options, QObject *parent) : QObject(parent), options(options)
{
}

DataServer::~DataServer() = default;

bool DataServer::Start()
{
    live = new QTcpServer(this);
    upload = new QTcpServer(this);
    if (!live->listen(QHostAddress::LocalHost, options.livePort) ||
        !upload->listen(QHostAddress::LocalHost, options.uploadPort)) {
        live->close();
        upload->close();
        return false;
    }
    // The handlers are connected only after both ports listen, so a failed Start leaves no slot
    // attached.
    connect(live, &QTcpServer::newConnection, this, [this] { Accept(live, "live"); });
    connect(upload, &QTcpServer::newConnection, this, [this] { Accept(upload, "upload"); });
    return true;
}

quint16 DataServer::LivePort() const
{
    return live ? live->serverPort() : 0;
}

quint16 DataServer::UploadPort() const
{
    return upload ? upload->serverPort() : 0;
}

void DataServer::Report(const QJsonObject &event)
{
    events.append(event);
    emit SignalEvent(event);
}

void DataServer::Accept(QTcpServer *server, const QString &kind)
{
    // Takes every pending socket, since one newConnection signal can stand for several
    // connections; each connection object is parented to this server.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        ++connections;
        new DataServerConnection(this, socket, kind);
    }
}
