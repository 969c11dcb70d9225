/*
 * Answers file dialogs first in, first out without showing any, and keeps every request, even an
 * unanswered one; no lock guards the queue or the log.
 */
#include "platform/testing/recordingfiledialogs.h"

namespace platform::testing {

std::optional<std::string> RecordingFileDialogs::ChooseFile(const FileDialogRequest& request) {
    m_requests.push_back(request);
    if (m_answers.empty())
        return std::nullopt;
    std::optional<std::string> answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

void RecordingFileDialogs::QueueAnswer(std::optional<std::string> path) {
    m_answers.push_back(std::move(path));
}

}  // namespace platform::testing
