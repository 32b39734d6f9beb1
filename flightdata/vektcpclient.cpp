#include "flightdata/vektcpclient.h"

#include "flightdata/flightdatalog.h"

#include <QTcpSocket>
#include <QTimer>

constexpr qint64 VekTcpClient::kMaxBacklog;

VekTcpClient::VekTcpClient(QObject *parent)
    : QObject(parent), socket(new QTcpSocket(this)), reconnectTimer(new QTimer(this))
{
    connect(reconnectTimer, &QTimer::timeout, this, &VekTcpClient::SlotReconnet);
    connect(socket, &QTcpSocket::readyRead, this, &VekTcpClient::readMessage);
    connect(socket, &QAbstractSocket::errorOccurred, this, &VekTcpClient::displayError);
    connect(socket, &QTcpSocket::connected, this, &VekTcpClient::SignalTCPConnected);
    connect(socket, &QTcpSocket::connected, reconnectTimer, &QTimer::stop);
    connect(socket, &QTcpSocket::disconnected, this, &VekTcpClient::SignalTCPDisconnected);
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (socket->bytesToWrite() == 0)
            sendFailing = false; // drained: the next failure is news again
        emit SignalBytesWritten();
    });
    connect(socket, &QTcpSocket::connected, this, [this] { sendFailing = false; });
}

VekTcpClient::~VekTcpClient()
{
    // Quietly: the owner is going away and must not hear of the disconnection.
    socket->blockSignals(true);
    if (socket->isOpen()) {
        socket->abort();
        socket->close();
    }
}

void VekTcpClient::SetAddress(const QHostAddress &newAddress)
{
    address = newAddress;
}

void VekTcpClient::SetPort(int newPort)
{
    port = newPort;
}

void VekTcpClient::Connect()
{
    socket->abort();
    socket->connectToHost(address, quint16(port), QIODevice::ReadWrite);
}

void VekTcpClient::ConnectTo(const QString &addressText, int newPort)
{
    const QHostAddress host(addressText);
    if (host.isNull())
        qCDebug(lcFlightData) << "Not an IP address for the data server:" << addressText;
    SetAddress(host);
    SetPort(quint16(newPort));
    Connect();
}

void VekTcpClient::SlotReconnet()
{
    Connect();
}

bool VekTcpClient::SendData(const QByteArray &data)
{
    // The GUI thread never waits for the server: bytes queue in the socket and
    // leave as the operating system takes them. A server that stops reading
    // must not make the queue grow without bound, so beyond the limit the
    // message is dropped whole (never a partial frame on the wire).
    if (socket->state() != QAbstractSocket::ConnectedState ||
        socket->bytesToWrite() + data.size() > kMaxBacklog) {
        if (!sendFailing)
            qCDebug(lcFlightData).noquote() << "发送数据错误！";
        sendFailing = true;
        return false;
    }
    return socket->write(data) == data.size();
}

void VekTcpClient::Abort()
{
    socket->abort();
}

bool VekTcpClient::IsConnected() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

qint64 VekTcpClient::Backlog() const
{
    return socket->bytesToWrite();
}

void VekTcpClient::readMessage()
{
    buffer = socket->readAll();
    emit SignalSaveData(buffer);
}

void VekTcpClient::displayError(QAbstractSocket::SocketError socketError)
{
    if (socketError != QAbstractSocket::RemoteHostClosedError)
        qCDebug(lcFlightData).noquote() << "TCP error:" << socket->errorString();
    if (!reconnectTimer->isActive())
        reconnectTimer->start(500);
}
