#include "sim/aircraft/simaircraft.h"

#include "link/framecodec.h"
#include "link/protocol.h"
#include "sim/aircraft/simbytewriter.h"
#include "sim/aircraft/simtelemetry.h"

#include <QDateTime>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStep = 0.02;         // simulated seconds per model step
constexpr qint64 kTickMs = 10;         // wall milliseconds between driver ticks
constexpr qint64 kLongestTickMs = 200; // a stalled process does not jump ahead

quint16 Le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

SimAircraft::SimAircraft(const SimAircraftOptions &opts, QObject *parent)
    : QObject(parent), options(opts), flight(opts.lat, opts.lon, opts.seed, opts.gpsDelay),
      air(opts, opts.seed), wpErrorsLeft(opts.wpErrorCount)
{
    flight.setReturnHeight(params.returnHeight);
    driver.setTimerType(Qt::PreciseTimer);
    connect(&driver, &QTimer::timeout, this, &SimAircraft::tick);
}

void SimAircraft::start()
{
    wallClock.start();
    lastTickMs = 0;
    driver.start(int(kTickMs));
}

void SimAircraft::tick()
{
    const qint64 now = wallClock.elapsed();
    const qint64 elapsed = std::min(now - lastTickMs, kLongestTickMs);
    lastTickMs = now;
    if (elapsed > 0)
        advance(elapsed);
}

bool SimAircraft::linkLost() const
{
    return stationSeen && wallNowMs - lastHeardMs > qint64(options.linkTimeout * 1000);
}

quint8 SimAircraft::warningCode() const
{
    quint8 code = 0;
    if (flight.batteryVolts() < 6 * 3.7)
        code |= 0x02; // low battery
    if (linkLost())
        code |= 0x04; // no word from the station
    return code;
}

void SimAircraft::advance(qint64 wallMs)
{
    if (wallMs <= 0)
        return;
    wallNowMs += wallMs;
    // Telemetry runs on the simulated clock: every batch that falls due goes
    // out with the values of its moment, so a fast or stalled clock never
    // skips a flight phase the station should see.
    double left = wallMs / 1000.0 * options.rate;
    while (left > 1e-9) {
        const double h = std::min(kStep, left);
        flight.step(h);
        left -= h;
        sendDueTelemetry();
    }

    // The failsafe: airborne and nothing heard for too long.
    if (stationSeen && options.failsafe > 0 && !failsafeTaken &&
        wallNowMs - lastHeardMs >= qint64(options.failsafe * 1000)) {
        failsafeTaken = true;
        flight.failsafeReturn();
    }

    if (escCalibrationDone >= 0 && flight.simTime() >= escCalibrationDone) {
        escCalibrationDone = -1;
        if (linkOpen)
            reply(protocol::kEscCalibration, Bytes({16})); // every ESC calibrated
    }
}

void SimAircraft::sendDueTelemetry()
{
    const qint64 fast = qint64(std::floor(flight.simTime() * 10 + 1e-6));
    const qint64 slow = qint64(std::floor(flight.simTime() + 1e-6));
    const bool fastDue = fast > fastTicks;
    const bool slowDue = slow > slowTicks;
    fastTicks = fast;
    slowTicks = slow;
    if (!linkOpen || air.silentAt(wallNowMs))
        return;
    if (fastDue) {
        sendTelemetry(protocol::kSensorRawData, simtelemetry::sensorRaw(flight));
        sendTelemetry(protocol::kPositionAttitudeData, simtelemetry::positionAttitude(flight));
        sendTelemetry(protocol::kConditionMonitorData, simtelemetry::conditionMonitor(flight, warningCode()));
        sendTelemetry(protocol::kGpsRawData, simtelemetry::gpsRaw(flight));
        sendTelemetry(protocol::kImuData, simtelemetry::imu(flight));
        sendTelemetry(protocol::kRemoteControlInput, simtelemetry::remoteControl(flight));
        sendTelemetry(protocol::kMotorOutput, simtelemetry::motorOutput(flight));
    }
    if (slowDue) {
        sendTelemetry(protocol::kOtherData, simtelemetry::otherData(flight));
        sendTelemetry(protocol::kMissionInformation,
                      simtelemetry::missionInformation(flight, params.spraySpeed));
    }
}

