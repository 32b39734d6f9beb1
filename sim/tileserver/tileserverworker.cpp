/*
 * Serves rendered map tiles over HTTP on localhost from the server thread, with atomic knobs to
 * inject faults and delays and counters that tests read. Listen opens the socket and wires up new
 * connections. Each socket accumulates bytes until a blank line ends the request head, which is
 * recorded and counted as in flight; it is then answered at once, after delayMs, or never. Answer
 * builds a one-shot response, settles the socket so inFlight drops, writes and disconnects. Settle
 * and SettleHungUp keep pending and inFlight in step when clients leave early, and Shutdown aborts
 * and deletes the child sockets and the server.
 */
#include "sim/tileserver/tileserverworker.h"

#include "sim/tileserver/tileimage.h"
#include "sim/tileserver/tilerequest.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

TileServerWorker::TileServerWorker() {}

bool TileServerWorker::Listen(quint16 wanted)
{
    server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, wanted))
        return false;
    // With port 0 the system picks a free port, and serverPort reports the one actually bound.
    port = server->serverPort();
    connect(server, &QTcpServer::newConnection, this, &TileServerWorker::OnConnection);
    return true;
}

void TileServerWorker::Shutdown()
{
    if (server)
        server->close();
    const QList<QTcpSocket *> sockets = findChildren<QTcpSocket *>();
    for (QTcpSocket *s : sockets)
        s->abort();
    qDeleteAll(sockets);
    delete server;
    server = nullptr;
}

QByteArray TileServerWorker::LastRequest() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return lastRequest;
}

void TileServerWorker::ClearLastRequest()
{
    std::lock_guard<std::mutex> guard(mutex);
    lastRequest.clear();
}

void TileServerWorker::OnConnection()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            Settle(socket);
            socket->deleteLater();
        });
    }
}

void TileServerWorker::Settle(QTcpSocket *socket)
{
    // remove returns false for a socket already settled, so an answer followed by a hang-up never
    // counts down twice.
    if (pending.remove(socket))
        --inFlight;
}

void TileServerWorker::SettleHungUp()
{
    const QList<QTcpSocket *> waiting = pending.values();
    for (QTcpSocket *socket : waiting) {
        char byte = 0;
        const qintptr fd = socket->socketDescriptor();
        // A peek that returns 0 bytes means the peer has closed its end. MSG_DONTWAIT keeps a
        // quiet but open socket from blocking, and MSG_PEEK consumes nothing.
        if (fd >= 0 && ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
            Settle(socket);
    }
}

void TileServerWorker::OnReadable(QTcpSocket *socket)
{
    // A partial head is kept in a dynamic property on the socket between readyRead calls.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    const QByteArray head = buffer.left(end);
    {
        std::lock_guard<std::mutex> guard(mutex);
        lastRequest = head;
    }
    ++requests;
    // A client that gave up a request and then sent this one: its old request
    // is over, even if the close has not come through the event loop yet.
    SettleHungUp();
    pending.insert(socket);
    const int now = ++inFlight;
    int seen = maxInFlight;
    // Raises maxInFlight to now unless it is already higher; a failed exchange reloads seen and
    // retries.
    while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
    }
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // For "GET /18/1/2 HTTP/1.1" the split gives path "/18/1/2"; a request line without a space
    // yields an empty path.
    const QByteArray path = requestLine.value(1);
    if (fault == 3) // never answer: the connection stays open and silent
        return;
    const int delay = delayMs;
    if (delay <= 0) {
        Answer(socket, path);
        return;
    }
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(delay, this, [this, guarded, path] {
        // Hung up meanwhile: already settled.
        if (guarded && pending.contains(guarded))
            Answer(guarded, path);
    });
}

QByteArray TileServerWorker::Png(int zoom, int x, int y)
{
    const QString key = QString("%1/%2/%3").arg(zoom).arg(x).arg(y);
    auto it = pngs.find(key);
    if (it != pngs.end())
        return *it;
    // Past 2048 entries the whole cache is dropped, not a single tile.
    if (pngs.size() > 2048)
        pngs.clear();
    const QByteArray png = TileImage::RenderPng(zoom, x, y);
    pngs.insert(key, png);
    return png;
}

void TileServerWorker::Answer(QTcpSocket *socket, const QByteArray &path)
{
    int status = 200;
    QByteArray type = "image/png";
    QByteArray body;
    TileRequest tile;
    switch (fault.load()) {
    // Fault 1 sends a 200 image/png reply whose body is empty, with Content-Length 0.
    case 1:
        break;
    case 2:
        status = errorStatus;
        type = "text/html";
        body = "<html><body>tile service error</body></html>";
        break;
    default:
        if (TileRequest::Parse(QString::fromLatin1(path), &tile)) {
            body = Png(tile.zoom, tile.x, tile.y);
        } else {
            status = 404;
            type = "text/plain";
        }
    }
    QByteArray response =
        "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    response += "Content-Type: " + type + "\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += body;
    Settle(socket);
    socket->write(response);
    socket->disconnectFromHost();
}
