/*
 * Builds the payloads of telemetry messages 0x41 to 0x49 from the flight model's state, one
 * function per message. SimByteWriter lays out each payload and truncates toward zero, so fields
 * that need nearest rounding call std::round first. Fields without it, such as coordinates, are
 * truncated. Some readings add noise from the model's generator, so calling these functions
 * advances it.
 */
#include "sim/aircraft/simtelemetry.h"

#include "sim/aircraft/flightmodel.h"
#include "sim/aircraft/simbytewriter.h"

#include <algorithm>
#include <cmath>

namespace simtelemetry {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Rad(double deg)
{
    return deg * kPi / 180.0;
}

} // namespace

QByteArray sensorRaw(FlightModel &m)
{
    // Gyro rates in the body frame; the accelerometer of a multirotor feels the
    // thrust along its z axis and little else; the magnetometer turns with the
    // heading (raw counts of a field about 300 horizontal, 400 down).
    const double tilt = std::cos(Rad(m.roll())) * std::cos(Rad(m.pitch()));
    // Thrust is divided by the tilt cosine, which is floored at 0.5 so a steep bank cannot blow up
    // the value. Level hover: (9.81 + 0) / 1 gives -981 in the z field.
    const double thrustAcc = m.airborne() ? (9.81 + m.accU()) / std::max(0.5, tilt) : 9.81;
    const double psi = Rad(m.heading());
    SimByteWriter w;
    w.i16(m.rollRate() * 100 + m.noise(20))
        .i16(m.pitchRate() * 100 + m.noise(20))
        .i16(m.yawRate() * 100 + m.noise(10))
        .i16(m.noise(0.08) * 100)
        .i16(m.noise(0.08) * 100)
        .i16(-thrustAcc * 100 + m.noise(5))
        .i16(300 * std::cos(psi) + m.noise(3))
        .i16(-300 * std::sin(psi) + m.noise(3))
        .i16(400 + m.noise(3));
    return w.result();
}

QByteArray positionAttitude(const FlightModel &m)
{
    SimByteWriter w;
    // Heading is halved to fit one byte (359 becomes 179). Velocities in 0.1 m/s saturate beyond
    // ±12.7 m/s. Latitude 30.2741 becomes 302741000.
    w.i8(std::round(m.roll()))
        .i8(std::round(m.pitch()))
        .u8(m.heading() / 2)
        .i8(std::round(m.velN() * 10))
        .i8(std::round(m.velE() * 10))
        .i8(std::round(m.velU() * 10))
        .i32(m.lat() * 1e7)
        .i32(m.lon() * 1e7)
        .i16(std::round(m.height() * 10));
    return w.result();
}

QByteArray conditionMonitor(FlightModel &m, quint8 warningCode)
{
    SimByteWriter w;
    // Volts are in hundredths, so 22.2 V becomes 2220. Vibration reads 0 on the ground.
    w.u8(warningCode)
        .u8(std::round(m.throttle() * 100))
        .u16(std::round((m.batteryVolts() + m.noise(0.01)) * 100))
        .u16(m.flightStatus())
        .i16(m.airborne() ? (m.vibration() + m.noise(0.01)) * 1000 : 0)
        .u16(m.flightTime())
        .u16(std::round(m.distanceHome()));
    return w.result();
}

QByteArray gpsRaw(FlightModel &m)
{
    SimByteWriter w;
    w.u8(m.satellites())
        .i32(m.lat() * 1e7)
        .i32(m.lon() * 1e7)
        .i16(std::round((m.altitudeMsl() + m.noise(0.05)) * 10))
        .i16(std::round(m.groundSpeed() * 100))
        .i16(std::round(m.velU() * 100))
        .u16(std::round((m.gpsAccuracy() + m.noise(0.05)) * 1000))
        .u8(m.gpsFix() ? 3 : 0);
    return w.result();
}

QByteArray imu(const FlightModel &m)
{
    SimByteWriter w;
    w.i16(std::round(m.accN() * 100))
        .i16(std::round(m.accE() * 100))
        .i16(std::round(m.accU() * 100))
        .i16(std::round(m.roll() * 100))
        .i16(std::round(m.pitch() * 100))
        .u16(std::round(m.heading() * 100));
    return w.result();
}

QByteArray remoteControl(FlightModel &m)
{
    // The pilot's transmitter: sticks centred with a trembling thumb, throttle
    // down on the ground and at mid-stick once the aircraft flies itself, mode
    // switch at GPS, CH6 the spray switch.
    SimByteWriter w;
    // The throttle stick reads -100 until airborne. The fifth channel is fixed at 100 and the
    // sixth follows the pump.
    w.i8(std::round(m.noise(1.4)))
        .i8(std::round(m.noise(1.4)))
        .i8(m.airborne() ? std::round(m.noise(1.4)) : -100)
        .i8(std::round(m.noise(1.4)))
        .i8(100)
        .i8(m.pumpOn() ? 100 : -100)
        .i8(-100)
        .i8(0);
    return w.result();
}

QByteArray motorOutput(const FlightModel &m)
{
    SimByteWriter w;
    for (int i = 0; i < 8; ++i)
        w.u8(m.motor(i));
    return w.result();
}

QByteArray otherData(const FlightModel &m)
{
    return SimByteWriter().u32(m.simTime()).result();
}

QByteArray missionInformation(const FlightModel &m, quint8 sprayFlow)
{
    const int dest = m.destination();
    double destLat = 0, destLon = 0;
    // The destination is 1-based. Outside 1..route size, including 0, the coordinates stay 0.
    if (dest >= 1 && dest <= m.route().size()) {
        destLat = m.route().at(dest - 1).lat;
        destLon = m.route().at(dest - 1).lon;
    }
    // Example: a stored route, running, with the pump on gives 1|2|8 = 11.
    const quint8 flag = (m.route().isEmpty() ? 0 : 1) | (m.routeRunning() ? 2 : 0) |
                        (m.routePausedNow() ? 4 : 0) | (m.pumpOn() ? 8 : 0);
    SimByteWriter w;
    w.u8(flag)
        .i32(destLat * 1e7)
        .i32(destLon * 1e7)
        .i16(dest)
        .i16(m.route().size())
        .i16(m.returnHeight())
        .i16(m.pumpOn() ? sprayFlow : 0);
    return w.result();
}

} // namespace simtelemetry
