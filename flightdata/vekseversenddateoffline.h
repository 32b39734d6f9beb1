#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include "flightdata/fileappender.h"

class VekTcpClient;

// Store and upload (port 9898): from the run's first aircraft handshake on,
// every telemetry frame is appended to the run's stored frame file in the data
// directory; when the server answers the hello, the files of earlier runs are
// uploaded, each after its start record, and deleted once sent whole.
//
// The upload goes at the pace the server takes it: lines are read from the
// file only while the socket's backlog is small, so a large file neither
// blocks the GUI thread nor overflows the backlog. A file is deleted only when
// all of it has left the station on a connection that is still up; a broken
// connection ends the upload and leaves the file for a later run.
class VekSeverSendDateOffline : public QObject
{
    Q_OBJECT

public:
    explicit VekSeverSendDateOffline(QObject *parent = nullptr);

    void ConnectToServer(const QString &address, int port);
    void UploadSavedFiles();
    void SendFileHeader(const QString &baseName);

    VekTcpClient *Client() const { return client; }
    QString CurrentFileName() const { return currentFileName; } // empty before the first handshake
    bool Uploading() const { return uploading; }

public slots:
    void SlotSaveData(QByteArray data);
    void SlotSendData(QByteArray data);
    void SendServerConnect();
    void SlotHandShaked(bool flag);
    void SlotServerDisconnect();

private:
    void ContinueUpload();
    void StopUpload();

    VekTcpClient *client;
    bool handshaked = false; // the connection is up and the hello went out
    QString currentFileName; // this run's stored frame file, named at the first aircraft handshake
    FileAppender store;      // appends to it

    QStringList queue;      // earlier runs' files still to upload, in name order
    QFile file;             // the file being sent
    QString sentFile;       // sent whole; deleted once its bytes have left the station
    bool uploading = false; // from the acknowledgement until the connection is closed after the last file
};
