#pragma once

#include <QByteArray>
#include <QMetaMethod>
#include <QString>
#include <QThread>

#include "link/protocol.h"
#include "link/framecodec.h"
#include "link/routebound.h"
#include "link/telemetryrecord.h"
#include "link/uavparams.h"
#include "link/utctime.h"
#include "link/waypointbound.h"

#include <atomic>
#include <mutex>
#include <vector>

class QTimer;
class QTimerEvent;
class SerialPort;

// The wire protocol with the flight controller. The object lives on the GUI
// thread (its slots, timers and every outgoing frame run there); its worker
// thread decodes the received bytes and runs the replyUav* handlers, whose
// signals reach the GUI thread as queued calls.
//
// A received message is handled by the method named "replyUav" + the key of its
// identifier in `cmdtype`, looked up by name; handlers are Q_INVOKABLE and take
// the whole frame (header to CRC).
class SerialLink : public QThread
{
    Q_OBJECT

public:
    enum cmdtype
    {
        _FbwInfomation = protocol::kFbwInformation,
        _UavType = protocol::kUavType,
        _GpsSetup = protocol::kGpsSetup,
        _ReceiveType = protocol::kReceiveType,
        _RemoteCalibrate = protocol::kRemoteCalibrate,
        _RemoteChannelReverse = protocol::kRemoteChannelReverse,
        _EcsCalibration = protocol::kEscCalibration,
        _MotorIdle = protocol::kMotorIdle,
        _MotorWheelbase = protocol::kMotorWheelbase,
        _InductionDegrees = protocol::kInductionDegrees,
        _VoltageColibration = protocol::kVoltageCalibration,
        _LowVoltageProtection = protocol::kLowVoltageProtection,
        _RunawayProtection = protocol::kRunawayProtection,
        _SensorCalibration = protocol::kSensorCalibration,
        _RestoreFactorySettings = protocol::kRestoreFactorySettings,
        _FirmwareVersion = protocol::kFirmwareVersion,
        _FlyingHeightLimit = protocol::kFlyingHeightLimit,
        _ReturnHeight = protocol::kReturnHeight,
        _OnlineMonitoring = protocol::kOnlineMonitoring,
        _SprayWidth = protocol::kSprayWidth,
        _WorkSpeed = protocol::kWorkSpeed,
        _PumpTest = protocol::kPumpTest,
        // 0x3F (module FCC id request) has no key: its replies are ignored.
        _SensorRawData = protocol::kSensorRawData,
        _PositionAttitudeData = protocol::kPositionAttitudeData,
        _ConditionMonitorData = protocol::kConditionMonitorData,
        _GpsRawData = protocol::kGpsRawData,
        _IMUData = protocol::kImuData,
        _RemoteControlInputVolume = protocol::kRemoteControlInput,
        _MotorOutput = protocol::kMotorOutput,
        _OtherData = protocol::kOtherData,
        _MissionInformation = protocol::kMissionInformation,
        _WayPointBound = protocol::kWaypointBound,
        _UTCTime = protocol::kUtcTime,
        _ConnectHeartbeat = protocol::kConnectHeartbeat,
        _OutputMotorInstr = protocol::kMotorTest,
        _PragramInstructions = protocol::kProgramInstruction,
        _TimelyFly = protocol::kClickFly,
        _SystemReset = protocol::kSystemReset,
        _FirmwareUpdate = protocol::kFirmwareUpdate,
        _UpdateModuleAndVersion = protocol::kUpdateModuleAndVersion,
        _FirmwareSize = protocol::kFirmwareSize,
        _SendFirmware = protocol::kSendFirmware,
        _SendFirmwareDone = protocol::kSendFirmwareDone,
    };
    Q_ENUM(cmdtype)

    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    // Ends the worker loop and waits for it (also done at destruction; a
    // subclass whose handlers use its own members calls it in its destructor).
    void stopWorker();

    // Wires the transport: received chunks, port errors and outgoing frames.
    void attachPort(SerialPort *port);

    // Whether the aircraft has accepted the connect request (checked by the
    // main window before every command).
    bool isHandshaked() const;

    // A consistent copy of the link state written from both threads.
    struct LinkState
    {
        quint8 expectedId = 0;
        quint8 expectedSub = 0;
        bool resendEnabled = false;
        QByteArray lastFrame;
        bool handshaked = false;
    };
    LinkState linkState() const;

    // Runs one frame through the replyUav dispatch on the calling thread, as
    // the worker does; returns false when the identifier has no key or no
    // handler. Lets handler tests run without a port or the worker thread.
    bool dispatchFrame(const QByteArray &frame);

