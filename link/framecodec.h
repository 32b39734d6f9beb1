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

// One decoding pass. `newBytes` are appended to `pending` (the carry-over of
// earlier passes); every good frame found is returned, newest first, and
// `pending` keeps only an incomplete frame at the end of the stream (at most
// the longest possible frame).
//
// Frame boundaries come from header occurrences and the CRC alone; the length
// byte is not trusted for framing. It is consulted only to hold back the last
// candidate while it is shorter than it announces and more bytes are still
// arriving (a pass with no new bytes releases it), and to confirm a recovered
// frame: a payload that happens to contain EB 90 splits its frame into pieces,
// and a piece that fails is retried joined to the pieces before it (nearest
// first, up to the longest possible frame) before it is given up. Candidates
// shorter than 10 bytes, and bytes before the first header, are dropped.
QList<QByteArray> extractFrames(QByteArray &pending, const QByteArray &newBytes);

} // namespace framecodec
