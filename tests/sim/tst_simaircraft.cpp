// The simulated aircraft in-process: the far side of the protocol, its flight
// model and its bad radio, stepped by hand.

#include "tests/sim/simharness.h"

#include "sim/aircraft/simbytewriter.h"
#include "sim/aircraft/simuplinkdecoder.h"

#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {

// Every test starts the aircraft at this home position through Options(), and ClickTarget,
// ThreeWaypoints and MetresFrom all measure their metre offsets from it.
constexpr double kHomeLat = 30.2741;
constexpr double kHomeLon = 120.1551;
// Converts metres north to degrees at 111319.49 m per degree, so 20 m north is 20 / 111319.49 ≈
// 0.00017966 degrees.
constexpr double kMetreLat = 1.0 / 111319.49; // degrees per metre north
// A degree of longitude shrinks with the cosine of the latitude: cos(30.2741°) ≈ 0.8636, so one
// degree east is about 96,140 m here. This is const, not constexpr, because std::cos is evaluated
// at run time. The scale holds only near the home latitude.
const double kMetreLon = 1.0 / (111319.49 * std::cos(kHomeLat * 3.14159265358979 / 180)); // per metre east

// The base options for every test: a pseudo-terminal link and a fixed seed of 1, so random faults
// repeat from run to run. Tests copy this and change only the fault they exercise.
SimAircraftOptions Options()
{
    SimAircraftOptions o;
    o.pty = true;
    o.seed = 1;
    o.lat = kHomeLat;
    o.lon = kHomeLon;
    return o;
}

// Reads a little-endian field at byte offset `at`. The caller must make sure `at` plus the field
// width fits in the payload. The size checks in connectAndTelemetry pin those payload lengths.
qint16 I16(const QByteArray &p, int at)
{
    return qFromLittleEndian<qint16>(reinterpret_cast<const uchar *>(p.constData()) + at);
}
quint16 U16(const QByteArray &p, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(p.constData()) + at);
}
qint32 I32(const QByteArray &p, int at)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(p.constData()) + at);
}

// Builds the 8-byte click-to-fly payload, longitude first and then latitude, each as degrees × 1e7
// in an i32. For example, 20 m north gives a latitude of about 30.27427966, written as roughly
// 302742797. Even the 100 km row (≈0.898 degrees) stays well inside i32 range.
QByteArray ClickTarget(double northMetres, double eastMetres)
{
    return SimByteWriter()
        .i32((kHomeLon + eastMetres * kMetreLon) * 1e7)
        .i32((kHomeLat + northMetres * kMetreLat) * 1e7)
        .result();
}

// The stages Bring can reach. Each one is built on the one before it, so their order matters.
enum State
{
    NoFix,
    Ground,
    Hover,
    Away
};

// Drives a fresh harness to `state` through the real protocol: connect, wait for gpsFix(), take
// off with 0xC3 {0,0} and wait for Hover, then fly 20 m north with 0xC4 and wait for subState() 1.
// It returns false on any unexpected reply or when a wait runs out, so callers wrap it in QVERIFY.
bool Bring(SimHarness &h, State state)
{
    h.connectStation();
    // NoFix still connects, so commands sent afterwards are answered rather than ignored.
    if (state == NoFix)
        return true;
    if (!h.runUntil([&] { return h.sim.model().gpsFix(); }, 10))
        return false;
    if (state == Ground)
        return true;
    // answer() gives back the reply payload, so a refused take-off (for example {0,1}) ends Bring
    // here.
    if (h.answer(0xC3, Bytes({0, 0}), 0xC3) != Bytes({0, 0}))
        return false;
    if (!h.runUntil([&] { return h.sim.model().phase() == FlightModel::Phase::Hover; }, 30))
        return false;
    if (state == Hover)
        return true;
    if (h.answer(0xC4, ClickTarget(20, 0), 0xC4) != Bytes({0}))
        return false;
    // Away ends when subState() reads 1, the same condition attitudeFollowsMotion waits on after a
    // click target.
    return h.runUntil([&] { return h.sim.model().subState() == 1; }, 30);
}

// True when `wanted` appears in `seen` in this order (other values between allowed).
bool InOrder(const QList<QPair<int, int>> &seen, const QList<QPair<int, int>> &wanted)
{
    // A greedy subsequence scan: `next` advances only on a match, so extra or repeated values in
    // `seen` are skipped. For example, seen [(9,7),(7,0),(9,7),(7,1)] against wanted [(7,0),(7,1)]
    // ends with next == 2 and returns true. An empty `wanted` is always true.
    int next = 0;
    for (const auto &s : seen) {
        if (next < wanted.size() && s == wanted.at(next))
            ++next;
    }
    return next == wanted.size();
}

QList<QPair<int, int>> Modes(const SimHarness &h)
{
    // Maps every status word the harness recorded through ModeOf, in arrival order, so InOrder can
    // check a sequence of mode transitions.
    QList<QPair<int, int>> out;
    for (quint16 s : h.statuses())
        out.append(ModeOf(s));
    return out;
}

void UploadRoute(SimHarness &h, const QList<QByteArray> &records)
{
    // The opening message {1,1,count} must be answered {0,0}, and record k then answered {k,0}.
    // QCOMPARE returns only from this helper, so a failed step stops the upload while the calling
    // test goes on after the recorded failure.
    QCOMPARE(h.answer(0x81, Bytes({1, 1, int(records.size())}), 0x81), Bytes({0, 0}));
    for (int k = 1; k <= records.size(); ++k)
        QCOMPARE(h.answer(0x81, records.at(k - 1), 0x81), Bytes({k, 0}));
}

// A square-ish route: 30 m north, then 30 m east of that, then back south.
QList<QByteArray> ThreeWaypoints(double speed, int delay)
{
    // The points lie at (30,0), (30,30) and (0,30) metres north and east of home. The last
    // WaypointRecord argument is 2, 3 and then 0 for the final record.
    const double n[3] = {30, 30, 0}, e[3] = {0, 30, 30};
    QList<QByteArray> records;
    for (int i = 0; i < 3; ++i)
        records << WaypointRecord(i + 1, kHomeLat + n[i] * kMetreLat, kHomeLon + e[i] * kMetreLon, 6, speed,
                                  delay, i < 2 ? i + 2 : 0);
    return records;
}

