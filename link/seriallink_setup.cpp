// Parameter setup (0x01 to 0x19, 0x3F) and firmware update (0xD1 to 0xD6).
//
// A "send" writes the value held in the parameter record and is answered with
// a 1-byte status; a "request" is answered with the value and a status. The
// expected sub-code of these messages is the expected reply length.

#include "link/linklog.h"
#include "link/seriallink.h"
#include "link/wirebytes.h"

// Sends the parameter-setup and firmware-update messages and decodes their replies into the shared
// parameter record. Senders take a copy of the record through uavParams, so the mutex is held only
// while copying, and pack the chosen field; reply handlers take the same mutex to write downloaded
// values back, then emit SignalReturnInfo with the message id and a text. Most one-byte settings
// share replySetting, driven by a static SettingReply entry naming the record field and four
// texts. Firmware upload is gated by firmwareSending: requestUav_SendFirmware sets it, only a good
// acknowledgement clears it, and meanwhile sendMessage drops every other send.
UavParams SerialLink::uavParams() const
{
    std::lock_guard<std::mutex> lock(recordMutex);
    return paramsRecord;
}

void SerialLink::setUavParams(const UavParams &params)
{
    std::lock_guard<std::mutex> lock(recordMutex);
    paramsRecord = params;
}

namespace {

QByteArray byteOf(ulong value)
{
    // Keeps only the low byte, so 0x1234 becomes the single byte 0x34.
    return QByteArray(1, char(value & 0xFF));
}

QByteArray bytes2(quint8 a, quint8 b)
{
    QByteArray payload;
    payload.append(char(a));
    payload.append(char(b));
    return payload;
}

quint8 byteAt(const QByteArray &payload, int index)
{
    return wirebytes::read<quint8>(payload, index);
}

} // namespace

// ---- Sending (GUI thread) ----

void SerialLink::requestUav_FbwInfomation()
{
    // Empty request; replyUav_FbwInfomation clears it with sub-code 0 whatever the reply length.
    sendMessage(_FbwInfomation, QByteArray(), 0);
}
void SerialLink::sendUav_UavType()
{
    // Expected sub-code 1: a set is answered by a 1-byte status, and replySetting clears using the
    // payload length.
    sendMessage(_UavType, byteOf(uavParams().model), 1);
}
void SerialLink::requestUav_UavType()
{
    // Expected sub-code 2: a request is answered by the value plus a status byte.
    sendMessage(_UavType, QByteArray(), 2);
}

void SerialLink::sendUav_GpsSetup()
{
    const UavParams p = uavParams();
    // Both GPS bytes come from one copy of the record, so they match each other even if a reply
    // writes the record meanwhile.
    sendMessage(_GpsSetup, bytes2(p.gpsSetup[0], p.gpsSetup[1]), 1);
}

void SerialLink::requestUav_GpsSetup()
{
    sendMessage(_GpsSetup, QByteArray(), 2);
}
void SerialLink::sendUav_ReceiveType()
{
    sendMessage(_ReceiveType, byteOf(uavParams().receiverType), 1);
}
void SerialLink::requestUav_ReceiveType()
{
    sendMessage(_ReceiveType, QByteArray(), 2);
}
void SerialLink::sendUav_RemoteCalibrate(ulong Command)
{
    // Here the sub-code is the command byte itself, because replyUav_RemoteCalibrate clears with
    // the first reply byte rather than the length.
    sendMessage(_RemoteCalibrate, byteOf(Command), quint8(Command & 0xFF));
}
void SerialLink::sendUav_RemoteChannelReverse()
{
    sendMessage(_RemoteChannelReverse, byteOf(uavParams().channelReverse), 1);
}
void SerialLink::requestUav_RemoteChannelReverse()
{
    sendMessage(_RemoteChannelReverse, QByteArray(), 2);
}

void SerialLink::sendUav_EcsCalibration(int t)
{
    // Checked here as well as in sendMessage so the record is not changed for a calibration that
    // would not be sent.
    if (firmwareSending)
        return;
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        // Only the low byte of t is kept, the same byte that byteOf sends.
        paramsRecord.escCalibration = quint8(t & 0xFF);
    }
    sendMessage(_EcsCalibration, byteOf(ulong(t)), 0);
}

