// Telemetry messages 0x41 to 0x49: each handler stores its group whole in the
// telemetry record and then announces it; 0x43 also carries the flight status.

#include "link/flightstatusinfo.h"
#include "link/seriallink.h"
#include "link/wirebytes.h"

QByteArray SerialLink::payloadOf(const QByteArray &frame)
{
    if (frame.size() < protocol::kPayloadOffset + protocol::kCrcSize)
        return QByteArray();
    return protocol::DownlinkPayloadOf(frame);
}

// Decodes, stores and announces one group. A payload shorter than the group is
// ignored whole: nothing is stored and nothing is announced.
template <class G>
bool SerialLink::storeTelemetry(const QByteArray &frame, void (SerialLink::*downloaded)(), G *out)
{
    G group;
    if (!TelemetryRecord::decode(payloadOf(frame), &group))
        return false;
    telemetryRecord.store(group);
    emit SignalReturnInfo(G::kId, QString());
    if (downloaded)
        emit(this->*downloaded)();
    emit SignalTlmtrData(frame);
    if (out)
        *out = group;
    return true;
}

void SerialLink::replyUav_SensorRawData(const QByteArray &frame)
{
    storeTelemetry<TelemetryRecord::Pri_41>(frame, &SerialLink::SignalTlmtrData_Pri_41_Downloaded);
}

void SerialLink::replyUav_PositionAttitudeData(const QByteArray &frame)
{
    storeTelemetry<TelemetryRecord::Pos_42>(frame, &SerialLink::SignalTlmtrData_Pos_42_Downloaded);
}

void SerialLink::replyUav_ConditionMonitorData(const QByteArray &frame)
{
    TelemetryRecord::Sta_43 group;
    if (storeTelemetry(frame, &SerialLink::SignalTlmtrData_Sta_43_Downloaded, &group))
        FlightStatus(group.flight_status);
}

void SerialLink::replyUav_GpsRawData(const QByteArray &frame)
{
    storeTelemetry<TelemetryRecord::GPS_44>(frame, &SerialLink::SignalTlmtrData_GPS_44_Downloaded);
}

void SerialLink::replyUav_IMUData(const QByteArray &frame)
{
    storeTelemetry<TelemetryRecord::Mcu_45>(frame, &SerialLink::SignalTlmtrData_Mcu_45_Downloaded);
}

void SerialLink::replyUav_RemoteControlInputVolume(const QByteArray &frame)
{
    storeTelemetry<TelemetryRecord::Con_46>(frame, &SerialLink::SignalTlmtrData_Con_46_Downloaded);
}

void SerialLink::replyUav_MotorOutput(const QByteArray &frame)
{
    storeTelemetry<TelemetryRecord::Mot_47>(frame, &SerialLink::SignalTlmtrData_Mot_47_Downloaded);
}

void SerialLink::replyUav_OtherData(const QByteArray &frame)
{
    storeTelemetry<TelemetryRecord::Oth_48>(frame, &SerialLink::SignalTlmtrData_Oth_48_Downloaded);
}

void SerialLink::replyUav_MissionInformation(const QByteArray &frame)
{
    // The mission group has no "Downloaded" signal of its own.
    storeTelemetry<TelemetryRecord::Mission_49>(frame, nullptr);
}

void SerialLink::sendUav_MissionInformation()
{
    QByteArray payload;
    payload.append(char(0x01));
    payload.append(char(telemetryRecord.get<TelemetryRecord::Mission_49>().mission_flag));
    sendMessage(_MissionInformation, payload, 0);
}

void SerialLink::FlightStatus(quint16 status)
{
    const FlightStatusInfo info = FlightStatusInfo::decode(status);
    emit SignalWaterPumpSwitch(info.pumpOn);
    emit SignalFlightStatusValue(info.mode, info.subState);
    if (info.pumpOffAfterwards) {
        // Auto without a destination: the route is over, the pump is off.
        emit SignalWaterPumpSwitch(false);
        return;
    }
    if (!info.hasText)
        return;
    QString text = info.statusText[0] ? tr(info.statusText) : QString();
    if (info.statusNumber >= 0)
        text += QString::number(info.statusNumber);
    emit SignalFlightStatus(tr(info.modeName), text);
    if (info.nextWaypoint)
        emit SignalFlightNextWayPoint(info.destination);
}
