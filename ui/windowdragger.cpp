/*
 * Moves a frameless window so the pressed point stays under the mouse: a left press stores the
 * mouse's offset from the window's corner, each permitted move places the window at mouse minus
 * offset, and a left release ends the drag.
 */
#include "ui/windowdragger.h"

#include <QMouseEvent>
#include <QWidget>

#include <cmath>

WindowDragger::WindowDragger(QWidget *window, MovePermit mayMove)
    : QObject(window), window(window), mayMove(std::move(mayMove))
{
    if (!this->mayMove)
        this->mayMove = [](const QMouseEvent &event) { return bool(event.buttons() & Qt::LeftButton); };
    if (window)
        window->installEventFilter(this);
}

void WindowDragger::Press(const QPointF &globalPos, const QPoint &windowPos)
{
    dragging = true;
    // Example: press at (500.5, 300) on a window at (400, 250) gives offset (100.5, 50); the mouse
    // at (620.5, 310) then gives (520, 260).
    offset = globalPos - QPointF(windowPos);
}

QPoint WindowDragger::WindowPosFor(const QPointF &globalPos) const
{
    const QPointF target = globalPos - offset;
    return QPoint(int(std::lround(target.x())), int(std::lround(target.y())));
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the window still gets every event.
    if (watched != window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            Press(mouse->screenPos(), window->pos());
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Moves before any left press are ignored: only Press sets dragging.
        if (dragging && mayMove(*mouse))
            window->move(WindowPosFor(mouse->screenPos()));
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Release();
        break;
    default:
        break;
    }
    return false;
}
