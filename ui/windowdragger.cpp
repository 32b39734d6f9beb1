#include "ui/windowdragger.h"

void WindowDragger::Press(const QPointF &globalPos, const QPoint &windowPos)
{
    dragging = true;
    offset = globalPos - QPointF(windowPos);
}

QPoint WindowDragger::WindowPosFor(const QPointF &globalPos) const
{
    const QPointF target = globalPos - offset;
    return QPoint(qRound(target.x()), qRound(target.y()));
}
