#pragma once

#include <string>

namespace platform {

/// What a view asks of the window that shows it, whichever view it is: repaints, the mouse
/// capture, the view's one timer and the frame title. A window drawn off screen does none of
/// these, so each does nothing unless the window gives it.
class ViewWindow {
public:
    virtual ~ViewWindow() = default;
    /// Schedules a repaint of the whole client area.
    virtual void Invalidate() {}
    virtual void Capture(bool /*on*/) {}
    /// Starts the view's timer, a tick every `milliseconds`, or stops it.
    virtual void StartTimer(int /*milliseconds*/) {}
    virtual void StopTimer() {}
    virtual void SetFrameTitle(const std::string& /*title*/) {}
};

}  // namespace platform
