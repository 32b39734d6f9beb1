#pragma once

#include "mapengine/core/point.h"

namespace internals {

// One tile the core has queued for loading.
struct LoadTask
{
    LoadTask() = default;
    LoadTask(const core::Point &pos, qint32 zoom) : Pos(pos), Zoom(zoom) {}
    bool operator==(const LoadTask &o) const { return Pos == o.Pos && Zoom == o.Zoom; }

    core::Point Pos;
    qint32 Zoom = 0;
};

} // namespace internals
