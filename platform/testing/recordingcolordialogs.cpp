#include "platform/testing/recordingcolordialogs.h"

namespace platform::testing {

std::optional<Color> RecordingColorDialogs::ChooseColor(Color initial, const std::string& title) {
    m_requests.push_back({initial, title});
    if (m_answers.empty())
        return std::nullopt;
    const std::optional<Color> answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

}  // namespace platform::testing