void SerialLink::sendUav_MotorIdle()
{
    sendMessage(_MotorIdle, byteOf(uavParams().motorIdle), 1);
}
void SerialLink::requestUav_MotorIdle()
{
    sendMessage(_MotorIdle, QByteArray(), 2);
}
void SerialLink::sendUav_MotorWheelbase()
{
    sendMessage(_MotorWheelbase, byteOf(uavParams().motorWheelbase), 1);
}
void SerialLink::requestUav_MotorWheelbase()
{
    sendMessage(_MotorWheelbase, QByteArray(), 2);
}

void SerialLink::sendUav_InductionDegrees()
{
    const UavParams p = uavParams();
    QByteArray payload;
    // Each value is appended through wirebytes as a 16-bit word, in array order.
    for (quint16 degrees : p.inductionDegrees)
        wirebytes::append(payload, degrees);
    sendMessage(_InductionDegrees, payload, 1);
}

void SerialLink::requestUav_InductionDegrees()
{
    // Expects 6 bytes back, the size replyUav_InductionDegrees reads as three 16-bit values at
    // offsets 0, 2 and 4.
    sendMessage(_InductionDegrees, QByteArray(), 6);
}

void SerialLink::sendUav_VoltageColibration()
{
    const UavParams p = uavParams();
    QByteArray payload;
    wirebytes::append(payload, p.voltageCalibration.channel);
    wirebytes::append(payload, p.voltageCalibration.value);
    sendMessage(_VoltageColibration, payload, 0);
}

void SerialLink::sendUav_LowVoltageProtection()
{
    const UavParams p = uavParams();
    QByteArray payload;
    wirebytes::append(payload, p.lowVoltage.first);
    wirebytes::append(payload, p.lowVoltage.second);
    wirebytes::append(payload, p.lowVoltage.action);
    // Order on the wire is first, second, action, the same order replyUav_LowVoltageProtection
    // reads back.
    sendMessage(_LowVoltageProtection, payload, 1);
}

void SerialLink::requestUav_LowVoltageProtection()
{
    // Expects 5 bytes: two 16-bit values at offsets 0 and 2 and the action byte at offset 4.
    sendMessage(_LowVoltageProtection, QByteArray(), 5);
}
void SerialLink::sendUav_RunawayProtection()
{
    sendMessage(_RunawayProtection, byteOf(uavParams().runawayProtection), 1);
}
void SerialLink::requestUav_RunawayProtection()
{
    sendMessage(_RunawayProtection, QByteArray(), 2);
}
void SerialLink::sendUav_SensorCalibration(ulong f)
{
    sendMessage(_SensorCalibration, byteOf(f), 0);
}
void SerialLink::requestUav_RestoreFactorySettings()
{
    sendMessage(_RestoreFactorySettings, byteOf(0x01), 0);
}
void SerialLink::requestUav_FirmwareVersion(ulong MoldID)
{
    // The sub-code is the module id, which replyUav_FirmwareVersion takes from the first reply
    // byte.
    sendMessage(_FirmwareVersion, byteOf(MoldID), quint8(MoldID & 0xFF));
}

void SerialLink::sendUav_FlyingHeightLimit()
{
    QByteArray payload;
    wirebytes::append(payload, uavParams().heightLimit);
    sendMessage(_FlyingHeightLimit, payload, 0);
}

void SerialLink::requestUav_FlyingHeightLimit()
{
    sendMessage(_FlyingHeightLimit, QByteArray(), 0);
}
void SerialLink::sendUav_ReturnHeight()
{
    sendMessage(_ReturnHeight, byteOf(uavParams().returnHeight), 0);
}
void SerialLink::requestUav_ReturnHeight()
{
    sendMessage(_ReturnHeight, QByteArray(), 0);
}
void SerialLink::requestUav_OnlineMonitoring()
{
    sendMessage(_OnlineMonitoring, QByteArray(), 0);
}

void SerialLink::sendUav_SetSprayWidth()
{
    QByteArray payload;
    wirebytes::append(payload, uavParams().sprayWidth);
    sendMessage(_SprayWidth, payload, 0);
}

void SerialLink::requestUav_SetSprayWidth()
{
    sendMessage(_SprayWidth, byteOf(0x01), 0);
}

void SerialLink::sendUav_SetWorkSpeed()
{
    QByteArray payload;
    wirebytes::append(payload, uavParams().workSpeed);
    sendMessage(_WorkSpeed, payload, 0);
}

