/*
 * Checks the telemetry side of SerialLink. Downlink frames 0x41 to 0x49 are decoded into
 * TelemetryRecord groups, and each field is compared as "name=value" text along with the signal
 * sequence recorded by LinkSignalLog. The flight status word is split into pump, mode, sub-state
 * and waypoint signals, checked both untranslated and with the station's translation. Other tests
 * check that short payloads are ignored, that the mission group is echoed back, and that
 * TelemetryRecord never lets a reader on another thread see a half-stored group. The last test
 * runs frames through the worker thread and expects the queued signals in order.
 */
#include "linksignallog.h"

#include "link/flightstatusinfo.h"
#include "link/seriallink.h"
#include "link/telemetryrecord.h"

#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// "name=value" for every field of a group, in wire order.
template <class G> QStringList Fields(const G &group)
{
    QStringList out;
    G::visit(group,
             [&out](const char *name, const auto &v) { out << QString("%1=%2").arg(name).arg(qint64(v)); });
    return out;
}

// Maps a frame id to its group in the link's record. An unlisted id gives an empty list.
QStringList GroupFields(const SerialLink &link, int id)
{
    const TelemetryRecord &r = link.telemetry();
    switch (id) {
    case 0x41:
        return Fields(r.get<TelemetryRecord::Pri_41>());
    case 0x42:
        return Fields(r.get<TelemetryRecord::Pos_42>());
    case 0x43:
        return Fields(r.get<TelemetryRecord::Sta_43>());
    case 0x44:
        return Fields(r.get<TelemetryRecord::GPS_44>());
    case 0x45:
        return Fields(r.get<TelemetryRecord::Mcu_45>());
    case 0x46:
        return Fields(r.get<TelemetryRecord::Con_46>());
    case 0x47:
        return Fields(r.get<TelemetryRecord::Mot_47>());
    case 0x48:
        return Fields(r.get<TelemetryRecord::Oth_48>());
    case 0x49:
        return Fields(r.get<TelemetryRecord::Mission_49>());
    }
    return {};
}

} // namespace

// Data-driven QtTest class covering telemetry decoding, flight status text and thread behaviour.
class TestTelemetry : public QObject
{
    Q_OBJECT

private slots:
    void groupDecoding_data();
    void groupDecoding();
    void shortPayloadIgnored_data();
    void shortPayloadIgnored();
    void flightStatus_data();
    void flightStatus();
    void flightStatusTranslated();
    void missionInformationEcho();
    void groupsPublishedWhole();
    void handlersOnTheWorkerThread();
};

