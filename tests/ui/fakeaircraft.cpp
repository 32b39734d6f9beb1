/*
 * Plays the aircraft end of a pseudo-terminal link for UI tests. Each time bytes arrive, onBytes
 * cuts every complete uplink frame out of the accumulated receive buffer, starting where the
 * previous pass stopped. It records each frame in seen with the milliseconds since construction
 * and hands it to answer. answer writes downlink replies through send, choosing what to say from
 * the Behaviour fixed at construction, so the station gets replies in the order its frames
 * arrived.
 */
#include "fakeaircraft.h"

namespace {
constexpr quint8 kConnectId = 0xC1;
constexpr quint8 kCommandId = 0xC3;
constexpr quint8 kClickFlyId = 0xC4;
constexpr quint8 kReturnHeightId = 0x12;
constexpr int kUplinkOverhead = 12; // header, filler, id, length, CRC, trailer
} // namespace

FakeAircraft::FakeAircraft(Behaviour behaviour, QObject *parent) : QObject(parent), behaviour(behaviour)
{
    clock.start();
    connect(&pty, &PtyPair::bytesReceived, this, &FakeAircraft::onBytes);
}

void FakeAircraft::send(quint8 id, const QByteArray &payload)
{
    pty.write(framecodec::buildDownlinkFrame(id, payload));
}

QList<FakeAircraft::Uplink> FakeAircraft::framesWithId(quint8 id) const
{
    QList<Uplink> result;
    for (const Uplink &f : seen) {
        if (f.id == id)
            result.append(f);
    }
    return result;
}

// Counts only connect frames with a 7-byte payload; a connect frame with an empty payload, like
// the goodbye in tst_mainwindow, is left out.
int FakeAircraft::connectRequests() const
{
    int count = 0;
    for (const Uplink &f : seen)
        count += f.id == kConnectId && f.payload.size() == 7;
    return count;
}

void FakeAircraft::onBytes()
{
    const QByteArray all = pty.received();
    // The fixed overhead must be present before the length byte at offset 7 can be read; the id
    // sits at offset 6 and the payload starts at 8. E.g. length 7 makes a 19-byte frame, and with
    // only 15 bytes left the loop stops until more arrive.
    while (all.size() - consumed >= kUplinkOverhead) {
        const int length = quint8(all.at(consumed + 7));
        const int size = kUplinkOverhead + length;
        if (all.size() - consumed < size)
            break;
        Uplink frame{quint8(all.at(consumed + 6)), all.mid(consumed + 8, length), all.mid(consumed, size),
                     clock.elapsed()};
        consumed += size;
        seen.append(frame);
        answer(frame);
    }
}

void FakeAircraft::answer(const Uplink &frame)
{
    if (behaviour == Silent)
        return;
    // Silent never answers. Refusing answers only a connect, with status 1, and Answering answers
    // it with 0. Only Answering replies to commands, click-to-fly and return-height requests.
    if (frame.id == kConnectId && !frame.payload.isEmpty()) {
        send(kConnectId, QByteArray(1, behaviour == Refusing ? char(1) : char(0)));
        return;
    }
    if (behaviour != Answering)
        return;
    // A command reply echoes the first payload byte followed by 0; an empty-payload return-height
    // request gets returnHeight as one byte.
    if (frame.id == kClickFlyId)
        send(kClickFlyId, QByteArray(1, char(0)));
    else if (frame.id == kCommandId && !frame.payload.isEmpty())
        send(kCommandId, QByteArray{frame.payload.at(0), char(0)});
    else if (frame.id == kReturnHeightId && frame.payload.isEmpty())
        send(kReturnHeightId, QByteArray(1, char(returnHeight)));
}