void SerialLink::requestUav_SetWorkSpeed()
{
    sendMessage(_WorkSpeed, byteOf(0x01), 0);
}
void SerialLink::sendUav_SpraySpeed()
{
    // The selectors 0x01 and 0x02 are the values replyUav_PumpTest uses at byte 1 to pick
    // spraySpeed or smallSpraySpeed.
    sendMessage(_PumpTest, bytes2(0x01, uavParams().spraySpeed), 0);
}
void SerialLink::sendUav_SmallSpraySpeed()
{
    sendMessage(_PumpTest, bytes2(0x02, uavParams().smallSpraySpeed), 0);
}
void SerialLink::sendUav_SpraySpeedEnd()
{
    sendMessage(_PumpTest, bytes2(0x11, uavParams().spraySpeed), 0);
}
void SerialLink::sendUav_SmallSpraySpeedEnd()
{
    sendMessage(_PumpTest, bytes2(0x12, uavParams().smallSpraySpeed), 0);
}
void SerialLink::requestUav_SpraySpeed()
{
    // Requests expect sub-code 1, which replyUav_PumpTest clears only for a 3-byte reply; the sets
    // use 0, cleared by a 2-byte reply.
    sendMessage(_PumpTest, byteOf(0x01), 1);
}
void SerialLink::requestUav_SmallSpraySpeed()
{
    sendMessage(_PumpTest, byteOf(0x02), 1);
}

// 0x3F has no key: its answer is never dispatched, so the request repeats
// until another command replaces it.
void SerialLink::requestUav_Mod_FCCID(ulong Id)
{
    sendMessage(protocol::kModuleId, byteOf(Id), 0);
}
void SerialLink::requestUav_SystemReset()
{
    sendMessage(_SystemReset, byteOf(0x01), 0);
}
void SerialLink::requestUav_FirmwareUpdate()
{
    sendMessage(_FirmwareUpdate, QByteArray(), 0);
}

void SerialLink::requestUav_UpdateModuleAndVersion(ulong MID, ulong BigVersion, ulong SmallVersion)
{
    // Each value is cut to its low byte, giving a 3-byte payload in MID, BigVersion, SmallVersion
    // order.
    sendMessage(_UpdateModuleAndVersion, byteOf(MID) + byteOf(BigVersion) + byteOf(SmallVersion), 0);
}

void SerialLink::requestUav_FirmwareSize(uint32_t size)
{
    QByteArray payload;
    // The size always goes out as a 32-bit value.
    wirebytes::append(payload, quint32(size));
    sendMessage(_FirmwareSize, payload, 0);
}

void SerialLink::requestUav_SendFirmware(uint16_t ModuleID, QByteArray fileData)
{
    // The module id and the chunk must fit the one-byte payload length; a
    // longer chunk would go out with a wrong length and be lost, so it is
    // refused rather than cut.
    constexpr int kMaxChunk = 255 - 2;
    // With the two id bytes, a 253-byte chunk fills the 255 limit exactly; a 254-byte chunk is
    // refused.
    if (fileData.size() > kMaxChunk) {
        qCWarning(lcLink) << "firmware chunk of" << fileData.size() << "bytes exceeds" << kMaxChunk
                          << "; not sent";
        return;
    }
    QByteArray payload;
    wirebytes::append(payload, quint16(ModuleID));
    payload.append(fileData);
    // Set before sending: from here on every other sender stays silent.
    firmwareSending = true;
    // Calls sendExpecting directly because sendMessage would now refuse, and forces resend on so
    // the chunk repeats until acknowledged.
    sendExpecting(_SendFirmware, payload, 0, true);
}

void SerialLink::requestUav_SendFirmwareDone()
{
    // Goes through sendMessage, so it is dropped while a chunk is still unacknowledged.
    sendMessage(_SendFirmwareDone, QByteArray(), 0);
}

// ---- Replies (worker thread) ----

struct SerialLink::SettingReply
{
    // Message id, used both for clearing the pending send and as the SignalReturnInfo id.
    quint8 id;
    // Member pointer to the one-byte record field that a successful 2-byte download writes.
    quint8 UavParams::*field;
    // The four texts are untranslated literals marked with QT_TR_NOOP at each use and translated
    // by tr in replySetting.
    const char *setDone;
    const char *setFailed;
    const char *downloaded;
    const char *downloadFailed;
};