    // One pass of the worker (take the received bytes, decode, dispatch in
    // arrival order) on the calling thread; returns the number of frames.
    int processReceived();

    // What the frame decoder has dropped since the link was made: bytes with
    // no header in front and candidates that never checked out. A noisy radio
    // shows here long before it costs a command.
    framecodec::DropCounts decoderDrops() const;

signals:
    void SignalHandShaked(bool success);
    void SignalSendData(QByteArray data);
    void SignalResendEnable(bool enable);
    void SignalReturnInfo(int command, QString info);
    void SignalInstructReply(int instructType, int replyType);
    void SignalUploadWPPathReply(int pathtype, int pathNum);
    void SignalReply(int answerType);
    void SignalFlightStatus(QString model, QString status);
    void SignalFlightStatusValue(int model, int status);
    void SignalFlightNextWayPoint(int number);
    void SignalReplyUAV(QString str);
    void SignalTlmtrData(QByteArray b);
    void SignalWaterPumpSwitch(bool on);
    void SignalTlmtrData_Pri_41_Downloaded();
    void SignalTlmtrData_Pos_42_Downloaded();
    void SignalTlmtrData_Sta_43_Downloaded();
    void SignalTlmtrData_GPS_44_Downloaded();
    void SignalTlmtrData_Mcu_45_Downloaded();
    void SignalTlmtrData_Con_46_Downloaded();
    void SignalTlmtrData_Mot_47_Downloaded();
    void SignalTlmtrData_Oth_48_Downloaded();

public slots:
    void connectLine();
    void sendConnect();
    void sendHeartbeat(ulong flagBit);
    void sendDisconnect();

    // Link plumbing. Public so the transport can be wired with new-style
    // connects (see attachPort).
    void SlotReceiveData(QByteArray data);
    void SlotDisconnect();
    void SlotReconnect();
    void SlotResendData();
    void SlotResendEnable(bool enable);

    // ---- Message operations and handlers, one group per file ----

    // Telemetry (seriallink_telemetry.cpp)
    void sendUav_MissionInformation();
    // Announces a flight status word (mode, pump, texts, next waypoint).
    void FlightStatus(quint16 status);

public:
    Q_INVOKABLE void replyUav_SensorRawData(const QByteArray &frame);
    Q_INVOKABLE void replyUav_PositionAttitudeData(const QByteArray &frame);
    Q_INVOKABLE void replyUav_ConditionMonitorData(const QByteArray &frame);
    Q_INVOKABLE void replyUav_GpsRawData(const QByteArray &frame);
    Q_INVOKABLE void replyUav_IMUData(const QByteArray &frame);
    Q_INVOKABLE void replyUav_RemoteControlInputVolume(const QByteArray &frame);
    Q_INVOKABLE void replyUav_MotorOutput(const QByteArray &frame);
    Q_INVOKABLE void replyUav_OtherData(const QByteArray &frame);
    Q_INVOKABLE void replyUav_MissionInformation(const QByteArray &frame);

    // The latest telemetry; read whole groups after their signal.
    const TelemetryRecord &telemetry() const { return telemetryRecord; }

    // The payload of a received frame (between length byte and CRC).
    static QByteArray payloadOf(const QByteArray &frame);

private:
    template <class G>
    bool storeTelemetry(const QByteArray &frame, void (SerialLink::*downloaded)(), G *out = nullptr);
    TelemetryRecord telemetryRecord; // locks itself: written by the worker, read by the GUI thread

public slots:
    // Flight commands (seriallink_commands.cpp)
    void sendOneKeyFly();
    void sendCommand(ulong Command);
    void sendOneKeyReturn();
    void sendOneKeyLand();
    void sendWayPiontFly();
    void sendStop();
    void sendContinue();
    void sendJump();
    void sendCancel();
    void sendClickFly(double Lon, double Lat);
    void sendMotorTest();

public:
    Q_INVOKABLE void replyUav_OutputMotorInstr(const QByteArray &frame);
    Q_INVOKABLE void replyUav_PragramInstructions(const QByteArray &frame);
    Q_INVOKABLE void replyUav_TimelyFly(const QByteArray &frame);

private:
    // sendFrame and expectReply in one step; silent during a firmware transfer.
    void sendMessage(quint8 id, const QByteArray &payload, quint8 sub, bool resend = true);

public slots:
    // Waypoint upload (seriallink_waypoints.cpp)
    void sendUav_GlobalWayPointBound();
    void sendUav_WayPointBound();
    void requestUav_WayPointBound(uint8_t wpNum);
    void requestUav_UTCTime();
    void requestUav_wpUTCTime(ulong wpNo);

public:
    Q_INVOKABLE void replyUav_WayPointBound(const QByteArray &frame);
    Q_INVOKABLE void replyUav_UTCTime(const QByteArray &frame);