// Payloads are hex text, little-endian per field. For example, "0080" reads as int16 -32768 and
// "F0D8" as 0xD8F0 = -10000.
void TestTelemetry::groupDecoding_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("downloaded");

    QTest::newRow("0x41 signed int16")
        << 0x41 << QByteArray("0100 FFFF 0080 FF7F 1027 F0D8 0300 0400 0500")
        << QStringList{"rate_x=1",     "rate_y=-1", "rate_z=-32768", "acc_x=32767", "acc_y=10000",
                       "acc_z=-10000", "mag_x=3",   "mag_y=4",       "mag_z=5"}
        << "Pri_41";
    // Southern and western hemisphere: -33.8688197 S, -151.2092955 W.
    QTest::newRow("0x42 negative position")
        << 0x42 << QByteArray("FE 05 C8 9C 64 F6 3B07D0EB E54ADFA5 F6FF")
        << QStringList{"roll=-2",   "Pitch=5",          "yaw=200",           "vel_n=-100", "vel_e=100",
                       "vel_u=-10", "f_lat=-338688197", "f_lon=-1512092955", "f_alt=-10"}
        << "Pos_42";
    // "FE10" is 0x10FE = 4350. "18FC" is 0xFC18, signed -1000. "FFFF" for dist2home stays 65535,
    // so that word is unsigned.
    QTest::newRow("0x43 unsigned words")
        << 0x43 << QByteArray("07 80 FE10 0501 18FC 1000 FFFF")
        << QStringList{"warning_code=7",  "mean_throttle=128", "bat_volt=4350",  "flight_status=261",
                       "shock_exp=-1000", "flight_time=16",    "dist2home=65535"}
        << "Sta_43";
    // A one-byte satellite count puts the 32-bit latitude at offset 1. Fields must be read byte by
    // byte, not as aligned words.
    QTest::newRow("0x44 unaligned fields")
        << 0x44 << QByteArray("0C 3B07D0EB E54ADFA5 6400 9CFF 0A00 E803 03")
        << QStringList{"gps_num=12",   "gps_lat=-338688197", "gps_lon=-1512092955", "gps_alt=100",
                       "gps_v_h=-100", "gps_v_v=10",         "gps_h_acc=1000",      "gps_fix_status=3"}
        << "GPS_44";
    // The same FFFF reads as -1 in eIMU_acc_z but 65535 in eIMU_yaw.
    QTest::newRow("0x45 yaw unsigned") << 0x45 << QByteArray("0100 0200 FFFF 0400 0500 FFFF")
                                       << QStringList{"eIMU_acc_x=1", "eIMU_acc_y=2", "eIMU_acc_z=-1",
                                                      "eIMU_roll=4",  "eIMU_pitch=5", "eIMU_yaw=65535"}
                                       << "Mcu_45";
    QTest::newRow("0x46 int8") << 0x46 << QByteArray("9C 64 00 FF 01 02 03 80")
                               << QStringList{"rc_in_roll=-100", "rc_in_pitch=100", "rc_in_thr=0",
                                              "rc_in_yaw=-1",    "rc_in_mode=1",    "rc_in_CH6=2",
                                              "rc_in_CH7=3",     "rc_in_CH8=-128"}
                               << "Con_46";
    QTest::newRow("0x47 uint8") << 0x47 << QByteArray("FF 80 01 02 03 04 05 06")
                                << QStringList{"mot_1=255", "mot_2=128", "mot_3=1", "mot_4=2",
                                               "mot_5=3",   "mot_6=4",   "mot_7=5", "mot_8=6"}
                                << "Mot_47";
    // "FEFFFFFF" is 0xFFFFFFFE, kept unsigned as 4294967294.
    QTest::newRow("0x48 uint32") << 0x48 << QByteArray("FEFFFFFF") << QStringList{"other_data=4294967294"}
                                 << "Oth_48";
    // Mixed widths: two 32-bit values, then four 16-bit ones. Both FFFFFFFF and FFFF read as -1.
    QTest::newRow("0x49 no downloaded signal")
        << 0x49 << QByteArray("05 FFFFFFFF 02000000 FFFF 0400 0500 0600")
        << QStringList{"mission_flag=5",    "mission_value_1=-1", "mission_value_2=2", "mission_value_3=-1",
                       "mission_value_4=4", "mission_value_5=5",  "mission_value_6=6"}
        << "";
}

// Expected order: ReturnInfo with the id and empty text, then the group's own signal if any, then
// TlmtrData carrying the whole frame.
void TestTelemetry::groupDecoding()
{
    QFETCH(int, id);
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, fields);
    QFETCH(QString, downloaded);

    SerialLink link;
    LinkSignalLog log(&link);
    QSignalSpy frames(&link, &SerialLink::SignalTlmtrData);
    QSignalSpy resend(&link, &SerialLink::SignalResendEnable);
    const QByteArray frame = Downlink(quint8(id), payload.replace(" ", ""));
    QVERIFY(link.dispatchFrame(frame));

    QCOMPARE(GroupFields(link, id), fields);
    QStringList expected{QString("ReturnInfo(%1,)").arg(id)};
    if (!downloaded.isEmpty())
        expected << downloaded;
    expected << "TlmtrData";
    // The 0x43 payload carries flight_status bytes 05 01, which is 0x0105.
    if (id == 0x43) // flight status 0x0105 follows the telemetry signals
        expected << "Pump(true)"
                 << "StatusValue(5,1)"
                 << "Status(Auto,The number of destination waypoint is1)"
                 << "NextWP(1)";
    QCOMPARE(log.lines, expected);
    QCOMPARE(frames.takeFirst().at(0).toByteArray(), frame);
    QCOMPARE(resend.count(), 0); // telemetry never touches the resend state
}

// sizes[i] is the full payload length of id 0x41+i: 18 for nine int16, and 17 for 0x49
// (1+4+4+2+2+2+2).
void TestTelemetry::shortPayloadIgnored_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("size");
    const int sizes[] = {18, 16, 12, 18, 12, 8, 8, 4, 17};
    for (int i = 0; i < 9; ++i)
        QTest::addRow("0x%x", 0x41 + i) << 0x41 + i << sizes[i];
}

// Uses raw bytes through framecodec rather than hex text, so the filler values are taken byte for
// byte.
void TestTelemetry::shortPayloadIgnored()
{
    QFETCH(int, id);
    QFETCH(int, size);
    SerialLink link;
    // The record keeps the earlier full update; a one-byte-short payload changes nothing.
    link.dispatchFrame(framecodec::buildDownlinkFrame(quint8(id), QByteArray(size, '\x11')));
    const QStringList before = GroupFields(link, id);
    LinkSignalLog log(&link);
    link.dispatchFrame(framecodec::buildDownlinkFrame(quint8(id), QByteArray(size - 1, '\x22')));
    QCOMPARE(log.lines, QStringList());
    QCOMPARE(GroupFields(link, id), before);
    // 0x11 filler makes every field non-zero, so a first field still ending in "=0" would mean the
    // full update never landed.
    QVERIFY(!before.first().endsWith("=0")); // the full update did land
}