void SerialLink::replySetting(const QByteArray &frame, const SettingReply &reply)
{
    const QByteArray payload = payloadOf(frame);
    const int length = payload.size();
    // The payload length is the sub-code: a 1-byte status clears a pending send (sub 1), a 2-byte
    // value clears a pending request (sub 2), and any other length clears nothing.
    clearResendIfExpecting(reply.id, quint8(length));
    QString text;
    if (length == 1) {
        // Status 0 picks the done text; any other value picks the failure text.
        text = tr(byteAt(payload, 0) == 0 ? reply.setDone : reply.setFailed);
    } else if (length == 2) {
        // Byte 1 is the status; only when it is 0 is byte 0 written to the field named by the
        // member pointer.
        if (byteAt(payload, 1) == 0) {
            std::lock_guard<std::mutex> lock(recordMutex);
            paramsRecord.*reply.field = byteAt(payload, 0);
            text = tr(reply.downloaded);
        } else {
            text = tr(reply.downloadFailed);
        }
    }
    // Emitted for every length, with an empty text when the length is neither 1 nor 2.
    emit SignalReturnInfo(reply.id, text);
}

void SerialLink::replyUav_UavType(const QByteArray &frame)
{
    // Static const, so the entry is built once and shared by every reply.
    static const SettingReply reply{_UavType,
                                    &UavParams::model,
                                    QT_TR_NOOP("Model setup successfully！"),
                                    QT_TR_NOOP("Model setup failed！"),
                                    QT_TR_NOOP("Model information download success!"),
                                    QT_TR_NOOP("Failed to download model!")};
    replySetting(frame, reply);
}

void SerialLink::replyUav_ReceiveType(const QByteArray &frame)
{
    static const SettingReply reply{_ReceiveType,
                                    &UavParams::receiverType,
                                    QT_TR_NOOP("Receiver type setting success！"),
                                    QT_TR_NOOP("Receiver type setting failed！"),
                                    QT_TR_NOOP("Receiver type download success!"),
                                    QT_TR_NOOP("Receiver type fails to download!")};
    replySetting(frame, reply);
}

void SerialLink::replyUav_RemoteChannelReverse(const QByteArray &frame)
{
    static const SettingReply reply{_RemoteChannelReverse,
                                    &UavParams::channelReverse,
                                    QT_TR_NOOP("遥控器通道正反向已设置"),
                                    QT_TR_NOOP("遥控器通道正反向设置失败"),
                                    QT_TR_NOOP("遥控器通道正反向设置信息下载成功"),
                                    QT_TR_NOOP("遥控器通道正反向设置信息下载失败")};
    replySetting(frame, reply);
}

void SerialLink::replyUav_MotorIdle(const QByteArray &frame)
{
    static const SettingReply reply{_MotorIdle,
                                    &UavParams::motorIdle,
                                    QT_TR_NOOP("电机怠速设置成功！"),
                                    QT_TR_NOOP("电机怠速设置失败！"),
                                    QT_TR_NOOP("电机怠速值下载成功"),
                                    QT_TR_NOOP("电机怠速值下载失败")};
    replySetting(frame, reply);
}

void SerialLink::replyUav_MotorWheelbase(const QByteArray &frame)
{
    static const SettingReply reply{_MotorWheelbase,
                                    &UavParams::motorWheelbase,
                                    QT_TR_NOOP("飞机轴距设置成功！"),
                                    QT_TR_NOOP("飞机轴距设置失败"),
                                    QT_TR_NOOP("下载飞机轴距参数成功"),
                                    QT_TR_NOOP("下载飞机轴距参数失败")};
    replySetting(frame, reply);
}

void SerialLink::replyUav_RunawayProtection(const QByteArray &frame)
{
    static const SettingReply reply{_RunawayProtection,
                                    &UavParams::runawayProtection,
                                    QT_TR_NOOP("失控保护参数设置成功！"),
                                    QT_TR_NOOP("失控保护参数设置失败！"),
                                    QT_TR_NOOP("失控保护参数下载成功"),
                                    QT_TR_NOOP("失控保护参数下载失败")};
    replySetting(frame, reply);
}

