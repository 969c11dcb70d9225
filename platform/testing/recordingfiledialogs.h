#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/filedialogs.h"

namespace platform::testing {

/// Records the file dialogs it is asked for and answers each with the next queued answer; with
/// none queued it answers as a cancelled dialog.
class RecordingFileDialogs final : public FileDialogs {
public:
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;

    /// Queues the answer of a later dialog (nullopt: cancelled).
    void QueueAnswer(std::optional<std::string> path);
    const std::vector<FileDialogRequest>& Requests() const { return m_requests; }

private:
    std::deque<std::optional<std::string>> m_answers;
    std::vector<FileDialogRequest> m_requests;
};

}  // namespace platform::testing
