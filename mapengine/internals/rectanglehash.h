#pragma once

#include <QtGlobal>

namespace internals {

// The hash shared by the rectangle types: a ^ rotl(b, 13) ^ rotl(c, 26) ^ rotl(d, 7).
inline quint32 RotateLeft32(quint32 v, int n)
{
    return (v << n) | (v >> (32 - n));
}

inline uint RectangleHash(qint32 a, qint32 b, qint32 c, qint32 d)
{
    return quint32(a) ^ RotateLeft32(quint32(b), 13) ^ RotateLeft32(quint32(c), 26) ^
           RotateLeft32(quint32(d), 7);
}

} // namespace internals