    // The upload records: the caller fills them, then calls the send slot.
    RouteBound routeBound() const;
    void setRouteBound(const RouteBound &route);
    WayPointBound wayPointBound() const;
    void setWayPointBound(const WayPointBound &waypoint);
    UTCTime utcTime() const;

public slots:
    // Parameter setup and firmware (seriallink_setup.cpp)
    void requestUav_FbwInfomation();
    void sendUav_UavType();
    void requestUav_UavType();
    void sendUav_GpsSetup();
    void requestUav_GpsSetup();
    void sendUav_ReceiveType();
    void requestUav_ReceiveType();
    void sendUav_RemoteCalibrate(ulong Command);
    void sendUav_RemoteChannelReverse();
    void requestUav_RemoteChannelReverse();
    void sendUav_EcsCalibration(int t);
    void sendUav_MotorIdle();
    void requestUav_MotorIdle();
    void sendUav_MotorWheelbase();
    void requestUav_MotorWheelbase();
    void sendUav_InductionDegrees();
    void requestUav_InductionDegrees();
    void sendUav_VoltageColibration();
    void sendUav_LowVoltageProtection();
    void requestUav_LowVoltageProtection();
    void sendUav_RunawayProtection();
    void requestUav_RunawayProtection();
    void sendUav_SensorCalibration(ulong f);
    void requestUav_RestoreFactorySettings();
    void requestUav_FirmwareVersion(ulong MoldID);
    void sendUav_FlyingHeightLimit();
    void requestUav_FlyingHeightLimit();
    void sendUav_ReturnHeight();
    void requestUav_ReturnHeight();
    void requestUav_OnlineMonitoring();
    void sendUav_SetSprayWidth();
    void requestUav_SetSprayWidth();
    void sendUav_SetWorkSpeed();
    void requestUav_SetWorkSpeed();
    void sendUav_SpraySpeed();
    void sendUav_SmallSpraySpeed();
    void sendUav_SpraySpeedEnd();
    void sendUav_SmallSpraySpeedEnd();
    void requestUav_SpraySpeed();
    void requestUav_SmallSpraySpeed();
    void requestUav_Mod_FCCID(ulong Id);
    void requestUav_SystemReset();
    void requestUav_FirmwareUpdate();
    void requestUav_UpdateModuleAndVersion(ulong MID, ulong BigVersion, ulong SmallVersion);
    void requestUav_FirmwareSize(uint32_t size);
    void requestUav_SendFirmware(uint16_t ModuleID, QByteArray fileData);
    void requestUav_SendFirmwareDone();

public:
    Q_INVOKABLE void replyUav_FbwInfomation(const QByteArray &frame);
    Q_INVOKABLE void replyUav_UavType(const QByteArray &frame);
    Q_INVOKABLE void replyUav_GpsSetup(const QByteArray &frame);
    Q_INVOKABLE void replyUav_ReceiveType(const QByteArray &frame);
    Q_INVOKABLE void replyUav_RemoteCalibrate(const QByteArray &frame);
    Q_INVOKABLE void replyUav_RemoteChannelReverse(const QByteArray &frame);
    Q_INVOKABLE void replyUav_EcsCalibration(const QByteArray &frame);
    Q_INVOKABLE void replyUav_MotorIdle(const QByteArray &frame);
    Q_INVOKABLE void replyUav_MotorWheelbase(const QByteArray &frame);
    Q_INVOKABLE void replyUav_InductionDegrees(const QByteArray &frame);
    Q_INVOKABLE void replyUav_VoltageColibration(const QByteArray &frame);
    Q_INVOKABLE void replyUav_LowVoltageProtection(const QByteArray &frame);
    Q_INVOKABLE void replyUav_RunawayProtection(const QByteArray &frame);
    Q_INVOKABLE void replyUav_SensorCalibration(const QByteArray &frame);
    Q_INVOKABLE void replyUav_RestoreFactorySettings(const QByteArray &frame);
    Q_INVOKABLE void replyUav_FirmwareVersion(const QByteArray &frame);
    Q_INVOKABLE void replyUav_FlyingHeightLimit(const QByteArray &frame);
    Q_INVOKABLE void replyUav_ReturnHeight(const QByteArray &frame);
    Q_INVOKABLE void replyUav_OnlineMonitoring(const QByteArray &frame);
    Q_INVOKABLE void replyUav_SprayWidth(const QByteArray &frame);
    Q_INVOKABLE void replyUav_WorkSpeed(const QByteArray &frame);
    Q_INVOKABLE void replyUav_PumpTest(const QByteArray &frame);
    Q_INVOKABLE void replyUav_SystemReset(const QByteArray &frame);
    Q_INVOKABLE void replyUav_FirmwareUpdate(const QByteArray &frame);
    Q_INVOKABLE void replyUav_UpdateModuleAndVersion(const QByteArray &frame);
    Q_INVOKABLE void replyUav_FirmwareSize(const QByteArray &frame);
    Q_INVOKABLE void replyUav_SendFirmware(const QByteArray &frame);
    Q_INVOKABLE void replyUav_SendFirmwareDone(const QByteArray &frame);

