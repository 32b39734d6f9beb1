#pragma once

#include <QPoint>
#include <QPointF>

// Dragging a frameless window with the left mouse button: the point pressed
// follows the mouse. Shared by the main window and its frameless dialogs.
class WindowDragger
{
public:
    // The press at `globalPos` on a window whose top-left corner is at `windowPos`.
    void Press(const QPointF &globalPos, const QPoint &windowPos);
    void Release() { dragging = false; }
    bool IsDragging() const { return dragging; }
    // Where the window goes for the mouse at `globalPos` (whole pixels, halves
    // away from zero).
    QPoint WindowPosFor(const QPointF &globalPos) const;

private:
    bool dragging = false;
    QPointF offset;
};
