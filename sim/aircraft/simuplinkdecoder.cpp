#include "sim/aircraft/simuplinkdecoder.h"

#include "link/framecodec.h"

bool SimUplinkDecoder::goodAt(int pos) const
{
    if (pos + 8 > pending.size())
        return false;
    const int n = quint8(pending.at(pos + 7));
    if (pos + n + kOverhead > pending.size())
        return false;
    return framecodec::Crc16Modbus(pending.constData() + pos, n + 10) == 0 &&
           pending.at(pos + n + 10) == 0x51 && pending.at(pos + n + 11) == 0x5A;
}

QList<QByteArray> SimUplinkDecoder::push(const QByteArray &bytes)
{
    pending.append(bytes);
    QList<QByteArray> frames;
    for (;;) {
        const int start = pending.indexOf(framecodec::kHeader);
        if (start < 0) {
            // Keep a lone EB at the end: it may be the first half of a header.
            pending = pending.endsWith('\xEB') ? QByteArray("\xEB") : QByteArray();
            break;
        }
        pending.remove(0, start);
        if (goodAt(0)) {
            const int n = quint8(pending.at(7));
            frames.append(pending.left(n + 10));
            pending.remove(0, n + kOverhead);
            continue;
        }
        const bool complete = pending.size() >= 8 && pending.size() >= quint8(pending.at(7)) + kOverhead;
        if (complete) {
            pending.remove(0, 2); // a false or damaged header: look for the next one
            continue;
        }
        // Still arriving, unless a good frame further on shows this header was
        // garbage (a damaged length byte must not hold up the frames behind it).
        int next = pending.indexOf(framecodec::kHeader, 2);
        while (next >= 0 && !goodAt(next))
            next = pending.indexOf(framecodec::kHeader, next + 2);
        if (next < 0)
            break;
        pending.remove(0, next);
    }
    return frames;
}