void SimAircraft::receive(const QByteArray &bytes)
{
    const QList<QByteArray> frames = decoder.push(bytes);
    if (air.silentAt(wallNowMs))
        return; // a dead radio hears nothing either
    for (const QByteArray &frame : frames) {
        if (!air.passUplink())
            continue;
        lastHeardMs = wallNowMs;
        failsafeTaken = false;
        handleFrame(frame);
    }
}

void SimAircraft::send(const QByteArray &frame)
{
    if (air.silentAt(wallNowMs))
        return;
    emit transmit(air.damage(frame));
}

void SimAircraft::reply(quint8 id, const QByteArray &payload)
{
    if (air.passReply())
        send(framecodec::buildDownlinkFrame(id, payload));
}

void SimAircraft::sendTelemetry(quint8 id, const QByteArray &payload)
{
    if (air.passTelemetry())
        send(framecodec::buildDownlinkFrame(id, payload));
}

void SimAircraft::handleFrame(const QByteArray &frame)
{
    const quint8 id = protocol::MessageIdOf(frame);
    const QByteArray payload = protocol::UplinkPayloadOf(frame);
    switch (id) {
    case protocol::kConnectHeartbeat:
        handleConnect(payload);
        break;
    case protocol::kMotorTest:
        reply(protocol::kMotorTest, Bytes({flight.motorTest()}));
        break;
    case protocol::kProgramInstruction:
        handleCommand(payload);
        break;
    case protocol::kClickFly: { // fly to a clicked point: longitude, then latitude
        int answer = protocol::kClickFlyReupload;
        if (payload.size() >= 8) {
            const auto *p = reinterpret_cast<const uchar *>(payload.constData());
            answer = flight.flyTo(qFromLittleEndian<qint32>(p + 4) / 1e7, qFromLittleEndian<qint32>(p) / 1e7);
        }
        reply(protocol::kClickFly, Bytes({answer}));
        break;
    }
    case protocol::kWaypointBound:
        handleWaypoint(payload);
        break;
    case protocol::kUtcTime:
        handleUtcTime(payload);
        break;
    case protocol::kMissionInformation: // the station echoes the mission flag: answer with the mission now
        reply(protocol::kMissionInformation, simtelemetry::missionInformation(flight, params.spraySpeed));
        break;
    case protocol::kSystemReset:
    case protocol::kFirmwareUpdate:
    case protocol::kUpdateModuleAndVersion:
    case protocol::kFirmwareSize:
    case protocol::kSendFirmware:
    case protocol::kSendFirmwareDone:
        handleFirmware(id, payload);
        break;
    default:
        handleSetting(id, payload);
        break;
    }
}

void SimAircraft::handleConnect(const QByteArray &payload)
{
    if (payload.isEmpty()) { // the station says goodbye
        linkOpen = false;
        return;
    }
    // A connect request (7 bytes) or a heartbeat (1 byte): a heartbeat from a
    // station that still thinks it is connected (say, after this aircraft was
    // restarted) opens the link as well.
    if (options.refuseConnect) {
        reply(protocol::kConnectHeartbeat, Bytes({protocol::kConnectRefused}));
        return;
    }
    if (!linkOpen)
        emit linkOpened();
    linkOpen = true;
    stationSeen = true;
    reply(protocol::kConnectHeartbeat, Bytes({protocol::kConnectAccepted}));
}

