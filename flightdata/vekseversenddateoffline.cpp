/*
 * Stores this run's frames and uploads the files of earlier runs over its own client. After the
 * hello, which sets `handshaked`, the server's acknowledgement makes UploadSavedFiles queue the
 * stored files. ContinueUpload, which runs again on each bytes-written signal, sends a start
 * record and then the file's lines, deletes the file once the backlog is empty, and aborts the
 * connection after the last file. A disconnection or a failed send clears the queue and closes the
 * file without deleting it.
 */
#include "flightdata/vekseversenddateoffline.h"

#include "base/globalconfiguration.h"
#include "flightdata/dataserverprotocol.h"
#include "flightdata/flightdatalog.h"
#include "flightdata/vektcpclient.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
// Lines are read ahead of the socket only this far, well inside its backlog limit.
constexpr qint64 kUploadWindow = 64 * 1024;
} // namespace

VekSeverSendDateOffline::VekSeverSendDateOffline(QObject *parent)
    : QObject(parent), client(new VekTcpClient(this))
{
    connect(client, &VekTcpClient::SignalTCPConnected, this, &VekSeverSendDateOffline::SendServerConnect);
    connect(client, &VekTcpClient::SignalSaveData, this, &VekSeverSendDateOffline::SlotSaveData);
    // A dropped connection must end a running upload before any file is
    // deleted as sent.
    connect(client, &VekTcpClient::SignalTCPDisconnected, this,
            &VekSeverSendDateOffline::SlotServerDisconnect);
    connect(client, &VekTcpClient::SignalBytesWritten, this, &VekSeverSendDateOffline::ContinueUpload);
}

void VekSeverSendDateOffline::ConnectToServer(const QString &address, int port)
{
    client->ConnectTo(address, port);
}

void VekSeverSendDateOffline::SendServerConnect()
{
    // The flag is set when the hello goes out, not when it is acknowledged; the upload only checks
    // it.
    handshaked = true;
    client->SendData(dataserverprotocol::ServerHello());
}

void VekSeverSendDateOffline::SlotSaveData(QByteArray data)
{
    if (dataserverprotocol::IsAcknowledgement(data)) {
        qCDebug(lcFlightData).noquote() << "TCP服务链接成功！";
        UploadSavedFiles();
    } else {
        client->SendData(dataserverprotocol::ServerHello());
    }
}

void VekSeverSendDateOffline::SlotHandShaked(bool flag)
{
    if (flag && currentFileName.isEmpty()) {
        // The name is fixed once per run, so later handshakes append to the same file; its base
        // name is what SendFileHeader turns into a number with toUInt.
        currentFileName = QString::number(QDateTime::currentSecsSinceEpoch()) + ".txt";
        store.SetFileName(DataRootPath() + currentFileName);
    }
}

void VekSeverSendDateOffline::SlotSendData(QByteArray data)
{
    // Frames that arrive before the first aircraft handshake are not stored.
    if (currentFileName.isEmpty())
        return;
    store.Append(dataserverprotocol::StoredLine(data));
}

void VekSeverSendDateOffline::SlotServerDisconnect()
{
    handshaked = false;
    qCDebug(lcFlightData).noquote() << "TCP断开链接！";
    StopUpload();
}

void VekSeverSendDateOffline::SendFileHeader(const QString &baseName)
{
    client->SendData(dataserverprotocol::FileStartRecord(baseName.toUInt()));
}

void VekSeverSendDateOffline::UploadSavedFiles()
{
    if (uploading)
        return; // a repeated acknowledgement does not start a second upload
    const QDir dir(DataRootPath());
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList({"*.txt"}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        qCDebug(lcFlightData).noquote() << "listFileName =" << name;
        // This run's file is left out because it is still being appended to.
        if (name != currentFileName && handshaked)
            queue.append(dir.filePath(name));
    }
    // Without a live hello the upload does not start, and the loop in ContinueUpload does not run.
    uploading = handshaked;
    ContinueUpload();
}

void VekSeverSendDateOffline::ContinueUpload()
{
    while (uploading) {
        if (!handshaked) {
            StopUpload();
            return;
        }
        if (file.isOpen()) {
            // Lines are read only while less than 64 KiB waits in the socket; each bytes-written
            // signal comes back here for more.
            while (!file.atEnd() && client->Backlog() < kUploadWindow) {
                const QByteArray message = dataserverprotocol::UploadMessage(file.readLine());
                // The backlog limit lies far above the window, so only a lost
                // connection refuses a message.
                if (!message.isEmpty() && !client->SendData(message)) {
                    StopUpload();
                    return;
                }
            }
            if (!file.atEnd())
                return; // more once the socket has taken some
            file.close();
            sentFile = file.fileName();
        }
        if (!sentFile.isEmpty()) {
            // The file is deleted only once the socket holds none of its bytes; if the connection
            // drops first, StopUpload clears sentFile and the file stays.
            if (client->Backlog() > 0)
                return;
            if (!QFile::remove(sentFile))
                qCDebug(lcFlightData) << "Cannot delete the uploaded file" << sentFile;
            sentFile.clear();
        }
        if (queue.isEmpty()) {
            // This waits for the last bytes to leave, because the abort below would discard
            // anything still queued.
            if (client->Backlog() > 0)
                return;
            // One upload per run: the connection is not used again.
            uploading = false;
            client->Abort();
            return;
        }
        const QString next = queue.takeFirst();
        SendFileHeader(QFileInfo(next).completeBaseName());
        file.setFileName(next);
        // The start record has already gone out for this file; clearing the queue lets the next
        // pass end the upload.
        if (!file.open(QIODevice::ReadOnly)) {
            // The rest stay for a later run.
            qCDebug(lcFlightData) << "Cannot read the stored file" << next << file.errorString();
            queue.clear();
        }
    }
}

void VekSeverSendDateOffline::StopUpload()
{
    // Whatever is queued or half sent stays on disk for a later run.
    uploading = false;
    queue.clear();
    file.close();
    sentFile.clear();
}
