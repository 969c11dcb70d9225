#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/api/userinteraction.h"

namespace platform::testing {

/// Records every call; message boxes are answered from a script, else with the default button
/// (OK, or Yes for questions).
class RecordingUserInteraction final : public UserInteraction {
public:
    struct Message {
        std::string text;
        std::string caption;
        MessageButtons buttons;
        MessageIcon icon;
    };
    struct Status {
        StatusTarget target;
        std::string text;
    };
    struct IndicatorChange {
        Indicator indicator;
        int state;
    };

    /// Queues the answer for the next message box.
    void ScriptAnswer(MessageResult answer);

    MessageResult ShowMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                              MessageIcon icon) override;
    void SetStatus(StatusTarget target, std::string_view text) override;
    void SetIndicator(Indicator indicator, int state) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void Beep() override;

    std::vector<Message> Messages() const;
    std::vector<Status> StatusTexts() const;
    std::vector<IndicatorChange> Indicators() const;
    int WaitCursorDepth() const;
    int BeepCount() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::deque<MessageResult> m_script;
    std::vector<Message> m_messages;
    std::vector<Status> m_status;
    std::vector<IndicatorChange> m_indicators;
    int m_waitDepth = 0;
    int m_beeps = 0;
};

}  // namespace platform::testing