// StatusValue shows the low nibble as the mode and bits 8 to 11 as the sub-state: 0x0703 gives
// (3,7). The rows below show where pump, waypoint and text depart from that.
void TestTelemetry::flightStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("signals_");

    // In mode 5, Pump(true) is emitted even though bit 12 is clear.
    QTest::newRow("0x0105 auto, waypoint 1")
        << 0x0105
        << QStringList{"Pump(true)", "StatusValue(5,1)",
                       "Status(Auto,The number of destination waypoint is1)", "NextWP(1)"};
    // The waypoint takes the whole high byte, 0x1F = 31, while StatusValue masks it to 15.
    QTest::newRow("0x1F05 auto, waypoint 31 beyond the sub-state bits")
        << 0x1F05
        << QStringList{"Pump(true)", "StatusValue(5,15)",
                       "Status(Auto,The number of destination waypoint is31)", "NextWP(31)"};
    // Waypoint 0 in mode 5 turns the pump back off and emits no Status text.
    QTest::newRow("0x0005 auto, no destination")
        << 0x0005 << QStringList{"Pump(true)", "StatusValue(5,0)", "Pump(false)"};
    QTest::newRow("0x1000 attitude, pump bit")
        << 0x1000 << QStringList{"Pump(true)", "StatusValue(0,0)", "Status(Attitude,Motion)"};
    QTest::newRow("0x0000 attitude") << 0x0000
                                     << QStringList{"Pump(false)", "StatusValue(0,0)",
                                                    "Status(Attitude,Motion)"};
    // Modes 10 and 15 produce no Status signal at all.
    QTest::newRow("0x000A mode 10") << 0x000A << QStringList{"Pump(false)", "StatusValue(10,0)"};
    QTest::newRow("0x0F0F mode 15") << 0x0F0F << QStringList{"Pump(false)", "StatusValue(15,15)"};
    QTest::newRow("0x1004 guided ignores the pump bit")
        << 0x1004
        << QStringList{"Pump(false)", "StatusValue(4,0)", "Status(Guided,UAV is flying to the target point)"};
    QTest::newRow("0x0703 circle builds its text")
        << 0x0703
        << QStringList{"Pump(false)", "StatusValue(3,7)", "Status(Circle,The number of circles passed is7)"};
    QTest::newRow("0x0301 manual, any sub-state")
        << 0x0301 << QStringList{"Pump(false)", "StatusValue(1,3)", "Status(Manual,)"};
    QTest::newRow("0x0006 rtl") << 0x0006
                                << QStringList{"Pump(false)", "StatusValue(6,0)",
                                               "Status(RTL,UAV is ready to return)"};
    QTest::newRow("0x0906 rtl, unlisted sub-state")
        << 0x0906 << QStringList{"Pump(false)", "StatusValue(6,9)"};
    QTest::newRow("0x0208 land") << 0x0208
                                 << QStringList{"Pump(false)", "StatusValue(8,2)",
                                                "Status(Land,UAV is going to down)"};
    QTest::newRow("0x1709 gps landed, pump bit")
        << 0x1709 << QStringList{"Pump(true)", "StatusValue(9,7)", "Status(GPS,Already landed)"};
    QTest::newRow("0x0E0B abpoint") << 0x0E0B
                                    << QStringList{"Pump(false)", "StatusValue(11,14)",
                                                   "Status(ABPoint,transiation to right)"};
    QTest::newRow("0x0102 operation")
        << 0x0102 << QStringList{"Pump(false)", "StatusValue(2,1)", "Status(Operation,Forward)"};
    QTest::newRow("0x0107 takeoff") << 0x0107
                                    << QStringList{"Pump(false)", "StatusValue(7,1)",
                                                   "Status(TakeOff,UAV has reached a predetermined height)"};
}

// Calls FlightStatus directly, with no frame, so only the status decoding is exercised.
void TestTelemetry::flightStatus()
{
    QFETCH(int, status);
    QFETCH(QStringList, signals_);
    SerialLink link;
    LinkSignalLog log(&link);
    link.FlightStatus(quint16(status));
    QCOMPARE(log.lines, signals_);
}

