#include "link/framecodec.h"

namespace framecodec {

namespace {

// CRC-16/MODBUS (reflected 0xA001, initial 0xFFFF) by nibbles: small enough to
// sit in cache, and the form the flight controller itself uses.
constexpr quint16 kNibbleTable[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
                                      0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};

bool IsGoodFrame(const char *data, int size)
{
    // Anything shorter cannot hold header, filler, id, length and CRC; such a
    // candidate is dropped even if its bytes happen to check out.
    return size >= kDownlinkOverhead && Crc16Modbus(data, size) == 0;
}

bool HasHeaderAt(const QByteArray &bytes, int pos)
{
    return pos + 1 < bytes.size() && bytes.at(pos) == kHeader[0] && bytes.at(pos + 1) == kHeader[1];
}

} // namespace

quint16 Crc16Modbus(const char *data, int size)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < size; ++i) {
        const quint8 byte = quint8(data[i]);
        crc = (crc >> 4) ^ kNibbleTable[(byte ^ crc) & 0xF];
        crc = (crc >> 4) ^ kNibbleTable[((byte >> 4) ^ crc) & 0xF];
    }
    return crc;
}

quint16 Crc16Modbus(const QByteArray &bytes)
{
    return Crc16Modbus(bytes.constData(), bytes.size());
}

QByteArray buildFrame(quint8 id, quint8 length, const QByteArray &payload)
{
    QByteArray frame;
    frame.reserve(12 + payload.size());
    frame.append(kHeader, 2);
    frame.append("\xFF\xFF\xFF\xFF", 4);
    frame.append(char(id));
    frame.append(char(length));
    frame.append(payload);
    const quint16 crc = Crc16Modbus(frame);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    frame.append("\x51\x5A", 2);
    return frame;
}

QByteArray buildDownlinkFrame(quint8 id, const QByteArray &payload)
{
    QByteArray frame = buildFrame(id, quint8(payload.size()), payload);
    frame.chop(2); // the aircraft sends no trailer
    return frame;
}

QList<QByteArray> extractFrames(QByteArray &pending, const QByteArray &newBytes)
{
    pending.append(newBytes);
    QList<QByteArray> frames;
    if (!pending.contains(kHeader))
        return frames; // no header yet: everything stays pending

    // The carry-over is the failed tail of the stream: a frame still arriving.
    // Failed pieces right before it stay with it (as long as they could belong
    // to one frame), so a frame whose payload holds EB 90 and that is split
    // across chunks is still whole on the next pass. A tail longer than the
    // longest possible frame can never complete and is dropped, so a stream of
    // garbage after a header cannot grow the carry-over without bound.
    int carryStart = -1;
    bool extendingCarry = true;
    int end = pending.size(); // pending[0, end) is still to be looked at
    while (end > 0) {
        int start = pending.lastIndexOf(kHeader, end - 2);
        if (start < 0)
            start = 0; // leading bytes without a header
        const char *data = pending.constData();
        if (IsGoodFrame(data + start, end - start)) {
            frames.append(pending.mid(start, end - start));
            extendingCarry = false;
        } else {
            // Retry the failed piece joined to the pieces before it, in case
            // the payload itself contained EB 90.
            int joined = start;
            bool recovered = false;
            while (joined > 0 && !recovered) {
                joined = pending.lastIndexOf(kHeader, joined - 1);
                if (joined < 0 || end - joined > kMaxDownlinkFrame)
                    break;
                recovered = IsGoodFrame(data + joined, end - joined);
            }
            if (recovered) {
                frames.append(pending.mid(joined, end - joined));
                start = joined;
                extendingCarry = false;
            } else if (extendingCarry && pending.size() - start <= kMaxDownlinkFrame &&
                       HasHeaderAt(pending, start)) {
                carryStart = start;
            } else {
                extendingCarry = false;
            }
        }
        end = start;
    }
    const QByteArray carryOver = carryStart >= 0 ? pending.mid(carryStart) : QByteArray();
    pending = carryOver;
    return frames;
}

} // namespace framecodec
