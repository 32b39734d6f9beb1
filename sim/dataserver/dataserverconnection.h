#pragma once

#include "sim/dataserver/dataserver.h"
#include "sim/dataserver/dataserverstream.h"

#include <QElapsedTimer>
#include <QObject>

class QTcpSocket;

// One station connection to the reference server, on the live or the upload
// port. Owned by the server; deletes itself when the station goes.
class DataServerConnection : public QObject
{
    Q_OBJECT

public:
    // Takes `socket` over (it becomes a child of this object).
    DataServerConnection(DataServer *server, QTcpSocket *socket, const QString &kind);

private:
    void Read();
    void Handle(const DataServerStream::Item &item);
    void AnswerHello();
    void FinishUpload();
    void Gone();
    QJsonObject Event(const char *name) const;

    DataServer *server;
    QTcpSocket *socket;
    QString kind; // "live" or "upload"
    DataServerStream stream;
    qint64 received = 0;
    bool stalled = false;
    bool gone = false;
    bool uploading = false; // a start record has opened a file
    DataServer::Upload upload;
    bool uploadCrcOk = true;
    QElapsedTimer sinceRefusal; // never-ack answers at most every 500 ms
    bool refusalDue = false;
};
