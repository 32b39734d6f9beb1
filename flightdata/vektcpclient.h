#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QTcpSocket;
class QTimer;

// The data-server connection: owns the socket, reconnects every 500 ms after
// any socket error until it is connected again, and hands on what the server
// sends. Writes never wait: they queue in the socket, and a server that stops
// reading gets at most kMaxBacklog bytes queued; what would go beyond is dropped.
class VekTcpClient : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxBacklog = 1024 * 1024;

    explicit VekTcpClient(QObject *parent = nullptr);
    ~VekTcpClient() override;

    void SetAddress(const QHostAddress &address);
    void SetPort(int port);
    void Connect();
    // Address from text (an IP address), port, and Connect.
    void ConnectTo(const QString &addressText, int port);
    // Queues `data` whole, or drops it whole when the socket is not connected
    // or the backlog would pass kMaxBacklog. Returns whether it was queued.
    bool SendData(const QByteArray &data);
    // Drops the connection at once, queued bytes included; no reconnection follows.
    void Abort();

    bool IsConnected() const;
    qint64 Backlog() const; // bytes queued and not yet taken by the operating system

signals:
    void SignalSaveData(QByteArray data);
    void SignalTCPConnected();
    void SignalTCPDisconnected();
    // Queued bytes went out; lets a sender that paces itself send more.
    void SignalBytesWritten();

public slots:
    void readMessage();
    void displayError(QAbstractSocket::SocketError socketError);
    void SlotReconnet();

private:
    QTcpSocket *socket;
    QHostAddress address;
    int port = 9999;
    QByteArray buffer; // the latest bytes received
    QTimer *reconnectTimer;
    bool sendFailing = false; // a failure is logged once, until the backlog drains or a new connection
};
