#pragma once

#include <QByteArray>
#include <QtGlobal>

// The flight controller's protocol vocabulary: message identifiers, where the
// parts of a frame sit, the flight modes of the status word and the reply
// codes. Shared by the link, the simulated aircraft and the tools, so none of
// them spells a bare number of the wire.
namespace protocol {

// ---- message identifiers (byte 6 of every frame) ----------------------------
// Parameter setup 0x01 to 0x19; telemetry 0x41 to 0x49; then the route, the
// clock, the link and commands, and the firmware update.
constexpr quint8 kFbwInformation = 0x01;
constexpr quint8 kUavType = 0x02;
constexpr quint8 kGpsSetup = 0x03;
constexpr quint8 kReceiveType = 0x04;
constexpr quint8 kRemoteCalibrate = 0x05;
constexpr quint8 kRemoteChannelReverse = 0x06;
constexpr quint8 kEscCalibration = 0x07;
constexpr quint8 kMotorIdle = 0x08;
constexpr quint8 kMotorWheelbase = 0x09;
constexpr quint8 kInductionDegrees = 0x0A;
constexpr quint8 kVoltageCalibration = 0x0B;
constexpr quint8 kLowVoltageProtection = 0x0C;
constexpr quint8 kRunawayProtection = 0x0D;
constexpr quint8 kSensorCalibration = 0x0E;
constexpr quint8 kRestoreFactorySettings = 0x0F;
constexpr quint8 kFirmwareVersion = 0x10;
constexpr quint8 kFlyingHeightLimit = 0x11;
constexpr quint8 kReturnHeight = 0x12;
constexpr quint8 kOnlineMonitoring = 0x14;
constexpr quint8 kSprayWidth = 0x17;
constexpr quint8 kWorkSpeed = 0x18;
constexpr quint8 kPumpTest = 0x19;
constexpr quint8 kModuleId = 0x3F; // the module's FCC id; its replies are ignored
constexpr quint8 kSensorRawData = 0x41;
constexpr quint8 kPositionAttitudeData = 0x42;
constexpr quint8 kConditionMonitorData = 0x43;
constexpr quint8 kGpsRawData = 0x44;
constexpr quint8 kImuData = 0x45;
constexpr quint8 kRemoteControlInput = 0x46;
constexpr quint8 kMotorOutput = 0x47;
constexpr quint8 kOtherData = 0x48;
constexpr quint8 kMissionInformation = 0x49;
constexpr quint8 kFirstTelemetry = kSensorRawData;
constexpr quint8 kLastTelemetry = kMissionInformation;
constexpr quint8 kWaypointBound = 0x81;
constexpr quint8 kUtcTime = 0x91;
constexpr quint8 kConnectHeartbeat = 0xC1;
constexpr quint8 kMotorTest = 0xC2;
constexpr quint8 kProgramInstruction = 0xC3;
constexpr quint8 kClickFly = 0xC4;
constexpr quint8 kSystemReset = 0xD1;
constexpr quint8 kFirmwareUpdate = 0xD2;
constexpr quint8 kUpdateModuleAndVersion = 0xD3;
constexpr quint8 kFirmwareSize = 0xD4;
constexpr quint8 kSendFirmware = 0xD5;
constexpr quint8 kSendFirmwareDone = 0xD6;

// ---- frame layout ------------------------------------------------------------
//   EB 90 | 4 bytes | id | N | payload (N) | CRC lo, hi [| 51 5A uplink]
constexpr int kIdOffset = 6;
constexpr int kLengthOffset = 7;
constexpr int kPayloadOffset = 8;
constexpr int kCrcSize = 2;

inline quint8 MessageIdOf(const QByteArray &frame)
{
    return quint8(frame.at(kIdOffset));
}
inline quint8 LengthByteOf(const QByteArray &frame)
{
    return quint8(frame.at(kLengthOffset));
}
// A received (downlink) frame's payload: everything between the length byte
// and the CRC. Its length byte is not trusted (see framecodec::extractFrames).
inline QByteArray DownlinkPayloadOf(const QByteArray &frame)
{
    return frame.mid(kPayloadOffset, frame.size() - kPayloadOffset - kCrcSize);
}
// An uplink frame's payload, as long as its length byte says.
inline QByteArray UplinkPayloadOf(const QByteArray &frame)
{
    return frame.mid(kPayloadOffset, LengthByteOf(frame));
}

// ---- flight status word (message 0x43) -----------------------------------------
// Bits 0-3 the flight mode, bits 8-11 the mode's sub-state, bits 8-15 the
// destination waypoint in Auto, bit 12 the pump.
constexpr quint16 kStatusModeMask = 0x0F;
constexpr int kStatusSubStateShift = 8;
constexpr quint16 kStatusPumpBit = 0x1000;

enum FlightMode : int
{
    kModeAttitude = 0,
    kModeManual = 1,
    kModeOperation = 2,
    kModeCircle = 3,
    kModeGuided = 4,
    kModeAuto = 5,
    kModeRtl = 6,
    kModeTakeOff = 7,
    kModeLand = 8,
    kModeGps = 9,
    // 10 is not used
    kModeAbPoint = 11,
};

// ---- program instructions (message 0xC3: code, 0) and their reply ----------
enum InstructionCode : quint8
{
    kInstructTakeOff = 0,
    kInstructReturn = 1,
    kInstructLand = 2,
    kInstructRoute = 3,
    kInstructPause = 4,
    kInstructContinue = 5,
    kInstructJump = 6,
    kInstructCancel = 7,
    kInstructPlanningMode = 8,
};

// The second byte of a 0xC3 reply (the first repeats the instruction code).
enum InstructionResult : quint8
{
    kResultAccepted = 0,
    kResultNoGps = 1,
    kResultNotNow = 2,
    kResultNoJumpTask = 3,
    kResultAlreadyHome = 4,
};
// A one-byte 0xC3 reply holding this: the aircraft could not read our frame.
constexpr quint8 kReplyFrameCrcError = 4;

// The answer to a connect request or heartbeat (0xC1).
constexpr quint8 kConnectAccepted = 0;
constexpr quint8 kConnectRefused = 1;

// The answer to a click-to-fly target (0xC4).
enum ClickFlyAnswer : quint8
{
    kClickFlyStartMotor = 0, // accepted; the motors must be running
    kClickFlyNotInGps = 1,   // not airborne in GPS mode
    kClickFlyReupload = 2,   // the target was not taken
};

} // namespace protocol