// The texts are looked up in the link's translation context: the station's
// Chinese translation turns them (and only the text, not the number).
void TestTelemetry::flightStatusTranslated()
{
    QTranslator translator;
    // The .qm file path comes from the FERRA_BIN_DIR environment variable. The load must succeed
    // or the test stops here.
    QVERIFY(translator.load(qEnvironmentVariable("FERRA_BIN_DIR") + "/Ferra.qm"));
    QCoreApplication::installTranslator(&translator);
    SerialLink link;
    LinkSignalLog log(&link);
    link.FlightStatus(0x0105);
    link.FlightStatus(0x0406);
    // The translator is removed before comparing, so a failed comparison cannot leave it installed
    // for later tests.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(log.lines,
             (QStringList{"Pump(true)", "StatusValue(5,1)", "Status(自动,目标航点编号为1)", "NextWP(1)",
                          "Pump(false)", "StatusValue(6,4)", "Status(返航,飞机正在下降)"}));
}

// A 0x49 frame with mission_flag 0x2A followed by 16 zero bytes (32 hex digits) fills the 17-byte
// group, which sendUav_MissionInformation then echoes.
void TestTelemetry::missionInformationEcho()
{
    SerialLink link;
    link.dispatchFrame(Downlink(0x49, "2A" + QByteArray(32, '0')));
    QSignalSpy sent(&link, &SerialLink::SignalSendData);
    QSignalSpy resend(&link, &SerialLink::SignalResendEnable);
    link.sendUav_MissionInformation();
    QCOMPARE(sent.count(), 1);
    // The echo carries a leading 01 and then the stored flag 0x2A.
    QCOMPARE(sent.at(0).at(0).toByteArray(), framecodec::buildFrame(0x49, 2, QByteArray::fromHex("012A")));
    // After the echo, the link waits for id 0x49 with sub 0 and has resend on, signalled once with
    // true.
    const SerialLink::LinkState state = link.linkState();
    QCOMPARE(int(state.expectedId), 0x49);
    QCOMPARE(int(state.expectedSub), 0);
    QVERIFY(state.resendEnabled);
    QCOMPARE(resend.count(), 1);
    QCOMPARE(resend.at(0).at(0).toBool(), true);
}

// A reader on another thread must never see a group half written: the writer
// stores groups whose fields all carry the same number.
void TestTelemetry::groupsPublishedWhole()
{
    // The writer derives every field from i, truncating the same way, so any mismatch read back
    // means a mix of two stores.
    TelemetryRecord record;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            TelemetryRecord::Pos_42 g;
            g.roll = g.Pitch = qint8(i);
            g.f_lat = g.f_lon = i;
            g.f_alt = qint16(i);
            record.store(g);
        }
        done = true;
    });
    int torn = 0;
    while (!done) {
        const TelemetryRecord::Pos_42 g = record.get<TelemetryRecord::Pos_42>();
        // Compares the reader's copy using the same truncations the writer applied: qint16 for
        // altitude and qint8 for roll.
        if (g.f_lat != g.f_lon || qint16(g.f_lat) != g.f_alt || qint8(g.f_lat) != g.roll)
            ++torn;
        // snapshot() is checked as well as get(), since each is a separate read path.
        const TelemetryRecord::Snapshot s = record.snapshot();
        if (s.pos42.f_lat != s.pos42.f_lon)
            ++torn;
    }
    writer.join();
    QCOMPARE(torn, 0);
}

// As in the station: bytes arrive on the GUI thread, the worker decodes them
// and runs the handlers, and the signals reach the GUI thread queued, in order.
void TestTelemetry::handlersOnTheWorkerThread()
{
    SerialLink link;
    LinkSignalLog log(&link);
    link.connectLine(); // starts the worker (no port: the connect requests go nowhere)
    // Both frames arrive in one call, so the worker must split them and handle them in arrival
    // order.
    link.SlotReceiveData(Downlink(0x42, "FE05C89C64F63B07D0EBE54ADFA5F6FF") +
                         Downlink(0x43, "0780FE100501000010000000"));
    // Ten lines come from two frames: three each for 0x42 and 0x43, plus four flight-status
    // signals from 0x0105.
    QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 10, 5000);
    QCOMPARE(log.lines, (QStringList{"ReturnInfo(66,)", "Pos_42", "TlmtrData", "ReturnInfo(67,)", "Sta_43",
                                     "TlmtrData", "Pump(true)", "StatusValue(5,1)",
                                     "Status(Auto,The number of destination waypoint is1)", "NextWP(1)"}));
    QCOMPARE(link.telemetry().get<TelemetryRecord::Pos_42>().f_lat, -338688197);
    QCOMPARE(link.telemetry().get<TelemetryRecord::Sta_43>().flight_status, quint16(0x0105));
    // Stops the worker before the link is destroyed at the end of the scope.
    link.stopWorker();
}

// Builds main() on QCoreApplication. The .moc include is required because Q_OBJECT is declared in
// this .cpp.
QTEST_GUILESS_MAIN(TestTelemetry)
#include "tst_telemetry.moc"
