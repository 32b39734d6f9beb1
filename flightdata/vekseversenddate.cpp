/*
 * Runs the live stream's handshake: on connect it sends the hello, the first reply of any kind
 * marks the link as handshaked, and only then does SlotSendData forward frames. A disconnection
 * clears the flag until the server replies again.
 */
#include "flightdata/vekseversenddate.h"

#include "flightdata/dataserverprotocol.h"
#include "flightdata/flightdatalog.h"
#include "flightdata/vektcpclient.h"

VekSeverSendDate::VekSeverSendDate(QObject *parent) : QObject(parent), client(new VekTcpClient(this))
{
    connect(client, &VekTcpClient::SignalTCPConnected, this, &VekSeverSendDate::SendServerConnect);
    connect(client, &VekTcpClient::SignalSaveData, this, &VekSeverSendDate::SlotSaveData);
    connect(client, &VekTcpClient::SignalTCPDisconnected, this, &VekSeverSendDate::SlotServerDisconnect);
}

void VekSeverSendDate::ConnectToServer(const QString &address, int port)
{
    client->ConnectTo(address, port);
}

void VekSeverSendDate::SendServerConnect()
{
    client->SendData(dataserverprotocol::ServerHello());
}

void VekSeverSendDate::SlotSaveData(QByteArray data)
{
    handshaked = true;
    // A reply that is not the acknowledgement makes it send the hello again, although frames are
    // already being forwarded.
    if (!dataserverprotocol::IsAcknowledgement(data))
        SendServerConnect();
    else
        qCDebug(lcFlightData).noquote() << "TCP服务链接成功！";
}

void VekSeverSendDate::SlotSendData(QByteArray data)
{
    if (handshaked)
        client->SendData(data);
}

void VekSeverSendDate::SlotServerDisconnect()
{
    handshaked = false;
}