void SerialLink::replyUav_FbwInfomation(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    // Cleared before the length check, so even a short reply stops the request repeating.
    clearResendIfExpecting(_FbwInfomation, 0);
    // Needs 8 bytes: model, three bytes, a 16-bit word at offset 4, then bytes 6 and 7.
    if (p.size() < 8)
        return;
    std::lock_guard<std::mutex> lock(recordMutex);
    paramsRecord.model = byteAt(p, 0);
    for (int i = 0; i < 3; ++i)
        paramsRecord.fbwInfo.bytes[i] = byteAt(p, 1 + i);
    paramsRecord.fbwInfo.word = wirebytes::read<quint16>(p, 4);
    paramsRecord.fbwInfo.byte6 = byteAt(p, 6);
    paramsRecord.fbwInfo.byte7 = byteAt(p, 7);
}

void SerialLink::replyUav_GpsSetup(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    // As in replySetting, the length is the sub-code: 1 answers a send, 2 a request.
    clearResendIfExpecting(_GpsSetup, quint8(p.size()));
    if (p.size() == 1) {
        emit SignalReturnInfo(_GpsSetup,
                              byteAt(p, 0) == 0 ? tr("GPS setup successfully！") : tr("GPS setup failed！"));
        return;
    }
    // A download is accepted only when its first byte is 2, which is written back as gpsSetup[0];
    // other first bytes are dropped without a message.
    if (p.size() >= 2 && byteAt(p, 0) == 2) {
        {
            std::lock_guard<std::mutex> lock(recordMutex);
            paramsRecord.gpsSetup[0] = 2;
            paramsRecord.gpsSetup[1] = byteAt(p, 1);
        }
        emit SignalReturnInfo(_GpsSetup, tr("Download GPS Setup parameter success！"));
    }
}

void SerialLink::replyUav_RemoteCalibrate(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.size() < 2)
        return;
    // The echoed command byte must equal the one sent for the resend to stop.
    clearResendIfExpecting(_RemoteCalibrate, byteAt(p, 0));
    emit SignalReturnInfo(_RemoteCalibrate, byteAt(p, 1) == 0 ? tr("指令已接收！") : tr("指令有误！"));
}

void SerialLink::replyUav_EcsCalibration(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.isEmpty())
        return;
    clearResendIfExpecting(_EcsCalibration, 0);
    const quint8 answer = byteAt(p, 0);
    QString text;
    // Four ranges: exactly 0, 1 to 10, exactly 16, and everything else, including 11 to 15, which
    // gets the last text.
    if (answer == 0)
        text = tr("开始校准电调！");
    else if (answer <= 10)
        text = tr("单个电调校准完毕！");
    else if (answer == 16)
        text = tr("所有电调校准完毕！");
    else
        text = tr("指令未执行！！！");
    emit SignalReturnInfo(_EcsCalibration, text);
}

void SerialLink::replyUav_InductionDegrees(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    bool report = false;
    // A 1-byte zero status answers a send and a 6-byte reply carries the values; any other form
    // reports nothing.
    if (p.size() == 1 && byteAt(p, 0) == 0) {
        report = true;
    } else if (p.size() == 6) {
        std::lock_guard<std::mutex> lock(recordMutex);
        for (int i = 0; i < 3; ++i)
            paramsRecord.inductionDegrees[i] = wirebytes::read<quint16>(p, 2 * i);
        report = true;
    }
    // Cleared after decoding with the length as sub-code, so a 1-byte reply clears a send and a
    // 6-byte one a request.
    clearResendIfExpecting(_InductionDegrees, quint8(p.size()));
    if (report)
        emit SignalReturnInfo(_InductionDegrees, QString());
}

void SerialLink::replyUav_VoltageColibration(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.isEmpty())
        return;
    clearResendIfExpecting(_VoltageColibration, 0);
    emit SignalReturnInfo(_VoltageColibration,
                          byteAt(p, 0) == 0 ? tr("电压校准成功！") : tr("电压校准失败！"));
}

void SerialLink::replyUav_LowVoltageProtection(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    QString text;
    bool report = false;
    // A 1-byte zero status answers a send; a 5-byte reply carries the downloaded values.
    if (p.size() == 1 && byteAt(p, 0) == 0) {
        text = tr("低压保护设置成功！");
        report = true;
    } else if (p.size() == 5) {
        std::lock_guard<std::mutex> lock(recordMutex);
        paramsRecord.lowVoltage.first = wirebytes::read<quint16>(p, 0);
        paramsRecord.lowVoltage.second = wirebytes::read<quint16>(p, 2);
        paramsRecord.lowVoltage.action = byteAt(p, 4);
        text = tr("低压保护参数下载成功！");
        report = true;
    }
    // Same length rule: 1 clears a send, 5 clears a request, other lengths clear nothing.
    clearResendIfExpecting(_LowVoltageProtection, quint8(p.size()));
    if (report)
        emit SignalReturnInfo(_LowVoltageProtection, text);
}

