#include "ui/windowdragger.h"

#include <cmath>

void WindowDragger::Press(const QPointF &globalPos, const QPoint &windowPos)
{
    dragging = true;
    offset = globalPos - QPointF(windowPos);
}

QPoint WindowDragger::WindowPosFor(const QPointF &globalPos) const
{
    const QPointF target = globalPos - offset;
    return QPoint(int(std::lround(target.x())), int(std::lround(target.y())));
}