double MetresFrom(const FlightModel &m, double lat, double lon)
{
    // Turns the degree differences back into metres with the same two scales and takes the
    // hypotenuse. An offset of 0.3 m north and 0.4 m east gives 0.5.
    return std::hypot((m.lat() - lat) / kMetreLat, (m.lon() - lon) / kMetreLon);
}

} // namespace

// Lets QTest::addColumn<State> and QFETCH carry the enum in data-driven rows.
Q_DECLARE_METATYPE(State)

class TestSimAircraft : public QObject
{
    Q_OBJECT

private slots:
    void connectAndTelemetry()
    {
        SimHarness h(Options());
        // A second of simulated time before any station connects must produce no output at all.
        h.run(1.0);
        QVERIFY2(h.frames.isEmpty(), "nothing is sent before a station connects");

        h.connectStation();
        // Connecting yields exactly one frame, the 0xC1 reply {0}. clear() then drops it so the
        // counts below cover only the two-second stream.
        QCOMPARE(h.frames.size(), 1);
        QCOMPARE(h.frames.first().id, quint8(0xC1));
        QCOMPARE(h.frames.first().payload, Bytes({0}));
        h.clear();

        h.run(2.0);
        // Payload lengths for ids 0x41 to 0x49 in order. Indexed by id - 0x41, they must match the
        // offsets later tests read with I16/U16/I32.
        const int sizes[9] = {18, 16, 12, 18, 12, 8, 8, 4, 17};
        for (int i = 0; i < 9; ++i) {
            const quint8 id = quint8(0x41 + i);
            const QList<QByteArray> got = h.payloads(id);
            // The first seven ids arrive 20 times in two seconds and the last two twice, which is
            // where the 10 Hz and 1 Hz rates show.
            QCOMPARE(got.size(), i < 7 ? 20 : 2); // 10 Hz and 1 Hz over two seconds
            for (const QByteArray &p : got)
                QCOMPARE(p.size(), sizes[i]);
        }
        // Every frame: header, four filler bytes, id, length = payload size, payload, CRC.
        for (const SimHarness::Frame &f : h.frames) {
            // Byte 6 holds the id and byte 7 the length, so a frame is payload + 10 bytes: 6
            // leading bytes, id, length and a 2-byte CRC. An 18-byte payload makes a 28-byte
            // frame.
            QCOMPARE(f.whole.left(6), QByteArray("\xEB\x90\xFF\xFF\xFF\xFF", 6));
            QCOMPARE(quint8(f.whole.at(7)), quint8(f.payload.size()));
            QCOMPARE(f.whole.size(), f.payload.size() + 10);
        }
        // Four replies in two seconds is two per second. dropShares relies on the same rate: 1
        // connect reply + 10 s × 2 = 21.
        QCOMPARE(h.payloads(0xC1).size(), 4); // each heartbeat answered with 0
        for (const QByteArray &p : h.payloads(0xC1))
            QCOMPARE(p, Bytes({0}));

        // An empty 0xC1 payload ends the session, and the following second must stay silent.
        h.send(0xC1, QByteArray()); // goodbye
        h.clear();
        h.run(1.0);
        QVERIFY2(h.frames.isEmpty(), "the stream stops when the station disconnects");
    }

    void refusedConnect()
    {
        SimAircraftOptions o = Options();
        o.refuseConnect = true;
        SimHarness h(o);
        h.connectStation();
        // A refusing aircraft replies {1} and then sends nothing more: after a further second the
        // reply is still the only frame.
        QCOMPARE(h.payloads(0xC1), QList<QByteArray>{Bytes({1})});
        h.run(1.0);
        QCOMPARE(h.frames.size(), 1);
    }

    void telemetryValues()
    {
        SimHarness h(Options());
        h.connectStation();
        // Half a second in, before gpsFix(), byte 0 of the 0x44 payload is at most 5 and byte 17
        // is 0. After the wait both move: byte 0 above 5 and byte 17 at 3.
        h.run(0.5);
        const QByteArray gps0 = h.payloads(0x44).last();
        QVERIFY(quint8(gps0.at(0)) <= 5);
        QCOMPARE(quint8(gps0.at(17)), quint8(0));
        QVERIFY(h.runUntil([&] { return h.sim.model().gpsFix(); }, 10));
        h.run(4.0);
        const QByteArray gps = h.payloads(0x44).last();
        QVERIFY(quint8(gps.at(0)) > 5);
        QCOMPARE(quint8(gps.at(17)), quint8(3));
        // Both sides go through the same qint32 conversion of degrees × 1e7, so the sim must
        // encode the resting home position exactly this way for the equality to hold.
        QCOMPARE(I32(gps, 1), qint32(kHomeLat * 1e7));
        QCOMPARE(I32(gps, 5), qint32(kHomeLon * 1e7));

        const QByteArray sta = h.payloads(0x43).last();
        QCOMPARE(quint8(sta.at(0)), quint8(0));                        // no warning
        QVERIFY(qAbs(U16(sta, 2) - 2520) <= 2);                        // a full 6-cell pack at rest
        QCOMPARE(U16(sta, 4), quint16(0x0709));                        // GPS mode, "Already landed"
        // quint8(-100) is 156, the byte pattern of a signed -100.
        QCOMPARE(quint8(h.payloads(0x46).last().at(2)), quint8(-100)); // throttle down
        QCOMPARE(h.payloads(0x47).last(), QByteArray(8, 0));           // motors stopped
    }