void SerialLink::replyUav_SensorCalibration(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.isEmpty())
        return;
    clearResendIfExpecting(_SensorCalibration, 0);
    const quint8 answer = byteAt(p, 0);
    // Three outcomes: 0, 4, and every other value.
    emit SignalReturnInfo(_SensorCalibration, answer == 0   ? tr("指令已接收")
                                              : answer == 4 ? tr("校准失败")
                                                            : tr("指令接收错误"));
}

void SerialLink::replyUav_RestoreFactorySettings(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.isEmpty())
        return;
    clearResendIfExpecting(_RestoreFactorySettings, 0);
    emit SignalReturnInfo(_RestoreFactorySettings,
                          byteAt(p, 0) == 0 ? tr("恢复出厂设置成功！") : tr("恢复出厂设置失败！"));
}

void SerialLink::replyUav_FirmwareVersion(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.isEmpty())
        return;
    const quint8 module = byteAt(p, 0);
    clearResendIfExpecting(_FirmwareVersion, module);
    // Only modules 0 to 9 are stored; a higher id or a reply under 3 bytes still clears the resend
    // and is reported.
    if (module <= 9 && p.size() >= 3) {
        // The one field of the protocol that travels high byte first.
        std::lock_guard<std::mutex> lock(recordMutex);
        // Bytes 0x01 then 0x02 give 1*256+2 = 258.
        paramsRecord.firmwareVersions[module] = quint16(byteAt(p, 1) * 256 + byteAt(p, 2));
    }
    // The text is the module id as a number, such as "3", so receivers can tell which version
    // arrived.
    emit SignalReturnInfo(_FirmwareVersion, QString::number(module));
}

void SerialLink::replyUav_FlyingHeightLimit(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.size() == 1 && byteAt(p, 0) == 0) {
        // Only the 1-byte zero status clears the resend; a 2-byte answer updates the record but
        // leaves the request pending.
        clearResendIfExpecting(_FlyingHeightLimit, 0);
        emit SignalReturnInfo(_FlyingHeightLimit, QString());
    } else if (p.size() == 2) {
        // Kept as a flag: whether the aircraft sends a 16-bit height here is
        // not settled, so only "a limit is set" is trusted.
        {
            std::lock_guard<std::mutex> lock(recordMutex);
            // Bytes 0x00 0x05 give 1; 0x00 0x00 gives 0.
            paramsRecord.heightLimit = (byteAt(p, 0) != 0 || byteAt(p, 1) != 0) ? 1 : 0;
        }
        emit SignalReturnInfo(_FlyingHeightLimit, QString());
    }
}

void SerialLink::replyUav_ReturnHeight(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.size() != 1)
        return;
    const quint8 value = byteAt(p, 0);
    // A zero byte clears the resend; any other value is stored as the return height and the
    // request stays pending.
    if (value == 0) {
        clearResendIfExpecting(_ReturnHeight, 0);
    } else {
        std::lock_guard<std::mutex> lock(recordMutex);
        paramsRecord.returnHeight = value;
    }
    emit SignalReturnInfo(_ReturnHeight, QString());
}

void SerialLink::replyUav_OnlineMonitoring(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    // Cleared before any check, so every reply stops the request.
    clearResendIfExpecting(_OnlineMonitoring, 0);
    // Stored only when byte 0 is 5 and at least 3 bytes arrived.
    if (p.size() >= 3 && byteAt(p, 0) == 5) {
        std::lock_guard<std::mutex> lock(recordMutex);
        paramsRecord.onlineMonitoring[0] = byteAt(p, 1);
        paramsRecord.onlineMonitoring[1] = byteAt(p, 2);
    }
}

void SerialLink::replyUav_SprayWidth(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    // Needs status 0 and a 16-bit value at offset 1; otherwise nothing is cleared and the send
    // keeps repeating.
    if (p.size() < 3 || byteAt(p, 0) != 0)
        return;
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        paramsRecord.sprayWidth = wirebytes::read<quint16>(p, 1);
    }
    emit SignalReturnInfo(_SprayWidth, QString());
    clearResendIfExpecting(_SprayWidth, 0);
}

