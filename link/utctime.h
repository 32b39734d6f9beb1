#pragma once

#include <QByteArray>
#include <QtGlobal>

// The aircraft's UTC clock as its 0x91 reply reports it, stored as received.
class UTCTime
{
public:
    static constexpr int kSize = 8;

    quint16 year = 0;
    quint8 month = 0;
    quint8 day = 0;
    quint8 hour = 0;
    quint8 minute = 0;
    quint8 second = 0;
    quint8 extra = 0; // the reply's last byte; its meaning is the aircraft's own

    // Reads the 8 bytes (year little-endian, then six single bytes);
    // false when fewer are given.
    static bool fromBytes(const QByteArray &bytes, UTCTime *out)
    {
        if (bytes.size() < kSize)
            return false;
        const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
        out->year = quint16(p[0] | (p[1] << 8));
        out->month = p[2];
        out->day = p[3];
        out->hour = p[4];
        out->minute = p[5];
        out->second = p[6];
        out->extra = p[7];
        return true;
    }
};
