// Flight commands (0xC2 motor test, 0xC3 program instructions, 0xC4 click to
// fly) and their replies.

#include "link/linklog.h"
#include "link/seriallink.h"
#include "link/waypointbound.h"
#include "link/wirebytes.h"

// Builds the flight-command frames and turns the aircraft's replies to them into signals. Every
// sender goes through sendMessage, which stays silent while a firmware chunk awaits
// acknowledgement and otherwise hands the payload, an expected sub-code and a resend flag to
// sendExpecting. The one-key instructions share sendCommand, whose expected sub-code is the
// instruction code itself, so the instruction reply stops the resend only when it echoes that
// code. Each reply handler reads the payload, clears the matching pending send and emits the
// answer; the click-to-fly handler also turns three known answers into user prompts.
void SerialLink::sendMessage(quint8 id, const QByteArray &payload, quint8 sub, bool resend)
{
    if (firmwareSending)
        return; // a firmware chunk owns the line until it is acknowledged
    sendExpecting(id, payload, sub, resend);
}

void SerialLink::sendCommand(ulong Command)
{
    // Only the low byte of Command is used; a value of 0x1A3 goes out as 0xA3, and that same byte
    // is the sub-code the reply must echo in its first byte.
    const quint8 code = quint8(Command & 0xFF);
    QByteArray payload;
    payload.append(char(code));
    payload.append(char(0x00));
    sendMessage(_PragramInstructions, payload, code);
}

void SerialLink::sendOneKeyFly()
{
    sendCommand(protocol::kInstructTakeOff);
}
void SerialLink::sendOneKeyReturn()
{
    sendCommand(protocol::kInstructReturn);
}
void SerialLink::sendOneKeyLand()
{
    sendCommand(protocol::kInstructLand);
}
void SerialLink::sendWayPiontFly()
{
    sendCommand(protocol::kInstructRoute);
}
void SerialLink::sendStop()
{
    sendCommand(protocol::kInstructPause);
}
void SerialLink::sendContinue()
{
    sendCommand(protocol::kInstructContinue);
}
void SerialLink::sendJump()
{
    sendCommand(protocol::kInstructJump);
}
void SerialLink::sendCancel()
{
    sendCommand(protocol::kInstructCancel);
}

void SerialLink::sendClickFly(double Lon, double Lat)
{
    QByteArray payload;
    // Longitude is appended before latitude, so that is their order on the wire.
    wirebytes::append(payload, WayPointBound::encodeCoordinate(Lon, "Lon"));
    wirebytes::append(payload, WayPointBound::encodeCoordinate(Lat, "Lat"));
    sendMessage(_TimelyFly, payload, 0);
}

void SerialLink::sendMotorTest()
{
    // Sent once: a repeated motor test would spin the motors again.
    sendMessage(_OutputMotorInstr, QByteArray(1, char(0x0F)), 0, false);
}

void SerialLink::replyUav_OutputMotorInstr(const QByteArray &frame)
{
    const QByteArray payload = payloadOf(frame);
    // An empty reply is dropped before the pending state is touched.
    if (payload.isEmpty())
        return;
    clearResendIfExpecting(_OutputMotorInstr, 0);
    emit SignalReply(qint8(payload.at(0)));
}

void SerialLink::replyUav_PragramInstructions(const QByteArray &frame)
{
    const QByteArray payload = payloadOf(frame);
    // The aircraft could not read our frame: keep repeating it.
    if (frame.size() > protocol::kLengthOffset && protocol::LengthByteOf(frame) == 1 && !payload.isEmpty() &&
        quint8(payload.at(0)) == protocol::kReplyFrameCrcError) {
        qCDebug(lcLink) << "FCC CRC check error!";
        return;
    }
    // Fewer than two bytes cannot hold both the echoed instruction code and its result, so the
    // frame is dropped and the instruction keeps repeating.
    if (payload.size() < 2)
        return;
    // A reply to another instruction is shown but leaves the awaited one pending.
    clearResendIfExpecting(_PragramInstructions, quint8(payload.at(0)));
    emit SignalInstructReply(qint8(payload.at(0)), qint8(payload.at(1)));
}

void SerialLink::replyUav_TimelyFly(const QByteArray &frame)
{
    const QByteArray payload = payloadOf(frame);
    if (payload.isEmpty())
        return;
    clearResendIfExpecting(_TimelyFly, 0);
    // Read unsigned so the switch compares against the protocol constants in the range 0 to 255.
    const int answer = quint8(payload.at(0));
    emit SignalReply(answer);
    switch (answer) {
    case protocol::kClickFlyStartMotor:
        emit SignalReplyUAV(
            tr("If the motor does not start, please start the motor and push the throttle to the "
               "middle point!"));
        break;
    case protocol::kClickFlyNotInGps:
        emit SignalReplyUAV(tr("Please make sure the UAV has taken off and under GPS mode."));
        break;
    case protocol::kClickFlyReupload:
        emit SignalReplyUAV(tr("Please reupload the target point!"));
        break;
    default:
        break;
    }
}