    // The aircraft's settings: the caller fills them before a send; the
    // replies store what the aircraft reports.
    UavParams uavParams() const;
    void setUavParams(const UavParams &params);
    bool isFirmwareSending() const { return firmwareSending; }

private:
    struct SettingReply;
    void replySetting(const QByteArray &frame, const SettingReply &reply);

    // The records of the upload, the UTC query and the settings: filled by the
    // GUI thread before a send, overwritten by reply handlers on the worker.
    mutable std::mutex recordMutex;
    RouteBound routeRecord;       // guarded by recordMutex
    WayPointBound wayPointRecord; // guarded by recordMutex
    UTCTime utcRecord;            // guarded by recordMutex
    UavParams paramsRecord;       // guarded by recordMutex

public slots:
public:
    // Link handshake and heartbeat replies (identifier 0xC1).
    Q_INVOKABLE void replyUav_ConnectHeartbeat(const QByteArray &frame);

protected:
    void run() override;
    void timerEvent(QTimerEvent *event) override;

    // Helpers for the message operations (GUI thread unless noted).
    //
    // Every operation that sends through sendFrame first checks
    //     if (firmwareSending) return;
    // and does nothing at all during a firmware transfer (the transfer's own
    // operations excepted).
    QByteArray buildFrame(quint8 id, quint8 length, const QByteArray &payload) const;
    void sendFrame(quint8 id, quint8 length, const QByteArray &payload);
    void expectReply(quint8 id, quint8 sub, bool resend);
    // sendFrame and expectReply as one change of the link state, under one lock.
    void sendExpecting(quint8 id, const QByteArray &payload, quint8 sub, bool resend);
    // Called by reply handlers (worker thread) once a reply matches.
    void clearResend();
    // Checks the expectation and clears the resend in one step, so a newer
    // command sent meanwhile by the GUI thread is not cancelled by an older
    // reply. Returns whether the expectation matched.
    bool clearResendIfExpecting(quint8 id, quint8 sub);

    // A firmware transfer is in progress: the other sendFrame users stay silent.
    // Atomic: set by the GUI thread, read and cleared by either thread.
    std::atomic<bool> firmwareSending{false};
    const quint8 heartbeatByte = 0xFF;

private:
    void setHandshaked(bool value);
    void resetLink();
    const std::vector<QMetaMethod> &handlerTable();

    // Guarded by stateMutex: written by the GUI thread (sending, resets) and
    // by the worker (reply handlers).
    mutable std::mutex stateMutex;
    quint8 expectedId = 0;      // guarded by stateMutex
    quint8 expectedSub = 0;     // guarded by stateMutex
    bool resendEnabled = false; // guarded by stateMutex
    QByteArray lastFrame;       // guarded by stateMutex
    bool handshaked = false;    // guarded by stateMutex

    // GUI thread only.
    QTimer *resendTimer = nullptr;
    QTimer *reconnectTimer = nullptr;
    int heartbeatTimerId = 0;

    // Bytes received since the worker last looked, and the decoder's carry-over
    // between passes; both guarded by rxMutex.
    mutable std::mutex rxMutex;
    QByteArray rxBuffer;              // guarded by rxMutex
    framecodec::DecoderState decoder; // guarded by rxMutex

    // Handler of each identifier, indexed by identifier; built once on first use
    // (from the most derived class, so test subclasses can add handlers).
    std::once_flag handlerTableOnce;
    std::vector<QMetaMethod> handlers;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> workerFinished{false};
};
