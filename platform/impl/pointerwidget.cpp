/*
 * Translates Qt's held buttons and modifiers into combined MouseKeys flags; those without a
 * counterpart are dropped, so Alt with the left button gives kLeftButton alone.
 */
#include "platform/impl/pointerwidget.h"

namespace platform {

int MouseKeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MouseKeys::kLeftButton;
    if (buttons & Qt::RightButton)
        keys |= MouseKeys::kRightButton;
    if (buttons & Qt::MiddleButton)
        keys |= MouseKeys::kMiddleButton;
    if (modifiers & Qt::ShiftModifier)
        keys |= MouseKeys::kShift;
    if (modifiers & Qt::ControlModifier)
        keys |= MouseKeys::kControl;
    return keys;
}

}  // namespace platform
