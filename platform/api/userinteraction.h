#pragma once

#include <string_view>

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
/// Answers keep the Windows dialog identifiers (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7).
enum class MessageResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

/// The answer of a box nobody can see: OK, or Yes for questions (the default buttons).
constexpr MessageResult DefaultAnswer(MessageButtons buttons) {
    return (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) ? MessageResult::Yes
                                                                                        : MessageResult::Ok;
}

/// Where a status text goes: the fields of the main frame's dialog bar ("Status", cursor
/// coordinates, the case's function, the probe status, the three gains), the frame's status bar,
/// or the frame's title.
enum class StatusTarget {
    StatusField,
    StatusBar,
    Coordinates,
    Function,
    ProbeStatus,
    VoltageGain,
    CurrentGain,
    SGain,
    FrameTitle
};

/// Indicators of the main frame that workers switch: activity lamps, pause lamp, link state.
enum class Indicator { ActivityLamps, PauseLamp, LinkState };

/// Reaches the user. Callable from any thread: a backend runs each call on the UI thread and
/// waits for the answer. Texts are Windows-1252 bytes.
class UserInteraction {
public:
    virtual ~UserInteraction() = default;
    virtual MessageResult ShowMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                                      MessageIcon icon) = 0;
    virtual void SetStatus(StatusTarget target, std::string_view text) = 0;
    virtual void SetIndicator(Indicator indicator, int state) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void Beep() = 0;
};

}  // namespace platform