void SerialLink::replyUav_WorkSpeed(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.isEmpty())
        return;
    // Any non-empty reply clears the send, but the value is stored and reported only for status 0
    // with at least 3 bytes.
    clearResendIfExpecting(_WorkSpeed, 0);
    if (p.size() >= 3 && byteAt(p, 0) == 0) {
        {
            std::lock_guard<std::mutex> lock(recordMutex);
            paramsRecord.workSpeed = wirebytes::read<quint16>(p, 1);
        }
        emit SignalReturnInfo(_WorkSpeed, QString());
    }
}

void SerialLink::replyUav_PumpTest(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    // A 2-byte zero status answers a set and clears sub 0; a 3-byte reply answers a request, with
    // the selector at byte 1 and the speed at byte 2, and clears sub 1.
    if (p.size() == 2 && byteAt(p, 0) == 0) {
        emit SignalReturnInfo(_PumpTest, QString());
        clearResendIfExpecting(_PumpTest, 0);
    } else if (p.size() == 3) {
        if (byteAt(p, 0) == 0) {
            std::lock_guard<std::mutex> lock(recordMutex);
            // Selectors other than 1 and 2 store nothing, yet the reply is still reported and
            // cleared.
            if (byteAt(p, 1) == 1)
                paramsRecord.spraySpeed = byteAt(p, 2);
            else if (byteAt(p, 1) == 2)
                paramsRecord.smallSpraySpeed = byteAt(p, 2);
        }
        emit SignalReturnInfo(_PumpTest, QString());
        clearResendIfExpecting(_PumpTest, 1);
    }
}

// The firmware replies report with fixed command values that the receivers
// compare against: 209 and 210, and the identifiers 0xD3 to 0xD6 taken as
// signed bytes (-45 to -42).
void SerialLink::replyUav_SystemReset(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    // Cleared on any reply; the message is sent only when byte 1 is 0.
    clearResendIfExpecting(_SystemReset, 0);
    if (p.size() >= 2 && byteAt(p, 1) == 0)
        emit SignalReturnInfo(209, tr("系统准备复位!"));
}

void SerialLink::replyUav_FirmwareUpdate(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    // A missing or non-zero status returns before clearing, so the request keeps repeating.
    if (p.isEmpty() || byteAt(p, 0) != 0)
        return;
    clearResendIfExpecting(_FirmwareUpdate, 0);
    emit SignalReturnInfo(210, tr("程序更新请求成功!"));
}

void SerialLink::replyUav_UpdateModuleAndVersion(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.isEmpty() || byteAt(p, 0) != 0)
        return;
    clearResendIfExpecting(_UpdateModuleAndVersion, 0);
    emit SignalReturnInfo(qint8(_UpdateModuleAndVersion), tr("程序更新部件设置成功!"));
}

void SerialLink::replyUav_FirmwareSize(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    // Cleared even when the status fails.
    clearResendIfExpecting(_FirmwareSize, 0);
    if (!p.isEmpty() && byteAt(p, 0) == 0)
        emit SignalReturnInfo(qint8(_FirmwareSize), tr("程序更新请求成功!"));
}

void SerialLink::replyUav_SendFirmware(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.isEmpty() || byteAt(p, 0) != 0) {
        // The chunk stays pending and is re-sent.
        qCDebug(lcLink) << "pkg err";
        return;
    }
    // A good status without the 16-bit index is dropped, so firmwareSending stays set and the
    // chunk keeps being re-sent.
    if (p.size() < 3)
        return;
    const quint16 index = wirebytes::read<quint16>(p, 1);
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        paramsRecord.firmwareAckIndex = index;
    }
    // Clearing the flag lets sendMessage pass again, including requestUav_SendFirmwareDone.
    firmwareSending = false;
    clearResendIfExpecting(_SendFirmware, 0);
    emit SignalReturnInfo(qint8(_SendFirmware), tr("程序更新请求成功!"));
    // The second argument carries the acknowledged chunk index.
    emit SignalInstructReply(qint8(_SendFirmware), index);
}

void SerialLink::replyUav_SendFirmwareDone(const QByteArray &frame)
{
    const QByteArray p = payloadOf(frame);
    if (p.isEmpty() || byteAt(p, 0) != 0)
        return;
    clearResendIfExpecting(_SendFirmwareDone, 0);
    emit SignalReturnInfo(qint8(_SendFirmwareDone), tr("程序更新请求成功!"));
}