void SimAircraft::handleCommand(const QByteArray &payload)
{
    if (payload.isEmpty())
        return;
    const int code = quint8(payload.at(0));
    int result = protocol::kResultNotNow;
    switch (code) {
    case protocol::kInstructTakeOff:
        result = flight.takeOff();
        break;
    case protocol::kInstructReturn:
        result = flight.returnHome();
        break;
    case protocol::kInstructLand:
        result = flight.land();
        break;
    case protocol::kInstructRoute:
        result = flight.startRoute();
        break;
    case protocol::kInstructPause:
        result = flight.pause();
        break;
    case protocol::kInstructContinue:
        result = flight.resume();
        break;
    case protocol::kInstructJump:
        result = flight.jump();
        break;
    case protocol::kInstructCancel:
        result = flight.cancel();
        break;
    case protocol::kInstructPlanningMode: // the station switched its planning mode: nothing to do here
        result = protocol::kResultAccepted;
        break;
    default:
        break;
    }
    reply(protocol::kProgramInstruction, Bytes({code, result}));
}

void SimAircraft::handleWaypoint(const QByteArray &payload)
{
    if (payload.size() == 3) { // route announcement: flag, flag, count
        uploading = true;
        uploadCount = quint8(payload.at(2));
        uploadWps.clear();
        if (uploadCount == 0) {
            uploading = false;
            flight.setRoute({});
        }
        reply(protocol::kWaypointBound, Bytes({0, 0}));
        return;
    }
    if (payload.size() == SimWaypoint::kRecordSize) {
        const int k = quint8(payload.at(0));
        if (options.wpError > 0 && wpErrorsLeft != 0) {
            if (wpErrorsLeft > 0)
                --wpErrorsLeft;
            reply(protocol::kWaypointBound, Bytes({k, options.wpError}));
            return;
        }
        SimWaypoint wp;
        SimWaypoint::fromRecord(payload, &wp);
        if (uploading && k >= 1 && k <= uploadWps.size()) {
            uploadWps[k - 1] = wp; // sent again: our acknowledgement was lost
        } else if (uploading && k == uploadWps.size() + 1 && k <= uploadCount) {
            uploadWps.append(wp);
        } else if (!uploading && k >= 1 && k <= flight.route().size()) {
            reply(protocol::kWaypointBound, Bytes({k, 0})); // the last one again, after the route was taken
            return;
        } else {
            reply(protocol::kWaypointBound, Bytes({k, uploading ? 2 : 1}));
            return;
        }
        if (uploadWps.size() == uploadCount) {
            uploading = false;
            flight.setRoute(uploadWps);
        }
        reply(protocol::kWaypointBound, Bytes({k, 0}));
        return;
    }
    if (payload.size() == 1) { // the station asks for a stored waypoint
        const int n = quint8(payload.at(0));
        if (n >= 1 && n <= flight.route().size()) {
            flight.setJumpTarget(n);
            reply(protocol::kWaypointBound, flight.route().at(n - 1).record);
        }
        // An unknown number gets no answer: a 2-byte one would read as an
        // upload acknowledgement.
    }
}

void SimAircraft::handleUtcTime(const QByteArray &payload)
{
    if (payload.isEmpty())
        return;
    QDateTime when = QDateTime::currentDateTimeUtc();
    int tail = 0;
    if (quint8(payload.at(0)) == 0x02) {
        tail = payload.size() > 1 ? quint8(payload.at(1)) : 0;
        if (!flight.reachedAt(tail, &when)) {
            reply(protocol::kUtcTime, Bytes({0})); // not reached (yet): nothing to tell
            return;
        }
    }
    const QDate d = when.date();
    const QTime t = when.time();
    reply(protocol::kUtcTime, SimByteWriter()
                                  .u8(0xFF)
                                  .u16(d.year())
                                  .u8(d.month())
                                  .u8(d.day())
                                  .u8(t.hour())
                                  .u8(t.minute())
                                  .u8(t.second())
                                  .u8(tail)
                                  .result());
}

