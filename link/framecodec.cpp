#include "link/framecodec.h"

#include <cstring>
#include <vector>

namespace framecodec {

namespace {

// CRC-16/MODBUS (reflected 0xA001, initial 0xFFFF) by nibbles: small enough to
// sit in cache, and the form the flight controller itself uses.
constexpr quint16 kNibbleTable[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
                                      0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};

bool HasHeaderAt(const char *data, int size, int pos)
{
    return pos >= 0 && pos + 1 < size && data[pos] == kHeader[0] && data[pos + 1] == kHeader[1];
}

bool IsGoodFrame(const char *data, int size)
{
    // Anything shorter cannot hold header, filler, id, length and CRC; such a
    // candidate is dropped even if its bytes happen to check out. Bytes without
    // a header in front are never a frame.
    return size >= kDownlinkOverhead && HasHeaderAt(data, size, 0) && Crc16Modbus(data, size) == 0;
}

// The size a frame announces through its length byte.
int DeclaredSize(const char *frame)
{
    return kDownlinkOverhead + quint8(frame[7]);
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
    const char *data = pending.constData();
    const int size = pending.size();

    // Where the headers are, found in one sweep: candidates run from one
    // header to the next, and joins walk back over the same positions.
    std::vector<int> headers;
    for (const char *p = data;
         (p = static_cast<const char *>(memchr(p, kHeader[0], size_t(data + size - p)))); ++p) {
        if (p + 1 < data + size && p[1] == kHeader[1])
            headers.push_back(int(p - data));
    }
    if (headers.empty()) {
        // Everything stays pending until a header arrives. Only bytes from a
        // header on can ever be part of a frame, so a long run without one is
        // cut to its newest bytes instead of growing without bound.
        if (size > kMaxDownlinkFrame)
            pending = pending.right(kMaxDownlinkFrame);
        return frames;
    }

    // The carry-over is the failed tail of the stream: a frame still arriving.
    // Failed pieces right before it stay with it (as long as they could belong
    // to one frame), so a frame whose payload holds EB 90 and that is split
    // across chunks is still whole on the next pass. A tail longer than the
    // longest possible frame can never complete and is dropped, so a stream of
    // garbage after a header cannot grow the carry-over without bound.
    // Bytes before the first header are dropped.
    int carryStart = -1;
    bool extendingCarry = true;
    int end = size; // data[0, end) is still to be looked at
    for (int i = int(headers.size()) - 1; i >= 0; --i) {
        const int start = headers[size_t(i)];

        // At the end of the stream, a candidate that checks out but is shorter
        // than its length byte says is most likely the front of a frame whose
        // rest is still on the wire, whose CRC matched by chance (every chunk
        // boundary gives a frame's front a 1 in 65536 chance). It waits while
        // bytes keep coming; once a newer header follows it, or a pass brings
        // nothing new, it is judged by its CRC alone like every other candidate.
        const bool stillArriving = end == size && !newBytes.isEmpty();
        if (IsGoodFrame(data + start, end - start) &&
            !(stillArriving && end - start < DeclaredSize(data + start))) {
            frames.append(pending.mid(start, end - start));
            extendingCarry = false;
            end = start;
            continue;
        }

        // Retry the failed piece joined to the pieces before it, in case the
        // payload itself contained EB 90. A joined candidate must also match
        // its own length byte: this keeps a good frame before the piece from
        // being swallowed, and spares the CRC for most of the joins tried.
        int recovered = -1;
        for (int j = i - 1; j >= 0 && end - headers[size_t(j)] <= kMaxDownlinkFrame; --j) {
            const int joined = headers[size_t(j)];
            if (end - joined >= kDownlinkOverhead && end - joined == DeclaredSize(data + joined) &&
                IsGoodFrame(data + joined, end - joined)) {
                recovered = j;
                break;
            }
        }
        if (recovered >= 0) {
            const int joined = headers[size_t(recovered)];
            frames.append(pending.mid(joined, end - joined));
            extendingCarry = false;
            end = joined;
            i = recovered;
            continue;
        }
        if (extendingCarry && size - start <= kMaxDownlinkFrame)
            carryStart = start;
        else
            extendingCarry = false;
        end = start;
    }
    pending = carryStart >= 0 ? pending.mid(carryStart) : QByteArray();
    return frames;
}

} // namespace framecodec
