#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

// Builds a little-endian payload field by field, the way the flight controller
// lays out its messages. Values outside a field's range saturate at its limits
// rather than wrapping, so a model value that runs away shows as a pinned
// reading, never as a sign flip.
class SimByteWriter
{
public:
    SimByteWriter &u8(double v) { return put<quint8>(v); }
    SimByteWriter &i8(double v) { return put<qint8>(v); }
    SimByteWriter &u16(double v) { return put<quint16>(v); }
    SimByteWriter &i16(double v) { return put<qint16>(v); }
    SimByteWriter &u32(double v) { return put<quint32>(v); }
    SimByteWriter &i32(double v) { return put<qint32>(v); }
    SimByteWriter &bytes(const QByteArray &b)
    {
        data.append(b);
        return *this;
    }
    const QByteArray &result() const { return data; }

private:
    template <typename T> SimByteWriter &put(double v)
    {
        // Truncation toward zero, like the station's own encoders.
        const double lo = double(std::numeric_limits<T>::min());
        const double hi = double(std::numeric_limits<T>::max());
        const double clamped = std::isnan(v) ? 0.0 : std::min(hi, std::max(lo, std::trunc(v)));
        using U = std::make_unsigned_t<T>;
        const U raw = U(T(clamped));
        for (unsigned i = 0; i < sizeof(T); ++i)
            data.append(char((raw >> (8 * i)) & 0xFF));
        return *this;
    }

    QByteArray data;
};
