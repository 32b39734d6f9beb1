#pragma once

#include <QObject>

namespace internals {

// How a wheel zoom places the map: around the point under the mouse (made the
// centre, or kept under the mouse) or around the view centre.
class MouseWheelZoomType
{
    Q_GADGET

public:
    enum Types
    {
        MousePositionAndCenter = 0,
        MousePositionWithoutCenter = 1,
        ViewCenter = 2
    };
    Q_ENUM(Types)
};

} // namespace internals
