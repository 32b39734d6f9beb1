#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <type_traits>

// Little-endian fields of the serial protocol's payloads.
namespace wirebytes {

template <class T> void append(QByteArray &bytes, T value)
{
    static_assert(std::is_integral<T>::value, "integer fields only");
    using U = typename std::make_unsigned<T>::type;
    U raw = U(value);
    for (int i = 0; i < int(sizeof(T)); ++i, raw = U(uint64_t(raw) >> 8))
        bytes.append(char(raw & 0xFF));
}

// The field of type T at `offset`; 0 when the bytes end before it (callers
// check lengths first, this only keeps a short payload from being overrun).
template <class T> T read(const QByteArray &bytes, int offset)
{
    static_assert(std::is_integral<T>::value, "integer fields only");
    using U = typename std::make_unsigned<T>::type;
    if (offset < 0 || offset + int(sizeof(T)) > bytes.size())
        return T(0);
    U raw = 0;
    for (int i = int(sizeof(T)) - 1; i >= 0; --i)
        raw = U((uint64_t(raw) << 8) | quint8(bytes.at(offset + i)));
    return T(raw);
}

} // namespace wirebytes