void SimAircraft::handleSetting(quint8 id, const QByteArray &payload)
{
    const int size = payload.size();
    const auto byte = [&payload](int i) { return quint8(payload.at(i)); };
    // The one-byte settings: a send carries the value and is answered with a
    // status; a request carries nothing and is answered with value + status.
    quint8 *single = nullptr;
    switch (id) {
    case protocol::kUavType:
        single = &params.model;
        break;
    case protocol::kReceiveType:
        single = &params.receiverType;
        break;
    case protocol::kRemoteChannelReverse:
        single = &params.channelReverse;
        break;
    case protocol::kMotorIdle:
        single = &params.motorIdle;
        break;
    case protocol::kMotorWheelbase:
        single = &params.motorWheelbase;
        break;
    case protocol::kRunawayProtection:
        single = &params.runawayProtection;
        break;
    default:
        break;
    }
    if (single) {
        if (size == 1) {
            *single = byte(0);
            reply(id, Bytes({0}));
        } else if (size == 0) {
            reply(id, Bytes({*single, 0}));
        }
        return;
    }

    switch (id) {
    case protocol::kFbwInformation: // flight controller information
        reply(id, SimByteWriter()
                      .u8(params.model)
                      .u8(params.fbwInfo[0])
                      .u8(params.fbwInfo[1])
                      .u8(params.fbwInfo[2])
                      .u16(params.fbwWord)
                      .u8(params.fbwTail[0])
                      .u8(params.fbwTail[1])
                      .result());
        break;
    case protocol::kGpsSetup: // GPS setup; its download form starts with 2
        if (size == 2) {
            params.gpsSetup[0] = byte(0);
            params.gpsSetup[1] = byte(1);
            reply(id, Bytes({0}));
        } else if (size == 0) {
            reply(id, Bytes({2, params.gpsSetup[1]}));
        }
        break;
    case protocol::kRemoteCalibrate: // remote calibration step: echoed with a status
        if (size >= 1)
            reply(id, Bytes({byte(0), 0}));
        break;
    case protocol::kEscCalibration: // ESC calibration: only on the ground; it reports the end itself
        if (size >= 1) {
            params.escCalibration = byte(0);
            if (!flight.airborne())
                escCalibrationDone = flight.simTime() + 3.0;
            reply(id, Bytes({flight.airborne() ? 0x11 : 0}));
        }
        break;
    case protocol::kInductionDegrees: // three induction angles; the download is the values alone
        if (size == 6) {
            for (int i = 0; i < 3; ++i)
                params.inductionDegrees[i] = Le16(payload, 2 * i);
            reply(id, Bytes({0}));
        } else if (size == 0) {
            SimByteWriter w;
            for (quint16 v : params.inductionDegrees)
                w.u16(v);
            reply(id, w.result());
        }
        break;
    case protocol::kVoltageCalibration: // voltage calibration
        if (size == 3) {
            params.voltageCalibrationA = byte(0);
            params.voltageCalibrationB = Le16(payload, 1);
            reply(id, Bytes({0}));
        }
        break;
    case protocol::kLowVoltageProtection: // low-voltage protection; the download is the values alone
        if (size == 5) {
            params.lowVoltage1 = Le16(payload, 0);
            params.lowVoltage2 = Le16(payload, 2);
            params.lowVoltageAction = byte(4);
            reply(id, Bytes({0}));
        } else if (size == 0) {
            reply(id, SimByteWriter()
                          .u16(params.lowVoltage1)
                          .u16(params.lowVoltage2)
                          .u8(params.lowVoltageAction)
                          .result());
        }
        break;
    case protocol::kSensorCalibration: // sensor calibration: 4 (failed) in the air
        reply(id, Bytes({flight.airborne() ? 4 : 0}));
        break;
    case protocol::kRestoreFactorySettings: // factory settings
        params = SimParameters();
        flight.setReturnHeight(params.returnHeight);
        reply(id, Bytes({0}));
        break;
    case protocol::kFirmwareVersion: // firmware version of module k, high byte first
        if (size >= 1) {
            const int k = byte(0);
            const quint16 v = k < 10 ? params.firmwareVersions[k] : 0;
            reply(id, Bytes({k, v >> 8, v & 0xFF}));
        }
        break;
    case protocol::kFlyingHeightLimit: // height limit
        if (size == 2) {
            params.heightLimit = Le16(payload, 0);
            reply(id, Bytes({0}));
        } else if (size == 0) {
            reply(id, SimByteWriter().u16(params.heightLimit).result());
        }
        break;
    case protocol::kReturnHeight: // return height, whole metres; its download is the value alone,
                                  // so it is never 0 (that would read as a status)
        if (size == 1) {
            params.returnHeight = std::max<quint8>(1, byte(0));
            flight.setReturnHeight(params.returnHeight);
            reply(id, Bytes({0}));
        } else if (size == 0) {
            reply(id, Bytes({params.returnHeight}));
        }
        break;
    case protocol::kOnlineMonitoring: // online monitoring
        reply(id, Bytes({5, params.onlineMonitoring[0], params.onlineMonitoring[1]}));
        break;
    case protocol::kSprayWidth: // spray width and work speed: status, then the value, both ways
    case protocol::kWorkSpeed: {
        quint16 &value = id == 0x17 ? params.sprayWidth : params.workSpeed;
        if (size == 2)
            value = Le16(payload, 0);
        if (size == 2 || size == 1)
            reply(id, SimByteWriter().u8(0).u16(value).result());
        break;
    }
    case protocol::kPumpTest: { // pump test and spray flows: 1 big, 2 small; +0x10 ends the test
        if (size < 1)
            break;
        const int selector = byte(0);
        quint8 &flow = (selector & 0x0F) == 2 ? params.smallSpraySpeed : params.spraySpeed;
        if (size >= 2) {
            flow = byte(1);
            flight.setPumpTest(!flight.airborne() && selector < 0x10);
            reply(id, Bytes({0, selector}));
        } else {
            reply(id, Bytes({0, selector, flow}));
        }
        break;
    }
    case protocol::kModuleId: // module id query
        if (size >= 1)
            reply(id, Bytes({byte(0), 0}));
        break;
    default:
        break; // not a message of this controller
    }
}

