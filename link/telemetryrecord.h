#pragma once

#include <QByteArray>
#include <QtGlobal>

#include "link/protocol.h"
#include "link/wirebytes.h"

#include <mutex>
#include <type_traits>

// The latest telemetry of the aircraft, one group per message 0x41 to 0x49.
//
// Every field keeps the raw integer of the wire (its readers apply the scale).
// The fields of a group follow each other on the wire without gaps, in the
// order they are declared and visited here, so one field list serves the
// decoder, the flight-data columns and the console station's output.
//
// The link's worker thread stores each group whole, then announces it; the GUI
// thread reads whole groups. A group is only ever copied in or out under the
// record's lock, so a reader never sees half of an update.
class TelemetryRecord
{
public:
    struct Pri_41
    {
        static constexpr quint8 kId = protocol::kSensorRawData;
        static constexpr const char *kName = "Pri_41";
        qint16 rate_x = 0, rate_y = 0, rate_z = 0; // body rates, 0.01 degree/s
        qint16 acc_x = 0, acc_y = 0, acc_z = 0;    // body accelerations, 0.01 m/s²
        qint16 mag_x = 0, mag_y = 0, mag_z = 0;    // magnetometer, raw counts
        template <class S, class F> static void visit(S &s, F &&f)
        {
            f("rate_x", s.rate_x), f("rate_y", s.rate_y), f("rate_z", s.rate_z);
            f("acc_x", s.acc_x), f("acc_y", s.acc_y), f("acc_z", s.acc_z);
            f("mag_x", s.mag_x), f("mag_y", s.mag_y), f("mag_z", s.mag_z);
        }
    };

    struct Pos_42
    {
        static constexpr quint8 kId = protocol::kPositionAttitudeData;
        static constexpr const char *kName = "Pos_42";
        qint8 roll = 0, Pitch = 0;             // degrees
        quint8 yaw = 0;                        // heading, degrees / 2 (0-179)
        qint8 vel_n = 0, vel_e = 0, vel_u = 0; // north, east, up, 0.1 m/s
        qint32 f_lat = 0, f_lon = 0;           // fused position, 1e-7 degree
        qint16 f_alt = 0;                      // height above home, 0.1 m
        template <class S, class F> static void visit(S &s, F &&f)
        {
            f("roll", s.roll), f("Pitch", s.Pitch), f("yaw", s.yaw);
            f("vel_n", s.vel_n), f("vel_e", s.vel_e), f("vel_u", s.vel_u);
            f("f_lat", s.f_lat), f("f_lon", s.f_lon), f("f_alt", s.f_alt);
        }
    };

    struct Sta_43
    {
        static constexpr quint8 kId = protocol::kConditionMonitorData;
        static constexpr const char *kName = "Sta_43";
        quint8 warning_code = 0;   // bit field: 0x02 low battery, 0x04 no word from the station
        quint8 mean_throttle = 0;  // percent
        quint16 bat_volt = 0;      // 0.01 V
        quint16 flight_status = 0; // status word: see protocol::kStatusModeMask and FlightStatusInfo
        qint16 shock_exp = 0;      // vibration, 0.001 g
        quint16 flight_time = 0;   // seconds
        quint16 dist2home = 0;     // metres
        template <class S, class F> static void visit(S &s, F &&f)
        {
            f("warning_code", s.warning_code), f("mean_throttle", s.mean_throttle);
            f("bat_volt", s.bat_volt), f("flight_status", s.flight_status);
            f("shock_exp", s.shock_exp), f("flight_time", s.flight_time), f("dist2home", s.dist2home);
        }
    };

    struct GPS_44
    {
        static constexpr quint8 kId = protocol::kGpsRawData;
        static constexpr const char *kName = "GPS_44";
        quint8 gps_num = 0;              // satellites
        qint32 gps_lat = 0, gps_lon = 0; // 1e-7 degree
        qint16 gps_alt = 0;              // above sea level, 0.1 m
        qint16 gps_v_h = 0, gps_v_v = 0; // ground speed and climb rate, 0.01 m/s
        quint16 gps_h_acc = 0;           // horizontal accuracy, mm
        quint8 gps_fix_status = 0;       // 0 no fix, 3 three-dimensional fix
        template <class S, class F> static void visit(S &s, F &&f)
        {
            f("gps_num", s.gps_num), f("gps_lat", s.gps_lat), f("gps_lon", s.gps_lon);
            f("gps_alt", s.gps_alt), f("gps_v_h", s.gps_v_h), f("gps_v_v", s.gps_v_v);
            f("gps_h_acc", s.gps_h_acc), f("gps_fix_status", s.gps_fix_status);
        }
    };

    struct Mcu_45
    {
        static constexpr quint8 kId = protocol::kImuData;
        static constexpr const char *kName = "Mcu_45";
        qint16 eIMU_acc_x = 0, eIMU_acc_y = 0, eIMU_acc_z = 0; // north, east, up, 0.01 m/s²
        qint16 eIMU_roll = 0, eIMU_pitch = 0;                  // 0.01 degree
        quint16 eIMU_yaw = 0;                                  // heading, 0.01 degree
        template <class S, class F> static void visit(S &s, F &&f)
        {
            f("eIMU_acc_x", s.eIMU_acc_x), f("eIMU_acc_y", s.eIMU_acc_y), f("eIMU_acc_z", s.eIMU_acc_z);
            f("eIMU_roll", s.eIMU_roll), f("eIMU_pitch", s.eIMU_pitch), f("eIMU_yaw", s.eIMU_yaw);
        }
    };

