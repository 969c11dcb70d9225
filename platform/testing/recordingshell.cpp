/*
 * Logs opens instead of performing them. One mutex guards both logs and both answer flags, so code
 * under test may call from another thread while a test reads.
 */
#include "platform/testing/recordingshell.h"

namespace platform::testing {

bool RecordingShell::OpenDocumentAtPage(const std::string& path, int page) {
    std::lock_guard lock(m_mutex);
    m_documents.push_back({path, page});
    // Both flags must be true: after SetAnswer(false) a document open fails whatever m_pageAnswer
    // holds, though it has already been logged.
    return m_answer && m_pageAnswer;
}

bool RecordingShell::OpenLink(const std::string& url) {
    std::lock_guard lock(m_mutex);
    m_links.push_back(url);
    return m_answer;
}

void RecordingShell::SetAnswer(bool answer) {
    std::lock_guard lock(m_mutex);
    m_answer = answer;
}

void RecordingShell::SetPageAnswer(bool answer) {
    std::lock_guard lock(m_mutex);
    m_pageAnswer = answer;
}

std::vector<RecordingShell::DocumentOpen> RecordingShell::Documents() const {
    std::lock_guard lock(m_mutex);
    return m_documents;
}

std::vector<std::string> RecordingShell::Links() const {
    std::lock_guard lock(m_mutex);
    return m_links;
}

}  // namespace platform::testing
