#include "link/framecodec.h"

#include <algorithm>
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

namespace {

// The CRC register is linear over GF(2), so the CRC of any stretch of a buffer
// follows from the register values after each of its prefixes:
//     crc(x, y) = prefix[y] ^ Z(y - x, prefix[x] ^ 0xFFFF)
// where Z(n, v) is what n zero bytes make of the register value v. Z(n, .) is
// linear too and is kept as four nibble tables for every n up to the longest
// frame, so every candidate and every join is checked in constant time.
class ZeroShift
{
public:
    ZeroShift()
    {
        for (int k = 0; k < 4; ++k) {
            for (int v = 0; v < 16; ++v)
                table[0][k][v] = quint16(v << (4 * k));
        }
        for (int n = 1; n <= kMaxDownlinkFrame; ++n) {
            for (int k = 0; k < 4; ++k) {
                for (int v = 0; v < 16; ++v) {
                    quint16 crc = table[n - 1][k][v];
                    crc = (crc >> 4) ^ kNibbleTable[crc & 0xF];
                    crc = (crc >> 4) ^ kNibbleTable[crc & 0xF];
                    table[n][k][v] = crc;
                }
            }
        }
    }
    quint16 apply(int n, quint16 v) const
    {
        const auto &t = table[n];
        return t[0][v & 0xF] ^ t[1][(v >> 4) & 0xF] ^ t[2][(v >> 8) & 0xF] ^ t[3][v >> 12];
    }

private:
    quint16 table[kMaxDownlinkFrame + 1][4][16];
};

const ZeroShift &Zeros()
{
    static const ZeroShift zeros;
    return zeros;
}

// What a decoding of the buffer from some position on came to.
struct Outcome
{
    QList<QByteArray> frames; // newest first
    int carryStart = -1;      // where the carry-over begins (-1: nothing carried)
    int held = 0;             // a checked-out candidate at carryStart waits (its length)
    int oldestFrame = -1;     // start of the oldest frame found (-1: none)
    DropCounts drops;
};

// One decoding pass over a buffer: header positions, prefix CRCs and, for every
// position, the headers whose length byte makes a frame end there.
class Pass
{
public:
    explicit Pass(const QByteArray &buffer) : bytes(buffer), data(buffer.constData()), size(buffer.size())
    {
        prefix.resize(size_t(size) + 1);
        quint16 crc = 0xFFFF;
        prefix[0] = crc;
        for (int i = 0; i < size; ++i) {
            const quint8 byte = quint8(data[i]);
            crc = (crc >> 4) ^ kNibbleTable[(byte ^ crc) & 0xF];
            crc = (crc >> 4) ^ kNibbleTable[((byte >> 4) ^ crc) & 0xF];
            prefix[size_t(i) + 1] = crc;
        }
        for (const char *p = data;
             (p = static_cast<const char *>(memchr(p, kHeader[0], size_t(data + size - p)))); ++p) {
            if (p + 1 < data + size && p[1] == kHeader[1])
                headers.push_back(int(p - data));
        }
        endingAt.assign(size_t(size) + 1, -1);
        nextEndingAt.assign(headers.size(), -1);
        for (size_t j = 0; j < headers.size(); ++j) {
            if (headers[j] + 7 >= size)
                break;
            const int end = headers[j] + DeclaredSize(data + headers[j]);
            if (end <= size) {
                nextEndingAt[j] = endingAt[size_t(end)];
                endingAt[size_t(end)] = int(j); // so each list runs nearest first
            }
        }
    }

    // Whether data[x, y) is a good frame: long enough, a header in front, CRC 0.
    bool good(int x, int y) const
    {
        const int n = y - x;
        if (n < kDownlinkOverhead || !HasHeaderAt(data, size, x))
            return false;
        if (n > kMaxDownlinkFrame) // longer than any frame: checked the slow way
            return Crc16Modbus(data + x, n) == 0;
        return prefix[size_t(y)] == Zeros().apply(n, prefix[size_t(x)] ^ 0xFFFF);
    }

    Outcome decode(int from, bool moreComing) const;