void SimAircraft::handleFirmware(quint8 id, const QByteArray &payload)
{
    switch (id) {
    case 0xD1: // system reset: not in the air
        reply(id, Bytes({0, flight.airborne() ? 1 : 0}));
        break;
    case 0xD2: // a transfer begins
        firmwareActive = !flight.airborne();
        firmwareSize = firmwareReceived = 0;
        firmwareChunks = 0;
        lastChunk.clear();
        reply(id, Bytes({firmwareActive ? 0 : 1}));
        break;
    case 0xD3: // module and version
        if (payload.size() >= 3 && firmwareActive) {
            firmwareModule = quint8(payload.at(0));
            firmwareVersion = quint16(quint8(payload.at(1)) << 8 | quint8(payload.at(2)));
        }
        reply(id, Bytes({firmwareActive && payload.size() >= 3 ? 0 : 1}));
        break;
    case 0xD4: // size
        if (payload.size() >= 4 && firmwareActive)
            firmwareSize = qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(payload.constData()));
        reply(id, Bytes({firmwareActive && payload.size() >= 4 ? 0 : 1}));
        break;
    case 0xD5: { // one chunk: module (uint16), data
        if (!firmwareActive || payload.size() < 2) {
            reply(id, Bytes({1, 0, 0}));
            break;
        }
        // The station repeats a chunk whose acknowledgement it missed: the same
        // bytes again are acknowledged again, not counted twice.
        if (payload != lastChunk) {
            const quint32 size = quint32(payload.size() - 2);
            if (firmwareReceived + size > firmwareSize) {
                reply(id, Bytes({1, 0, 0}));
                break;
            }
            firmwareReceived += size;
            lastChunk = payload;
            ++firmwareChunks;
        }
        const int index = firmwareChunks - 1;
        reply(id, Bytes({0, index & 0xFF, index >> 8}));
        break;
    }
    case 0xD6: { // done: complete only if every announced byte arrived
        const bool complete = firmwareActive && firmwareReceived == firmwareSize;
        if (complete && firmwareModule < 10)
            params.firmwareVersions[firmwareModule] = firmwareVersion;
        firmwareActive = false;
        reply(id, Bytes({complete ? 0 : 1}));
        break;
    }
    default:
        break;
    }
}
