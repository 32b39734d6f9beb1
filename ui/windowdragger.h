#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>

#include <functional>

class QMouseEvent;
class QWidget;

// Dragging a frameless window with the left mouse button: the point pressed
// follows the mouse. Shared by the main window and its frameless dialogs: made
// with a window, it watches that window's mouse events itself (it is the
// window's child), so a window needs no mouse handlers of its own for it.
class WindowDragger : public QObject
{
public:
    // Whether the window may follow this move of the mouse; by default, while
    // the left button is held.
    using MovePermit = std::function<bool(const QMouseEvent &)>;

    // Drags `window`; with none, only the geometry below is used.
    explicit WindowDragger(QWidget *window = nullptr, MovePermit mayMove = {});

    // The press at `globalPos` on a window whose top-left corner is at `windowPos`.
    void Press(const QPointF &globalPos, const QPoint &windowPos);
    void Release() { dragging = false; }
    bool IsDragging() const { return dragging; }
    // Where the window goes for the mouse at `globalPos` (whole pixels, halves
    // away from zero).
    QPoint WindowPosFor(const QPointF &globalPos) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window;
    MovePermit mayMove;
    bool dragging = false;
    QPointF offset;
};
