/*
 * Drives a SimAircraft in-process for tests. The constructor hooks its transmit signal, decodes
 * the bytes into frames and appends them to `frames`. The send, ask and run helpers push frames in
 * and step simulated time by hand. The free helpers at the end build payload bytes and split
 * status words.
 */
#include "tests/sim/simharness.h"

#include "sim/aircraft/simbytewriter.h"

#include <QtEndian>

SimHarness::SimHarness(const SimAircraftOptions &options) : sim(options)
{
    // The same `pending` state is passed on every transmit, so it persists between calls. The
    // returned list is walked from its end, so frames are appended in reverse of extractFrames'
    // order. Byte 6 is taken as the id, and the payload is everything between the first 8 bytes
    // and the last 2.
    QObject::connect(&sim, &SimAircraft::transmit, [this](const QByteArray &bytes) {
        const QList<QByteArray> got = framecodec::extractFrames(pending, bytes);
        for (int i = got.size() - 1; i >= 0; --i) {
            const QByteArray &f = got.at(i);
            frames.append({quint8(f.at(6)), f.mid(8, f.size() - 10), f});
        }
    });
}

void SimHarness::send(quint8 id, const QByteArray &payload)
{
    sim.receive(framecodec::buildFrame(id, quint8(payload.size()), payload));
}

QList<QByteArray> SimHarness::ask(quint8 id, const QByteArray &payload, quint8 replyId)
{
    // Only frames appended while this send runs are examined. Older replies are ignored, and so
    // are replies produced later during run.
    const int before = frames.size();
    send(id, payload);
    QList<QByteArray> replies;
    for (int i = before; i < frames.size(); ++i) {
        if (frames.at(i).id == replyId)
            replies.append(frames.at(i).payload);
    }
    return replies;
}

QByteArray SimHarness::answer(quint8 id, const QByteArray &payload, quint8 replyId)
{
    const QList<QByteArray> replies = ask(id, payload, replyId);
    // Returns the text "no single reply" when none or several replies matched, so a comparison
    // with an expected payload fails visibly.
    return replies.size() == 1 ? replies.first() : QByteArray("no single reply");
}

void SimHarness::connectStation()
{
    send(0xC1, Bytes({0xFF, 26, 12, 12, 13, 40, 0}));
}

void SimHarness::run(double wallSeconds, bool quiet)
{
    runUntil([] { return false; }, wallSeconds, quiet);
}

bool SimHarness::runUntil(const std::function<bool()> &done, double limit, bool quiet)
{
    // Steps are 100 ms each. For example, a limit of 1.25 gives 1250 ms, so steps run at ms 0
    // through 1200: 13 steps and 1300 ms of simulated time. A limit of zero or less runs no step
    // and returns false without calling done.
    for (qint64 ms = 0; ms < qint64(limit * 1000); ms += 100) {
        sim.advance(100);
        sinceHeartbeatMs += 100;
        // The counter is a member and keeps growing while quiet or not streaming, so the next
        // eligible step sends a heartbeat at once.
        if (sinceHeartbeatMs >= 500 && sim.streaming() && !quiet) {
            sinceHeartbeatMs = 0;
            send(0xC1, Bytes({0xFF}));
        }
        if (done())
            return true;
    }
    return false;
}

QList<QByteArray> SimHarness::payloads(quint8 id) const
{
    QList<QByteArray> out;
    for (const Frame &f : frames) {
        if (f.id == id)
            out.append(f.payload);
    }
    return out;
}

QList<quint16> SimHarness::statuses() const
{
    QList<quint16> out;
    for (const QByteArray &p : payloads(0x43)) {
        // Reads a little-endian word at payload offset 4. Consecutive runs fold, so 1, 1, 2, 1
        // becomes 1, 2, 1.
        const quint16 s = qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(p.constData()) + 4);
        if (out.isEmpty() || out.last() != s)
            out.append(s);
    }
    return out;
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

QByteArray WaypointRecord(int number, double lat, double lon, double height, double speed, int delay,
                          int next)
{
    // Lon comes before lat, and both are multiplied by 1e7; for example, lat 32.05 gives
    // 320500000. Height and speed are multiplied by 10, so a height of 2.5 gives 25.
    return SimByteWriter()
        .u8(number)
        .u8(16)
        .i32(lon * 1e7)
        .i32(lat * 1e7)
        .i16(height * 10)
        .u8(speed * 10)
        .u8(0)
        .u16(delay)
        .u8(0)
        .u16(0)
        .u16(0)
        .u8(0)
        .u8(next)
        .result();
}

QPair<int, int> ModeOf(quint16 status)
{
    // For example, 0x0305 gives (5, 3) using the whole high byte, while 0x1234 gives (4, 2) using
    // only its low nibble.
    const int mode = status & 0x0F;
    return {mode, mode == 5 ? (status >> 8) & 0xFF : (status >> 8) & 0x0F};
}
