#pragma once

#include <QByteArray>
#include <QList>

// The serial wire format, as plain functions: no timers, no threads.
//
//   uplink:   EB 90 | FF FF FF FF | id | N | payload (N) | CRC lo, hi | 51 5A
//   downlink: EB 90 | 4 bytes     | id | N | payload (N) | CRC lo, hi
//
// The CRC is CRC-16/MODBUS over every byte before it; a received frame is good
// when the CRC over all of its bytes, its own CRC included, is 0.
namespace framecodec {

constexpr char kHeader[] = "\xEB\x90";
constexpr int kDownlinkOverhead = 10; // header, filler, id, length, CRC
constexpr int kMaxDownlinkFrame = kDownlinkOverhead + 255;

quint16 Crc16Modbus(const char *data, int size);
quint16 Crc16Modbus(const QByteArray &bytes);

// The uplink frame; `length` is written unchanged (callers pass the payload size).
QByteArray buildFrame(quint8 id, quint8 length, const QByteArray &payload);

// A downlink frame as the aircraft sends it (filler FF FF FF FF, no trailer).
// Used by the simulated aircraft and by tests.
QByteArray buildDownlinkFrame(quint8 id, const QByteArray &payload);

// What the decoder has given up, added up over its passes, so a noisy radio
// can be told from a quiet one.
struct DropCounts
{
    quint64 headerlessBytes = 0;  // bytes with no header in front of them
    quint64 failedCandidates = 0; // pieces from a header on that never checked out
};

// The decoder's state between passes.
struct DecoderState
{
    QByteArray pending; // carry-over: an incomplete frame at the end of the stream
    int held = 0;       // length of a checked-out candidate at the front of `pending`
                        // that waits for the rest its length byte announces (0: none)
    DropCounts drops;
};

// One decoding pass. `newBytes` are appended to the carry-over of earlier
// passes; every good frame found is returned, newest first, and the carry-over
// keeps only an incomplete frame at the end of the stream (at most the longest
// possible frame).
//
// Frame boundaries come from header occurrences and the CRC alone; the length
// byte is not trusted for framing. It is consulted in two places:
// - A payload that happens to contain EB 90 splits its frame into pieces; a
//   piece that fails is retried joined to the pieces before it whose length
//   byte ends the frame exactly there (nearest first).
// - The last candidate, when it checks out but is shorter than it announces, is
//   most likely the front of a frame whose rest is still on the wire (its CRC
//   matching by chance). It waits, but only while the following bytes can still
//   complete it: it is released as the frame it is once a pass brings nothing
//   new, once the announced length has arrived without checking out, or once
//   the bytes after it are settled otherwise (a newer frame, or a failed piece).
// Candidates shorter than 10 bytes, and bytes before the first header, are
// dropped and counted in `state.drops`.
//
// Each pass costs time linear in the carry-over plus the new bytes, whatever
// they hold.
QList<QByteArray> extractFrames(DecoderState &state, const QByteArray &newBytes);

} // namespace framecodec
