#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class VekTcpClient;

// The live telemetry stream to the data server (port 9999): after the server
// has answered the hello, every telemetry frame goes out as it arrives; before
// that, and after a disconnection until the next answer, frames are dropped.
class VekSeverSendDate : public QObject
{
    Q_OBJECT

public:
    explicit VekSeverSendDate(QObject *parent = nullptr);

    void ConnectToServer(const QString &address, int port);
    VekTcpClient *Client() const { return client; }
    bool IsHandshaked() const { return handshaked; }

public slots:
    void SlotSaveData(QByteArray data);
    void SlotSendData(QByteArray data);
    void SlotServerDisconnect();
    void SendServerConnect();

private:
    VekTcpClient *client;
    // Set by the server's first reply, whatever it says: any answer shows a
    // server is there to take the stream.
    bool handshaked = false;
};