    struct Con_46
    {
        static constexpr quint8 kId = protocol::kRemoteControlInput;
        static constexpr const char *kName = "Con_46";
        // Transmitter sticks and switches, percent of travel (-100 to 100).
        qint8 rc_in_roll = 0, rc_in_pitch = 0, rc_in_thr = 0, rc_in_yaw = 0;
        qint8 rc_in_mode = 0, rc_in_CH6 = 0, rc_in_CH7 = 0, rc_in_CH8 = 0; // CH6: the spray switch
        template <class S, class F> static void visit(S &s, F &&f)
        {
            f("rc_in_roll", s.rc_in_roll), f("rc_in_pitch", s.rc_in_pitch), f("rc_in_thr", s.rc_in_thr);
            f("rc_in_yaw", s.rc_in_yaw), f("rc_in_mode", s.rc_in_mode), f("rc_in_CH6", s.rc_in_CH6);
            f("rc_in_CH7", s.rc_in_CH7), f("rc_in_CH8", s.rc_in_CH8);
        }
    };

    struct Mot_47
    {
        static constexpr quint8 kId = protocol::kMotorOutput;
        static constexpr const char *kName = "Mot_47";
        // Motor outputs, percent of full thrust.
        quint8 mot_1 = 0, mot_2 = 0, mot_3 = 0, mot_4 = 0, mot_5 = 0, mot_6 = 0, mot_7 = 0, mot_8 = 0;
        template <class S, class F> static void visit(S &s, F &&f)
        {
            f("mot_1", s.mot_1), f("mot_2", s.mot_2), f("mot_3", s.mot_3), f("mot_4", s.mot_4);
            f("mot_5", s.mot_5), f("mot_6", s.mot_6), f("mot_7", s.mot_7), f("mot_8", s.mot_8);
        }
    };

    struct Oth_48
    {
        static constexpr quint8 kId = protocol::kOtherData;
        static constexpr const char *kName = "Oth_48";
        quint32 other_data = 0; // free-running controller time, seconds
        template <class S, class F> static void visit(S &s, F &&f) { f("other_data", s.other_data); }
    };

    struct Mission_49
    {
        static constexpr quint8 kId = protocol::kMissionInformation;
        static constexpr const char *kName = "Mission_49";
        quint8 mission_flag = 0; // bits: 1 route loaded, 2 running, 4 paused, 8 pump on
        qint32 mission_value_1 = 0, mission_value_2 = 0; // destination latitude, longitude, 1e-7 degree
        qint16 mission_value_3 = 0;                      // destination waypoint number
        qint16 mission_value_4 = 0;                      // waypoints in the route
        qint16 mission_value_5 = 0;                      // return height, metres
        qint16 mission_value_6 = 0;                      // spray flow while the pump runs
        template <class S, class F> static void visit(S &s, F &&f)
        {
            f("mission_flag", s.mission_flag), f("mission_value_1", s.mission_value_1);
            f("mission_value_2", s.mission_value_2), f("mission_value_3", s.mission_value_3);
            f("mission_value_4", s.mission_value_4), f("mission_value_5", s.mission_value_5);
            f("mission_value_6", s.mission_value_6);
        }
    };

    // Bytes a group occupies in its message's payload.
    template <class G> static int payloadSize()
    {
        G g;
        int size = 0;
        G::visit(g, [&size](const char *, const auto &field) { size += int(sizeof(field)); });
        return size;
    }

    // Reads a group from a payload (little-endian, fields back to back).
    // Returns false, leaving `out` untouched, when the payload is too short.
    template <class G> static bool decode(const QByteArray &payload, G *out)
    {
        if (payload.size() < payloadSize<G>())
            return false;
        int offset = 0;
        G::visit(*out, [&](const char *, auto &field) {
            using T = std::remove_reference_t<decltype(field)>;
            field = wirebytes::read<T>(payload, offset);
            offset += int(sizeof(T));
        });
        return true;
    }

    // Copies in and out, each under the lock.
    template <class G> void store(const G &group)
    {
        std::lock_guard<std::mutex> locker(lock);
        member<G>() = group;
    }
    template <class G> G get() const
    {
        std::lock_guard<std::mutex> locker(lock);
        return const_cast<TelemetryRecord *>(this)->member<G>();
    }

    // All groups at one instant, for writers of whole rows (the flight-data file).
    struct Snapshot
    {
        Pri_41 pri41;
        Pos_42 pos42;
        Sta_43 sta43;
        GPS_44 gps44;
        Mcu_45 mcu45;
        Con_46 con46;
        Mot_47 mot47;
        Oth_48 oth48;
        Mission_49 mission49;
    };
    Snapshot snapshot() const
    {
        std::lock_guard<std::mutex> locker(lock);
        return groups;
    }

private:
    template <class G> G &member();

    mutable std::mutex lock;
    Snapshot groups; // guarded by lock: written by the link's worker, read by the GUI thread
};

template <> inline TelemetryRecord::Pri_41 &TelemetryRecord::member()
{
    return groups.pri41;
}
template <> inline TelemetryRecord::Pos_42 &TelemetryRecord::member()
{
    return groups.pos42;
}
template <> inline TelemetryRecord::Sta_43 &TelemetryRecord::member()
{
    return groups.sta43;
}
template <> inline TelemetryRecord::GPS_44 &TelemetryRecord::member()
{
    return groups.gps44;
}
template <> inline TelemetryRecord::Mcu_45 &TelemetryRecord::member()
{
    return groups.mcu45;
}
template <> inline TelemetryRecord::Con_46 &TelemetryRecord::member()
{
    return groups.con46;
}
template <> inline TelemetryRecord::Mot_47 &TelemetryRecord::member()
{
    return groups.mot47;
}
template <> inline TelemetryRecord::Oth_48 &TelemetryRecord::member()
{
    return groups.oth48;
}
template <> inline TelemetryRecord::Mission_49 &TelemetryRecord::member()
{
    return groups.mission49;
}
