#pragma once

#include <QMouseEvent>
#include <QPointF>
#include <QWheelEvent>

#include "platform/api/mousekeys.h"

namespace platform {

/// What a mouse or wheel event of a window did.
enum class PointerAction { Press, Release, DoubleClick, Move, Wheel };

/// One mouse or wheel event as the views and forms take it.
struct PointerInput {
    PointerAction action;
    /// The button pressed, released or double-clicked; Qt::NoButton on moves and wheel turns.
    Qt::MouseButton button;
    /// Where, in the widget's logical pixels.
    QPointF position;
    /// The buttons and the Shift and Ctrl keys held (MouseKeys flags).
    int keys;
    /// The wheel's turn, 120 a notch as Qt counts; 0 for the mouse.
    int wheelDelta;
};

/// The MouseKeys flags of the buttons and keys Qt reports held.
int MouseKeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

/// A widget whose mouse and wheel events reach one handler as PointerInput: the translation from
/// Qt's events is written here once for every view and form window. Wheel events are accepted, so
/// that they do not scroll a parent.
template <class Widget>
class PointerWidget : public Widget {
public:
    using Widget::Widget;

protected:
    virtual void OnPointer(const PointerInput& input) = 0;

    void mousePressEvent(QMouseEvent* event) override { OnPointer(Input(PointerAction::Press, *event)); }
    void mouseReleaseEvent(QMouseEvent* event) override { OnPointer(Input(PointerAction::Release, *event)); }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        OnPointer(Input(PointerAction::DoubleClick, *event));
    }
    void mouseMoveEvent(QMouseEvent* event) override { OnPointer(Input(PointerAction::Move, *event)); }
    void wheelEvent(QWheelEvent* event) override {
        OnPointer({PointerAction::Wheel, Qt::NoButton, event->position(),
                   MouseKeysOf(event->buttons(), event->modifiers()), event->angleDelta().y()});
        event->accept();
    }

private:
    static PointerInput Input(PointerAction action, const QMouseEvent& event) {
        return {action, event.button(), event.position(), MouseKeysOf(event.buttons(), event.modifiers()), 0};
    }
};

}  // namespace platform