    void commandReplies_data()
    {
        // modeAfter -1 skips the mode check. In each 0xC3 reply the first byte echoes the
        // instruction and the second is its status, e.g. {3,0} gives {3,1} with no GPS.
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("modeAfter"); // -1: not checked

        // Rows are grouped by instruction byte 0 to 9. The same instruction gets different
        // statuses depending on the State Bring reached, e.g. take-off answers 1, 0 or 2 for
        // NoFix, Ground or Hover.
        QTest::newRow("take-off without GPS fix") << NoFix << 0xC3 << Bytes({0, 0}) << Bytes({0, 1}) << -1;
        QTest::newRow("take-off on the ground") << Ground << 0xC3 << Bytes({0, 0}) << Bytes({0, 0}) << 7;
        QTest::newRow("take-off when airborne") << Hover << 0xC3 << Bytes({0, 0}) << Bytes({0, 2}) << 9;
        QTest::newRow("return on the ground") << Ground << 0xC3 << Bytes({1, 0}) << Bytes({1, 2}) << 9;
        QTest::newRow("return when already home") << Hover << 0xC3 << Bytes({1, 0}) << Bytes({1, 4}) << 9;
        QTest::newRow("return from away") << Away << 0xC3 << Bytes({1, 0}) << Bytes({1, 0}) << 6;
        QTest::newRow("land on the ground") << Ground << 0xC3 << Bytes({2, 0}) << Bytes({2, 2}) << 9;
        QTest::newRow("land in the air") << Away << 0xC3 << Bytes({2, 0}) << Bytes({2, 0}) << 8;
        QTest::newRow("route without GPS fix") << NoFix << 0xC3 << Bytes({3, 0}) << Bytes({3, 1}) << -1;
        QTest::newRow("route without a route") << Hover << 0xC3 << Bytes({3, 0}) << Bytes({3, 2}) << 9;
        QTest::newRow("pause without a running route")
            << Hover << 0xC3 << Bytes({4, 0}) << Bytes({4, 2}) << 9;
        QTest::newRow("continue without a paused task")
            << Hover << 0xC3 << Bytes({5, 0}) << Bytes({5, 2}) << 9;
        QTest::newRow("jump without a jump task") << Hover << 0xC3 << Bytes({6, 0}) << Bytes({6, 3}) << 9;
        QTest::newRow("cancel without a route") << Hover << 0xC3 << Bytes({7, 0}) << Bytes({7, 2}) << 9;
        QTest::newRow("planning mode switch") << Ground << 0xC3 << Bytes({8, 0}) << Bytes({8, 0}) << 9;
        QTest::newRow("unknown instruction") << Ground << 0xC3 << Bytes({9, 0}) << Bytes({9, 2}) << 9;
        // For 0xC4 the reply is a single status byte. Only the in-air row succeeds, with {0} and
        // mode 4. The ground row gets {1}, and both the 100 km target and the 2-byte payload get
        // {2}.
        QTest::newRow("click-to-fly on the ground")
            << Ground << 0xC4 << ClickTarget(20, 0) << Bytes({1}) << 9;
        QTest::newRow("click-to-fly in the air") << Hover << 0xC4 << ClickTarget(20, 10) << Bytes({0}) << 4;
        QTest::newRow("click-to-fly 100 km away") << Hover << 0xC4 << ClickTarget(1e5, 0) << Bytes({2}) << 9;
        QTest::newRow("click-to-fly, short payload") << Hover << 0xC4 << Bytes({1, 2}) << Bytes({2}) << 9;
        // Motor test 0x0F is accepted only on the ground ({0}) and refused in Hover ({1}).
        QTest::newRow("motor test on the ground") << Ground << 0xC2 << Bytes({0x0F}) << Bytes({0}) << 9;
        QTest::newRow("motor test in the air") << Hover << 0xC2 << Bytes({0x0F}) << Bytes({1}) << 9;
    }
    void commandReplies()
    {
        QFETCH(State, state);
        QFETCH(int, id);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, reply);
        QFETCH(int, modeAfter);
        // Each row gets a fresh harness with the fixed seed. Bring must succeed before the single
        // exchange under test is judged.
        SimHarness h(Options());
        QVERIFY(Bring(h, state));
        QCOMPARE(h.answer(quint8(id), payload, quint8(id)), reply);
        if (modeAfter >= 0)
            QCOMPARE(h.sim.model().mode(), modeAfter);
    }

    void waypointUpload()
    {
        SimHarness h(Options());
        h.connectStation();
        const QList<QByteArray> wps = ThreeWaypoints(5, 0);
        // The opening {1,1,3} announces three records. Each record is answered {index, status}.
        QCOMPARE(h.answer(0x81, Bytes({1, 1, 3}), 0x81), Bytes({0, 0}));
        QCOMPARE(h.answer(0x81, wps.at(0), 0x81), Bytes({1, 0}));
        QCOMPARE(h.answer(0x81, wps.at(0), 0x81), Bytes({1, 0})); // resent: acknowledged again
        // Record 3 before record 2 is refused with status 2 and not stored. Record 2 then still
        // fits, and record 3 is accepted on its second try.
        QCOMPARE(h.answer(0x81, wps.at(2), 0x81), Bytes({3, 2})); // out of order
        QCOMPARE(h.answer(0x81, wps.at(1), 0x81), Bytes({2, 0}));
        QVERIFY(h.sim.model().route().isEmpty()); // not taken before it is whole
        QCOMPARE(h.answer(0x81, wps.at(2), 0x81), Bytes({3, 0}));
        QCOMPARE(h.sim.model().route().size(), 3);
        QCOMPARE(h.answer(0x81, wps.at(2), 0x81), Bytes({3, 0})); // the last one resent

        // A stored waypoint comes back exactly as sent; an unknown one gets nothing.
        QCOMPARE(h.answer(0x81, Bytes({2}), 0x81), wps.at(1));
        // ask() is used where no reply is expected, as for the unknown index 9.
        QVERIFY(h.ask(0x81, Bytes({9}), 0x81).isEmpty());
        // Index 4 lies beyond the announced count of 3, so it is refused with status 1 and the
        // three-point route is left as it was.
        QCOMPARE(h.answer(0x81, WaypointRecord(4, kHomeLat, kHomeLon, 5, 5, 0, 0), 0x81), Bytes({4, 1}));
    }

    void waypointErrorFault_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("first record refused") << 1;
        QTest::newRow("every record refused") << -1;
    }
    void waypointErrorFault()
    {
        QFETCH(int, count);
        SimAircraftOptions o = Options();
        // wpError sets the status the fault returns (5), and wpErrorCount how many records in a
        // row are refused. -1 means without end, so the resend below gets {1,5} again, while a
        // count of 1 accepts it with {1,0}.
        o.wpError = 5;
        o.wpErrorCount = count;
        SimHarness h(o);
        h.connectStation();
        const QList<QByteArray> wps = ThreeWaypoints(5, 0);
        QCOMPARE(h.answer(0x81, Bytes({1, 1, 3}), 0x81), Bytes({0, 0}));
        QCOMPARE(h.answer(0x81, wps.at(0), 0x81), Bytes({1, 5}));
        QCOMPARE(h.answer(0x81, wps.at(0), 0x81), count < 0 ? Bytes({1, 5}) : Bytes({1, 0}));
    }

    void settings_data()
    {
        // Each row: a conversation, as (id, payload, reply) triples.
        QTest::addColumn<QList<QByteArray>>("steps");
        QTest::newRow("model: set, read back")
            << QList<QByteArray>{Bytes({0x02}), Bytes({3}), Bytes({0}), Bytes({0x02}), {}, Bytes({3, 0})};
        QTest::newRow("receiver type")
            << QList<QByteArray>{Bytes({0x04}), Bytes({2}), Bytes({0}), Bytes({0x04}), {}, Bytes({2, 0})};
        QTest::newRow("GPS setup download starts with 2")
            << QList<QByteArray>{Bytes({0x03}), Bytes({2, 7}), Bytes({0}), Bytes({0x03}), {}, Bytes({2, 7})};
        QTest::newRow("remote calibration echoed")
            << QList<QByteArray>{Bytes({0x05}), Bytes({3}), Bytes({3, 0})};
        QTest::newRow("induction degrees: values alone") << QList<QByteArray>{Bytes({0x0A}),
                                                                              Bytes({1, 0, 2, 0, 3, 1}),
                                                                              Bytes({0}),
                                                                              Bytes({0x0A}),
                                                                              {},
                                                                              Bytes({1, 0, 2, 0, 3, 1})};
        QTest::newRow("low voltage: values alone") << QList<QByteArray>{Bytes({0x0C}),
                                                                        Bytes({0x10, 9, 0x20, 8, 2}),
                                                                        Bytes({0}),
                                                                        Bytes({0x0C}),
                                                                        {},
                                                                        Bytes({0x10, 9, 0x20, 8, 2})};
        QTest::newRow("firmware version, high byte first")
            << QList<QByteArray>{Bytes({0x10}), Bytes({0}), Bytes({0, 0x01, 0x02})};
        QTest::newRow("height limit") << QList<QByteArray>{
            Bytes({0x11}), Bytes({50, 0}), Bytes({0}), Bytes({0x11}), {}, Bytes({50, 0})};
        // Setting a return height of 0 is accepted with {0}, but it reads back as 1.
        QTest::newRow("return height: the value alone, never 0")
            << QList<QByteArray>{Bytes({0x12}), Bytes({35}), Bytes({0}), Bytes({0x12}), {}, Bytes({35}),
                                 Bytes({0x12}), Bytes({0}),  Bytes({0}), Bytes({0x12}), {}, Bytes({1})};
        // Here a read carries a one-byte selector {1}, and both the write and the read answer with
        // a leading 0 before the value.
        QTest::newRow("spray width: status, then value")
            << QList<QByteArray>{Bytes({0x17}), Bytes({0x23, 0x01}), Bytes({0, 0x23, 0x01}),
                                 Bytes({0x17}), Bytes({1}),          Bytes({0, 0x23, 0x01})};
        QTest::newRow("work speed") << QList<QByteArray>{Bytes({0x18}), Bytes({70, 0}), Bytes({0, 70, 0}),
                                                         Bytes({0x18}), Bytes({1}),     Bytes({0, 70, 0})};
        QTest::newRow("spray flows") << QList<QByteArray>{
            Bytes({0x19}),     Bytes({1, 80}),   Bytes({0, 1}), Bytes({0x19}),
            Bytes({0x12, 15}), Bytes({0, 0x12}), Bytes({0x19}), Bytes({1}),
            Bytes({0, 1, 80}), Bytes({0x19}),    Bytes({2}),    Bytes({0, 2, 15})};
        QTest::newRow("online monitoring") << QList<QByteArray>{Bytes({0x14}), {}, Bytes({5, 1, 0})};
        // After 0x0F {1} the model that was set to 3 reads back as 6, so factory settings replace
        // earlier writes.
        QTest::newRow("factory settings restore the model")
            << QList<QByteArray>{Bytes({0x02}), Bytes({3}),    Bytes({0}), Bytes({0x0F}), Bytes({1}),
                                 Bytes({0}),    Bytes({0x02}), {},         Bytes({6, 0})};
        QTest::newRow("system reset on the ground")
            << QList<QByteArray>{Bytes({0xD1}), Bytes({1}), Bytes({0, 0})};
        // Chunk replies echo the chunk number in their second byte: {0,0,0} for chunk 0, twice,
        // then {0,1,0}. The 3 and 2 data bytes add up to the 5 announced by 0xD4 when the repeat
        // counts once. The third chunk goes past that and gets status 1. After 0xD6, 0x10 {1}
        // returns the {1,2,3} sent with 0xD3.
        QTest::newRow("firmware: chunks acknowledged with their index, a repeat once")
            << QList<QByteArray>{Bytes({0xD2}),
                                 {},
                                 Bytes({0}),
                                 Bytes({0xD3}),
                                 Bytes({1, 2, 3}),
                                 Bytes({0}),
                                 Bytes({0xD4}),
                                 Bytes({5, 0, 0, 0}),
                                 Bytes({0}),
                                 Bytes({0xD5}),
                                 Bytes({1, 0, 9, 9, 9}),
                                 Bytes({0, 0, 0}),
                                 Bytes({0xD5}),
                                 Bytes({1, 0, 9, 9, 9}),
                                 Bytes({0, 0, 0}),
                                 Bytes({0xD5}),
                                 Bytes({1, 0, 7, 7}),
                                 Bytes({0, 1, 0}),
                                 Bytes({0xD5}),
                                 Bytes({1, 0, 7}),
                                 Bytes({1, 0, 0}), // beyond the size
                                 Bytes({0xD6}),
                                 {},
                                 Bytes({0}),
                                 Bytes({0x10}),
                                 Bytes({1}),
                                 Bytes({1, 2, 3})};
        // 0xD5 before any 0xD2 is refused. Ending with 0xD6 after announcing 5 bytes but sending
        // none answers {1}.
        QTest::newRow("firmware: incomplete transfer fails")
            << QList<QByteArray>{Bytes({0xD5}),       Bytes({1, 0, 9}),
                                 Bytes({1, 0, 0}), // no transfer begun
                                 Bytes({0xD2}),       {},
                                 Bytes({0}),          Bytes({0xD4}),
                                 Bytes({5, 0, 0, 0}), Bytes({0}),
                                 Bytes({0xD6}),       {},
                                 Bytes({1})};
    }
    void settings()
    {
        QFETCH(QList<QByteArray>, steps);
        SimHarness h(Options());
        h.connectStation();
        // `i + 2 < size` ignores a trailing partial triple. Each exchange expects its reply under
        // the same id it was sent with.
        for (int i = 0; i + 2 < steps.size(); i += 3) {
            const quint8 id = quint8(steps.at(i).at(0));
            QCOMPARE(h.answer(id, steps.at(i + 1), id), steps.at(i + 2));
        }
    }

    void escCalibrationReportsItsEnd()
    {
        SimHarness h(Options());
        h.connectStation();
        // Starting ESC calibration answers {0} at once. The end is reported later, unprompted, as
        // another 0x07 frame.
        QCOMPARE(h.answer(0x07, Bytes({1}), 0x07), Bytes({0})); // started
        h.run(2.5);
        // The harness was not cleared, so the one frame counted here is the start reply: the end
        // report comes after 2.5 s. The last 0x07 payload after 3.5 s is {16}.
        QVERIFY(h.payloads(0x07).size() == 1);
        h.run(1.0);
        QCOMPARE(h.payloads(0x07).last(), Bytes({16})); // all calibrated
    }

    void utcTime()
    {
        SimHarness h(Options());
        h.connectStation();
        const QByteArray t = h.answer(0x91, Bytes({1, 0}), 0x91);
        // A 9-byte reply: 0xFF, then the year as u16 at offset 1, then month, day, hour, minute
        // and second at bytes 3 to 7. The last byte is not checked.
        QCOMPARE(t.size(), 9);
        QCOMPARE(quint8(t.at(0)), quint8(0xFF));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime sent(QDate(U16(t, 1), t.at(3), t.at(4)), QTime(t.at(5), t.at(6), t.at(7)), Qt::UTC);
        // It is compared with the host's UTC clock to within 2 s, so this reply follows wall-clock
        // time, not simulated time.
        QVERIFY(qAbs(sent.secsTo(now)) <= 2);
        QCOMPARE(h.answer(0x91, Bytes({2, 1}), 0x91), Bytes({0})); // waypoint 1 not reached
    }

    void wholeMission()
    {
        SimHarness h(Options());
        QVERIFY(Bring(h, Hover));
        // The take-off path through modes (9,7), (7,0), (7,1) and (9,1), with other statuses
        // allowed in between.
        QVERIFY(InOrder(Modes(h), {{9, 7}, {7, 0}, {7, 1}, {9, 1}}));
        // Taken from the first 0x43 payload, recorded before the flight, as the baseline for the
        // pack drain checked after landing.
        const QByteArray restingBattery = h.payloads(0x43).first();

        const QList<QByteArray> wps = ThreeWaypoints(5, 2);
        UploadRoute(h, wps);
        // clear() here means the mode and telemetry checks below cover the route and return only.
        h.clear();
        QCOMPARE(h.answer(0xC3, Bytes({3, 0}), 0xC3), Bytes({3, 0}));

        // Fly it, watching where the aircraft is each time the destination moves on.
        const FlightModel &m = h.sim.model();
        // The predicate runs after each step. Whenever destination() changes, it records the
        // distance to the waypoint just left: lastDest is 1-based into wps, and `>= 1` skips a
        // change away from the starting value.
        int lastDest = m.destination();
        QList<double> missAtSwitch;
        bool sprayedOnLeg = false;
        QVERIFY(h.runUntil(
            [&] {
                if (m.destination() != lastDest && lastDest >= 1) {
                    SimWaypoint wp;
                    SimWaypoint::fromRecord(wps.at(lastDest - 1), &wp);
                    missAtSwitch << MetresFrom(m, wp.lat, wp.lon);
                }
                lastDest = m.destination();
                // Counts as spraying only with the pump on while moving faster than 4, on the way
                // to waypoint 2 or later.
                sprayedOnLeg |= m.destination() >= 2 && m.pumpOn() && m.groundSpeed() > 4;
                return m.phase() == FlightModel::Phase::Hover;
            },
            120));
        // Three changes: leaving waypoints 1, 2 and 3. Each must happen within 0.5 m of that
        // waypoint.
        QCOMPARE(missAtSwitch.size(), 3);
        for (double miss : missAtSwitch)
            QVERIFY2(miss < 0.5, qPrintable(QString("%1 m from the waypoint").arg(miss)));
        QVERIFY(sprayedOnLeg);
        QList<int> destinations;
        // Collects the second member of every mode-5 status, collapsing runs of repeats. Waypoints
        // must appear as 1, 2, 3 with no skips or returns.
        for (const auto &mode : Modes(h)) {
            if (mode.first == 5 && (destinations.isEmpty() || destinations.last() != mode.second))
                destinations << mode.second;
        }
        QCOMPARE(destinations, (QList<int>{1, 2, 3}));
        bool flagSaysPump = false;
        for (const QByteArray &p : h.payloads(0x49))
            flagSaysPump |= (quint8(p.at(0)) & 0x08) != 0;
        QVERIFY(flagSaysPump);
        // Unlike the {0} that utcTime gets for an unreached waypoint 1, a reached waypoint gets
        // the full 9-byte time reply.
        QCOMPARE(h.answer(0x91, Bytes({2, 2}), 0x91).size(), 9); // waypoint 2 reached, with its time

        h.clear();
        QCOMPARE(h.answer(0xC3, Bytes({1, 0}), 0xC3), Bytes({1, 0}));
        QVERIFY(h.runUntil([&] { return !m.airborne(); }, 120));
        // A little more run time so the statuses and telemetry after touchdown are recorded before
        // checking them.
        h.run(0.3);
        QVERIFY(InOrder(Modes(h), {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {9, 7}}));
        const QByteArray sta = h.payloads(0x43).last();
        QVERIFY(U16(sta, 10) <= 1);                            // dist2home
        QCOMPARE(I16(h.payloads(0x42).last(), 14), qint16(0)); // f_alt
        QVERIFY(U16(sta, 8) > 40);                             // flight_time, seconds
        // quint16 promotes to int, so subtracting 5 cannot wrap: the voltage field must have
        // fallen by more than 5 units.
        QVERIFY(U16(sta, 2) < U16(restingBattery, 2) - 5);     // the pack has given something
        int highest = 0;
        for (const QByteArray &p : h.payloads(0x42))
            highest = qMax<int>(highest, I16(p, 14));
        // The highest 0x42 altitude field must reach 200 ± 1, which is the 20 m return height at
        // 0.1 m per unit.
        QVERIFY2(qAbs(highest - 200) <= 1, qPrintable(QString::number(highest))); // to the 20 m return height
    }

    void attitudeFollowsMotion()
    {
        SimHarness h(Options());
        QVERIFY(Bring(h, Hover));
        const QByteArray level = h.payloads(0x42).last();
        // In Hover, bytes 0 and 1 of 0x42 stay within ±2, read as signed bytes.
        QVERIFY(qAbs(qint8(level.at(0))) <= 2 && qAbs(qint8(level.at(1))) <= 2);
        QVERIFY(qAbs(qint8(h.payloads(0x46).last().at(2))) <= 3); // throttle stick at mid

        const FlightModel &m = h.sim.model();
        QCOMPARE(h.answer(0xC4, ClickTarget(80, 0), 0xC4), Bytes({0}));
        QVERIFY(h.runUntil([&] { return m.groundSpeed() > 4; }, 20));
        h.run(0.2);
        QByteArray pos = h.payloads(0x42).last();
        // Once moving north above 4, byte 1 turns negative and byte 0 stays near zero.
        QVERIFY2(qint8(pos.at(1)) < 0, "nose down to fly forward");
        QVERIFY(qAbs(qint8(pos.at(0))) <= 2);
        // Byte 2 carries the heading halved, so north can read 0 or 1 or wrap to 179 (358°), while
        // east reads about 45.
        const int yawNorth = quint8(pos.at(2));
        QVERIFY(yawNorth <= 1 || yawNorth >= 179);
        // Bytes 3 and 4 follow the motion: byte 3 above 40 while flying north, and byte 4 above 40
        // on the eastward leg.
        QVERIFY(qint8(pos.at(3)) > 40 && qAbs(qint8(pos.at(4))) <= 1);
        QVERIFY(I16(h.payloads(0x44).last(), 11) > 400); // gps_v_h
        // Six motor bytes are non-zero and the last two are zero.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(quint8(h.payloads(0x47).last().at(i)) > 0, i < 6);

        // The new target keeps the current north offset and sets 80 m east, so the aircraft turns
        // onto a due-east leg. The wait then requires velE() above 4 with |velN()| below 0.2.
        QCOMPARE(h.answer(0xC4, ClickTarget((m.lat() - kHomeLat) / kMetreLat, 80), 0xC4), Bytes({0}));
        QVERIFY(h.runUntil([&] { return m.velE() > 4 && std::fabs(m.velN()) < 0.2; }, 30));
        h.run(1.5);
        pos = h.payloads(0x42).last();
        QVERIFY2(qAbs(quint8(pos.at(2)) - 45) <= 3,
                 qPrintable(QString::number(quint8(pos.at(2))))); // heading 90, halved
        QVERIFY(qint8(pos.at(4)) > 40);
        QVERIFY(qint8(pos.at(1)) < 0);
        QVERIFY(h.runUntil([&] { return m.subState() == 1; }, 60));
        // On arrival the status reads (4,1), the same end as the click-to-fly row in
        // commandReplies.
        QCOMPARE(ModeOf(m.flightStatus()), qMakePair(4, 1));
    }

    void landWhereItIs()
    {
        SimHarness h(Options());
        QVERIFY(Bring(h, Away));
        // The position is taken before the land command, so the 0.5 m check below proves the
        // landing stays where the command was given.
        const double lat = h.sim.model().lat(), lon = h.sim.model().lon();
        h.clear();
        QCOMPARE(h.answer(0xC3, Bytes({2, 0}), 0xC3), Bytes({2, 0}));
        QVERIFY(h.runUntil([&] { return !h.sim.model().airborne(); }, 60));
        h.run(0.3);
        // Landing passes through (8,0), (8,1) and (8,2) to (9,7), and the motor bytes end at zero.
        QVERIFY(InOrder(Modes(h), {{8, 0}, {8, 1}, {8, 2}, {9, 7}}));
        QVERIFY(MetresFrom(h.sim.model(), lat, lon) < 0.5);
        QCOMPARE(h.payloads(0x47).last(), QByteArray(8, 0));
    }

    void routeTaskCommands()
    {
        SimHarness h(Options());
        QVERIFY(Bring(h, Hover));
        // The route runs at speed 2, so the groundSpeed() > 1.5 wait shows the route is under way
        // before it is paused.
        UploadRoute(h, ThreeWaypoints(2, 0));
        const FlightModel &m = h.sim.model();
        QCOMPARE(h.answer(0xC3, Bytes({3, 0}), 0xC3), Bytes({3, 0}));
        QVERIFY(h.runUntil([&] { return m.groundSpeed() > 1.5; }, 30));

        QCOMPARE(h.answer(0xC3, Bytes({4, 0}), 0xC3), Bytes({4, 0})); // pause: hover on the spot
        // Pause answers {4,0} and switches to (9,1). Four seconds later the aircraft is within 1.5
        // m and slower than 0.2, and a second pause is refused with {4,2}.
        QCOMPARE(ModeOf(m.flightStatus()), qMakePair(9, 1));
        const double lat = m.lat(), lon = m.lon();
        h.run(4);
        QVERIFY(MetresFrom(m, lat, lon) < 1.5);
        QVERIFY(m.groundSpeed() < 0.2);
        QCOMPARE(h.answer(0xC3, Bytes({4, 0}), 0xC3), Bytes({4, 2}));

        QCOMPARE(h.answer(0xC3, Bytes({5, 0}), 0xC3), Bytes({5, 0})); // continue to waypoint 1
        // Continue resumes with (5,1), heading for waypoint 1.
        QCOMPARE(ModeOf(m.flightStatus()), qMakePair(5, 1));
        // With no pick, jump moves to the next waypoint, 2. After a one-byte 0x81 query for an
        // index, jump goes to that index instead (1, then 3). Past waypoint 3 it is refused with
        // status 2.
        QCOMPARE(h.answer(0xC3, Bytes({6, 0}), 0xC3), Bytes({6, 0})); // jump: on to the next
        QCOMPARE(m.destination(), 2);
        QCOMPARE(h.ask(0x81, Bytes({1}), 0x81).size(), 1); // the operator picks waypoint 1
        QCOMPARE(h.answer(0xC3, Bytes({6, 0}), 0xC3), Bytes({6, 0}));
        QCOMPARE(m.destination(), 1);
        QCOMPARE(h.ask(0x81, Bytes({3}), 0x81).size(), 1);
        QCOMPARE(h.answer(0xC3, Bytes({6, 0}), 0xC3), Bytes({6, 0}));
        QCOMPARE(m.destination(), 3);
        QCOMPARE(h.answer(0xC3, Bytes({6, 0}), 0xC3), Bytes({6, 2})); // nothing after the last one

        QCOMPARE(h.answer(0xC3, Bytes({7, 0}), 0xC3), Bytes({7, 0})); // cancel
        // After cancel there is no route task, so continue, jump and cancel get the same statuses
        // 2, 3 and 2 as the Hover rows in commandReplies.
        QCOMPARE(ModeOf(m.flightStatus()), qMakePair(9, 1));
        QCOMPARE(h.answer(0xC3, Bytes({5, 0}), 0xC3), Bytes({5, 2}));
        QCOMPARE(h.answer(0xC3, Bytes({6, 0}), 0xC3), Bytes({6, 3}));
        QCOMPARE(h.answer(0xC3, Bytes({7, 0}), 0xC3), Bytes({7, 2}));
    }

    void lostLink_data()
    {
        QTest::addColumn<double>("failsafe");
        QTest::addColumn<int>("modeAfter");
        // A failsafe of 5.0 ends in mode 6. With 0.0 the aircraft stays in mode 4.
        QTest::newRow("failsafe returns home") << 5.0 << 6;
        QTest::newRow("failsafe off") << 0.0 << 4;
    }
    void lostLink()
    {
        QFETCH(double, failsafe);
        QFETCH(int, modeAfter);
        SimAircraftOptions o = Options();
        o.failsafe = failsafe;
        SimHarness h(o);
        QVERIFY(Bring(h, Away));
        const auto warning = [&h] { return quint8(h.payloads(0x43).last().at(0)); };
        // The second argument to run() is true for the whole outage. Bit 0x04 of byte 0 of 0x43 is
        // still clear after 1.5 s and set by 2.5 s, while the mode is still 4.
        h.run(1.5, true);
        QCOMPARE(warning() & 0x04, 0);
        h.run(1.0, true);
        QCOMPARE(warning() & 0x04, 0x04);
        QCOMPARE(h.sim.model().mode(), 4);
        // Checked at 5.5 s into the outage, after the 5.0 failsafe has had time to act.
        h.run(3.0, true);
        QCOMPARE(h.sim.model().mode(), modeAfter);
        // One 0xC1 {0xFF} clears the warning within 0.2 s.
        h.send(0xC1, Bytes({0xFF}));
        h.run(0.2);
        QCOMPARE(warning() & 0x04, 0);
    }

    void dropShares()
    {
        SimAircraftOptions o = Options();
        o.dropTelemetry = 0.5;
        SimHarness h(o);
        h.connectStation();
        // Ten seconds at 10 Hz sends 100 of 0x41. At a 0.5 drop about 50 survive, and 31 to 69 are
        // accepted.
        h.run(10);
        const int kept = h.payloads(0x41).size();
        QVERIFY2(kept > 30 && kept < 70, qPrintable(QString::number(kept)));
        // Replies are not dropped: 1 connect reply + 2 per second × 10 s = 21.
        QCOMPARE(h.payloads(0xC1).size(), 21); // replies untouched

        o = Options();
        o.dropReplies = 1;
        SimHarness mute(o);
        mute.connectStation();
        mute.run(1);
        // With every reply dropped the connect is still accepted, since 0x41 flows at 10 per
        // second.
        QVERIFY(mute.payloads(0xC1).isEmpty());
        QCOMPARE(mute.payloads(0x41).size(), 10); // accepted all the same: telemetry flows

        o = Options();
        o.dropUplink = 1;
        SimHarness deaf(o);
        deaf.connectStation();
        // With every uplink message dropped the connect is never heard, so nothing at all is sent.
        deaf.run(1);
        QVERIFY(deaf.frames.isEmpty());
    }

    void seededFaultsRepeat()
    {
        const auto transcript = [](quint32 seed) {
            SimAircraftOptions o = Options();
            o.seed = seed;
            o.corrupt = 0.01;
            o.dropTelemetry = 0.2;
            SimHarness h(o);
            QByteArray raw;
            // The lambda captures `raw` by reference. The connection goes away with h.sim at the
            // end of this lambda, so the reference never outlives `raw`.
            QObject::connect(&h.sim, &SimAircraft::transmit, [&raw](const QByteArray &b) { raw += b; });
            h.connectStation();
            h.run(5);
            return qMakePair(raw, h.payloads(0x41).size());
        };
        // Two runs with seed 42 must give byte-identical output, and seed 43 must differ. Worked
        // numbers: 1 - 0.99^28 ≈ 0.245 of frames are damaged, so 50 × 0.8 × 0.755 ≈ 30 arrive
        // whole, inside the 21 to 44 accepted.
        const auto a = transcript(42), b = transcript(42), c = transcript(43);
        QCOMPARE(a.first, b.first);
        QVERIFY(a.first != c.first);
        // About one 28-byte frame in four is damaged by 1 % of bad bytes; a
        // fifth is dropped: of the 50 sent, some but not all arrive whole.
        QVERIFY2(a.second > 20 && a.second < 45, qPrintable(QString::number(a.second)));
    }

    void silence()
    {
        SimAircraftOptions o = Options();
        o.silenceAt = 1.0;
        o.silenceFor = 2.0;
        SimHarness h(o);
        h.connectStation();
        // Frames flow before silenceAt (1.0 s). Over the next second, which passes 1.0 s, the
        // take-off request gets no answer.
        h.run(0.9);
        QVERIFY(!h.frames.isEmpty());
        h.clear();
        h.run(1.0);
        QVERIFY(h.ask(0xC3, Bytes({0, 0}), 0xC3).isEmpty());
        // By about 2.9 s still nothing, and the aircraft stays grounded because the request was
        // lost, not queued.
        h.run(1.0);
        QVERIFY2(h.frames.isEmpty(), "silent both ways for two seconds");
        QVERIFY(!h.sim.model().airborne()); // the take-off was never heard
        // About 3.4 s is past the end at 1.0 + 2.0 s, so telemetry resumes and take-off is
        // answered again.
        h.run(0.5);
        QVERIFY(!h.payloads(0x41).isEmpty());
        QCOMPARE(h.answer(0xC3, Bytes({0, 0}), 0xC3), Bytes({0, 0}));
    }

    void uplinkDecoder_data()
    {
        const QByteArray a = framecodec::buildFrame(0xC3, 2, Bytes({4, 0}));
        const QByteArray b = framecodec::buildFrame(0xC1, 1, Bytes({0xFF}));
        const QByteArray withHeader = framecodec::buildFrame(0x81, 3, Bytes({0xEB, 0x90, 3}));
        // Flips one bit inside `a`, so its trailer no longer matches and the decoder must drop it
        // yet still find `b` right after.
        QByteArray damaged = a;
        damaged[9] = char(damaged.at(9) ^ 0x10);
        QTest::addColumn<QByteArray>("stream");
        // Expected frames exclude their 2-byte trailer, hence chopped(2).
        QTest::addColumn<QList<QByteArray>>("frames"); // without their trailers
        QTest::newRow("two frames") << a + b << QList<QByteArray>{a.chopped(2), b.chopped(2)};
        // Stray bytes, including a lone header pair, come before `a`. The decoder must resync onto
        // `a`.
        QTest::newRow("garbage first") << Bytes({1, 0xEB, 0x90, 0xEB}) + a << QList<QByteArray>{a.chopped(2)};
        QTest::newRow("damaged, then good") << damaged + b << QList<QByteArray>{b.chopped(2)};
        QTest::newRow("EB 90 in a payload")
            << withHeader + b << QList<QByteArray>{withHeader.chopped(2), b.chopped(2)};
        QTest::newRow("missing trailer") << a.chopped(2) + b << QList<QByteArray>{b.chopped(2)};
        // A bogus header announcing 255 bytes must not swallow the real frame `a` behind it.
        QTest::newRow("false header claiming 255 bytes")
            << Bytes({0xEB, 0x90, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xFF}) + a << QList<QByteArray>{a.chopped(2)};
        // A trailing partial frame stays inside the decoder and is not returned.
        QTest::newRow("incomplete") << a + b.left(5) << QList<QByteArray>{a.chopped(2)};
    }
    void uplinkDecoder()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, frames);
        // A fresh decoder is fed each stream whole, in 7-byte slices and byte by byte. All three
        // must give the same frames, so splitting the input can never move a frame boundary. A
        // piece of 0 means one step the size of the stream.
        for (int piece : {0, 7, 1}) { // whole, 7-byte pieces, byte by byte
            SimUplinkDecoder decoder;
            QList<QByteArray> got;
            const int step = piece ? piece : stream.size();
            for (int i = 0; i < stream.size(); i += step)
                got += decoder.push(stream.mid(i, step));
            QCOMPARE(got, frames);
        }
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        // Exactly one of --pty or --device is required: neither and both are errors.
        QTest::newRow("pty") << QStringList{"--pty"} << true;
        QTest::newRow("device") << QStringList{"--device", "/dev/pts/9"} << true;
        QTest::newRow("neither") << QStringList{} << false;
        QTest::newRow("both") << QStringList{"--pty", "--device", "/dev/pts/9"} << false;
        QTest::newRow("every option") << QStringList{"--pty",
                                                     "--rate",
                                                     "20",
                                                     "--lat",
                                                     "-33.9",
                                                     "--lon",
                                                     "18.4",
                                                     "--seed",
                                                     "7",
                                                     "--gps-delay",
                                                     "1",
                                                     "--link-timeout",
                                                     "1.5",
                                                     "--failsafe",
                                                     "0",
                                                     "--drop",
                                                     "0.1",
                                                     "--drop-replies",
                                                     "0.2",
                                                     "--corrupt",
                                                     "0.001",
                                                     "--silence-at",
                                                     "4",
                                                     "--silence-for",
                                                     "6",
                                                     "--refuse-connect",
                                                     "--wp-error",
                                                     "3",
                                                     "--wp-error-count",
                                                     "2"}
                                      << true;
        // A rate of 0, a share above 1, a non-number, a flag without its value and an unknown flag
        // are each rejected.
        QTest::newRow("rate zero") << QStringList{"--pty", "--rate", "0"} << false;
        QTest::newRow("share above one") << QStringList{"--pty", "--drop", "1.5"} << false;
        QTest::newRow("not a number") << QStringList{"--pty", "--lat", "north"} << false;
        QTest::newRow("missing value") << QStringList{"--pty", "--seed"} << false;
        QTest::newRow("unknown") << QStringList{"--pty", "--wind", "3"} << false;
    }
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        SimAircraftOptions o;
        QString error;
        bool help = false;
        // The program name is prepended as argv[0]. The error string must be empty exactly when
        // parsing succeeds, and no row asks for help.
        QCOMPARE(o.parse(QStringList{"ferra-sim"} + args, &error, &help), ok);
        QCOMPARE(error.isEmpty(), ok);
        QVERIFY(!help);
        if (QTest::currentDataTag() == QLatin1String("every option")) {
            QCOMPARE(o.rate, 20.0);
            QCOMPARE(o.lat, -33.9);
            QVERIFY(o.seedGiven && o.seed == 7);
            QCOMPARE(o.dropTelemetry, 0.1);
            // --drop sets both dropTelemetry and dropUplink to 0.1, and the later --drop-replies
            // overrides only the reply share.
            QCOMPARE(o.dropUplink, 0.1);
            QCOMPARE(o.dropReplies, 0.2); // the later, narrower option wins
            QVERIFY(o.refuseConnect);
            QCOMPARE(o.wpError, 3);
            QCOMPARE(o.wpErrorCount, 2);
            QCOMPARE(o.silenceFor, 6.0);
        }
    }
};

// Builds a main() that needs no GUI. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestSimAircraft)
#include "tst_simaircraft.moc"