    const QByteArray &bytes;
    const char *data;
    const int size;

private:
    std::vector<quint16> prefix;
    std::vector<int> headers;
    std::vector<int> endingAt;     // per position: the nearest header whose frame ends there
    std::vector<int> nextEndingAt; // per header: the next nearer one ending at the same place
};

Outcome Pass::decode(int from, bool moreComing) const
{
    Outcome out;
    const int first = int(std::lower_bound(headers.begin(), headers.end(), from) - headers.begin());
    if (first == int(headers.size())) {
        // Everything stays pending until a header arrives. Only bytes from a
        // header on can ever be part of a frame, so a long run without one is
        // cut to its newest bytes instead of growing without bound.
        out.carryStart = qMax(from, size - kMaxDownlinkFrame);
        out.drops.headerlessBytes = quint64(out.carryStart - from);
        return out;
    }
    out.drops.headerlessBytes = quint64(headers[size_t(first)] - from);

    // The carry-over is the failed tail of the stream: a frame still arriving.
    // Failed pieces right before it stay with it (as long as they could belong
    // to one frame), so a frame whose payload holds EB 90 and that is split
    // across chunks is still whole on the next pass. A tail longer than the
    // longest possible frame can never complete and is dropped, so a stream of
    // garbage after a header cannot grow the carry-over without bound.
    bool extendingCarry = true;
    int end = size; // data[from, end) is still to be looked at
    auto emitFrame = [&](int start) {
        out.frames.append(bytes.mid(start, end - start));
        out.oldestFrame = start;
        extendingCarry = false;
        end = start;
    };
    for (int i = int(headers.size()) - 1; i >= first; --i) {
        const int start = headers[size_t(i)];
        if (good(start, end)) {
            if (end == size && moreComing && end - start < DeclaredSize(data + start)) {
                // Checks out but announces more: the front of a frame whose
                // rest is still on the wire, most likely. It waits.
                out.carryStart = start;
                out.held = end - start;
                extendingCarry = false;
                end = start;
                continue;
            }
            emitFrame(start);
            continue;
        }

        // Retry the failed piece joined to the pieces before it, in case the
        // payload itself contained EB 90: only a header whose length byte ends
        // its frame right here can start it, which also keeps a good frame
        // before the piece from being swallowed.
        int recovered = -1;
        for (int j = endingAt[size_t(end)]; j >= first; j = nextEndingAt[size_t(j)]) {
            if (j < i && good(headers[size_t(j)], end)) {
                recovered = j;
                break;
            }
        }
        if (recovered >= 0) {
            emitFrame(headers[size_t(recovered)]);
            i = recovered;
            continue;
        }
        if (extendingCarry && size - start <= kMaxDownlinkFrame) {
            out.carryStart = start;
        } else {
            extendingCarry = false;
            ++out.drops.failedCandidates;
        }
        end = start;
    }
    return out;
}

void AddDrops(DropCounts &total, const DropCounts &more)
{
    total.headerlessBytes += more.headerlessBytes;
    total.failedCandidates += more.failedCandidates;
}

} // namespace

QList<QByteArray> extractFrames(DecoderState &state, const QByteArray &newBytes)
{
    state.pending.append(newBytes);
    const bool moreComing = !newBytes.isEmpty();
    const Pass pass(state.pending);
    Outcome out = pass.decode(0, moreComing);

    if (state.held > 0) {
        // The front checked out on an earlier pass and has been waiting for the
        // rest its length byte announced. It is settled when a frame starting
        // there came out, and still waits while everything from it on is carried
        // and the announced length has not arrived yet. Otherwise the bytes
        // after it did not complete it: it is the frame it is, and the rest is
        // decoded on its own.
        const int announced = DeclaredSize(pass.data);
        const bool completed = out.oldestFrame == 0 || (out.carryStart == 0 && out.held > 0) ||
                               (pass.size >= announced && pass.good(0, announced));
        const bool waiting = out.carryStart == 0 && moreComing && pass.size < announced;
        if (!completed && !waiting) {
            const QByteArray front = state.pending.left(state.held);
            out = pass.decode(state.held, moreComing);
            out.frames.append(front);
        } else if (waiting) {
            out.held = state.held;
        }
    }

    AddDrops(state.drops, out.drops);
    state.held = out.held;
    state.pending = out.carryStart >= 0 ? state.pending.mid(out.carryStart) : QByteArray();
    return out.frames;
}

} // namespace framecodec
