/*
 * Splits a packed 32-bit value into sign-extended 16-bit x and y.
 */
#include "mapengine/core/point.h"

namespace core {

Point::Point(qint32 packed)
    : x(qint16(quint32(packed) & 0xFFFFu)), y(qint16((quint32(packed) >> 16) & 0xFFFFu)), empty(false)
{
}

} // namespace core
