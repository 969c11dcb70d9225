/*
 * Replaces the user interface with logs and counters, so code that shows messages runs without
 * waiting for anyone. Answers queued by ScriptAnswer are used up by ShowMessage in order, and the
 * getters return copies taken under the mutex that guards all state.
 */
#include "platform/testing/recordinguserinteraction.h"

namespace platform::testing {

void RecordingUserInteraction::ScriptAnswer(MessageResult answer) {
    std::lock_guard lock(m_mutex);
    m_script.push_back(answer);
}

MessageResult RecordingUserInteraction::ShowMessage(std::string_view text, std::string_view caption,
                                                    MessageButtons buttons, MessageIcon icon) {
    std::lock_guard lock(m_mutex);
    m_messages.push_back({std::string(text), std::string(caption), buttons, icon});
    // Scripted answers are not checked against the buttons, so a test can queue one that the box
    // does not offer. Once the script runs out, the default applies again.
    if (!m_script.empty()) {
        MessageResult answer = m_script.front();
        m_script.pop_front();
        return answer;
    }
    return DefaultAnswer(buttons);
}

void RecordingUserInteraction::SetStatus(StatusTarget target, std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_status.push_back({target, std::string(text)});
}

void RecordingUserInteraction::SetIndicator(Indicator indicator, int state) {
    std::lock_guard lock(m_mutex);
    m_indicators.push_back({indicator, state});
}

void RecordingUserInteraction::BeginWaitCursor() {
    std::lock_guard lock(m_mutex);
    ++m_waitDepth;
}

void RecordingUserInteraction::EndWaitCursor() {
    std::lock_guard lock(m_mutex);
    // The depth has no floor: an end without a begin gives -1, which lets a test see the
    // imbalance.
    --m_waitDepth;
}

void RecordingUserInteraction::Beep() {
    std::lock_guard lock(m_mutex);
    ++m_beeps;
}

std::vector<RecordingUserInteraction::Message> RecordingUserInteraction::Messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

std::vector<RecordingUserInteraction::Status> RecordingUserInteraction::StatusTexts() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

std::vector<RecordingUserInteraction::IndicatorChange> RecordingUserInteraction::Indicators() const {
    std::lock_guard lock(m_mutex);
    return m_indicators;
}

int RecordingUserInteraction::WaitCursorDepth() const {
    std::lock_guard lock(m_mutex);
    return m_waitDepth;
}

int RecordingUserInteraction::BeepCount() const {
    std::lock_guard lock(m_mutex);
    return m_beeps;
}

// Also drops unused scripted answers, so queue new ones after this call. Clearing between a begin
// and its end leaves the depth at -1 once the end arrives.
void RecordingUserInteraction::Clear() {
    std::lock_guard lock(m_mutex);
    m_script.clear();
    m_messages.clear();
    m_status.clear();
    m_indicators.clear();
    m_waitDepth = 0;
    m_beeps = 0;
}

}  // namespace platform::testing
