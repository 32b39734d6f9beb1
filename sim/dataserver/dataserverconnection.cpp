/*
 * Drives one accepted socket. Bytes read go to a DataServerStream, and each parsed item becomes
 * server reports and JSON events. Upload frames are collected between start records and reported
 * as one file when the next start record arrives or the peer leaves. The options act here: reading
 * stops at the closeAfter limit, or after the acknowledgement when stalling, or hellos are
 * answered with BUSY on a throttled timer. Gone runs once, parses what is left and schedules
 * deletion.
 */
#include "sim/dataserver/dataserverconnection.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Enough for a hello: a stalling server takes in no more than this, so the
// station's bytes pile up in the operating system and then in the station.
constexpr qint64 kStallReadBuffer = 64;
} // namespace

DataServerConnection::DataServerConnection(DataServer *server, QTcpSocket *socket, const QString &kind)
    : QObject(server), server(server), socket(socket), kind(kind)
{
    // Reparenting makes the socket die with this connection rather than with the QTcpServer that
    // created it.
    socket->setParent(this);
    if (server->Options().stall)
        socket->setReadBufferSize(kStallReadBuffer);
    QJsonObject event = Event("connection");
    event["peer"] = QString("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    server->Report(event);
    connect(socket, &QTcpSocket::readyRead, this, &DataServerConnection::Read);
    connect(socket, &QTcpSocket::disconnected, this, &DataServerConnection::Gone);
    Read(); // bytes may have come with the connection
}

QJsonObject DataServerConnection::Event(const char *name) const
{
    return QJsonObject{{"event", name}, {"port", kind}};
}

void DataServerConnection::Read()
{
    if (stalled || gone)
        return;
    const qint64 limit = server->Options().closeAfter;
    qint64 wanted = socket->bytesAvailable();
    // With a limit, reads only up to it: closeAfter 100, 70 already received and 50 available
    // reads 30 and leaves the rest unread.
    if (limit > 0)
        wanted = qMin(wanted, limit - received);
    if (wanted > 0) {
        const QByteArray bytes = socket->read(wanted);
        received += bytes.size();
        for (const DataServerStream::Item &item : stream.Feed(bytes)) {
            Handle(item);
            // Once the acknowledgement has stalled the connection, the remaining items of this
            // read are dropped unhandled.
            if (stalled)
                return;
        }
    }
    // Gone is called directly after abort; its gone flag makes a second call through the
    // disconnected signal do nothing.
    if (limit > 0 && received >= limit) {
        QJsonObject event = Event("closed");
        event["bytes"] = received;
        server->Report(event);
        socket->abort();
        Gone();
    }
}

void DataServerConnection::Handle(const DataServerStream::Item &item)
{
    switch (item.kind) {
    case DataServerStream::Item::Hello:
        server->ReportHello();
        server->Report(Event("hello"));
        AnswerHello();
        break;
    case DataServerStream::Item::Frame:
        if (kind == "live") {
            QJsonObject event = Event("frame");
            event["hex"] = QString::fromLatin1(item.bytes.toHex());
            event["crc_ok"] = item.crcOk;
            server->ReportLiveFrame(item.bytes);
            server->Report(event);
        } else {
            if (!uploading) {
                // Frames before any start record belong to no file.
                QJsonObject event = Event("junk");
                event["hex"] = QString::fromLatin1(item.bytes.toHex());
                server->Report(event);
                break;
            }
            upload.frames.append(item.bytes);
            // One bad frame makes the whole file's crc_ok false.
            uploadCrcOk = uploadCrcOk && item.crcOk;
        }
        break;
    case DataServerStream::Item::StartRecord:
        // A new start record first reports the file in progress, if any, then opens the next.
        FinishUpload();
        uploading = true;
        upload = DataServer::Upload{item.start, {}};
        uploadCrcOk = true;
        break;
    case DataServerStream::Item::Junk: {
        QJsonObject event = Event("junk");
        event["hex"] = QString::fromLatin1(item.bytes.toHex());
        server->Report(event);
        break;
    }
    }
}

void DataServerConnection::AnswerHello()
{
    if (server->Options().neverAck) {
        // A station answers every refusal with a new hello; refusing at most
        // every 500 ms keeps the exchange from spinning.
        if (refusalDue)
            return;
        // Waits out the rest of 500 ms since the last refusal: a refusal 200 ms ago gives 300, and
        // none yet or one over 500 ms ago gives 0.
        const qint64 wait = sinceRefusal.isValid() ? qMax<qint64>(0, 500 - sinceRefusal.elapsed()) : 0;
        // Set before the timer fires, so hellos that arrive meanwhile are swallowed instead of
        // each queuing a BUSY.
        refusalDue = true;
        QTimer::singleShot(wait, this, [this] {
            refusalDue = false;
            sinceRefusal.start();
            // The timer can fire after the peer has left but before deleteLater has run.
            if (!gone)
                socket->write("BUSY");
        });
        return;
    }
    socket->write(DataServer::kAcknowledgement);
    // The acknowledgement is written first, so the station sees a successful hello and only then a
    // server that stops reading.
    if (server->Options().stall) {
        stalled = true;
        server->Report(Event("stalled"));
    }
}

void DataServerConnection::FinishUpload()
{
    if (!uploading)
        return;
    QJsonArray frames;
    for (const QByteArray &f : upload.frames)
        frames.append(QString::fromLatin1(f.toHex()));
    QJsonObject event = Event("upload");
    event["start"] = qint64(upload.start);
    event["frames"] = frames;
    event["crc_ok"] = uploadCrcOk;
    server->ReportUpload(upload);
    server->Report(event);
    uploading = false;
}

void DataServerConnection::Gone()
{
    if (gone)
        return;
    gone = true;
    // Bytes still buffered at disconnect are parsed, except when stalled or when a byte limit is
    // set, so neither mode takes in more than it meant to.
    if (!stalled && socket->bytesAvailable() > 0 && server->Options().closeAfter <= 0) {
        for (const DataServerStream::Item &item : stream.Feed(socket->readAll()))
            Handle(item);
    }
    FinishUpload();
    // Leftover bytes are an unfinished message, reported with their count.
    if (stream.Pending() > 0) {
        QJsonObject event = Event("incomplete");
        event["bytes"] = stream.Pending();
        server->Report(event);
    }
    server->Report(Event("disconnect"));
    deleteLater();
}
