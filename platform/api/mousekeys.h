#pragma once

/// The flags of the buttons and keys held during a mouse event, as the views and forms test them
/// (the values of the Windows mouse-key flags their code was written for).
namespace platform::MouseKeys {
inline constexpr int kLeftButton = 0x1;
inline constexpr int kRightButton = 0x2;
inline constexpr int kShift = 0x4;
inline constexpr int kControl = 0x8;
inline constexpr int kMiddleButton = 0x10;
/// The three buttons, without the Shift and Ctrl keys.
inline constexpr int kButtons = kLeftButton | kRightButton | kMiddleButton;
}  // namespace platform::MouseKeys
