#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/colordialogs.h"

namespace platform::testing {

/// Records the colour choices it is asked for and answers each with the next queued answer; with
/// none queued it answers as a cancelled dialog.
class RecordingColorDialogs final : public ColorDialogs {
public:
    struct Request {
        Color initial = 0;
        std::string title;
    };

    std::optional<Color> ChooseColor(Color initial, const std::string& title) override;

    /// Queues the answer of a later dialog (nullopt: cancelled).
    void QueueAnswer(std::optional<Color> color) { m_answers.push_back(color); }
    const std::vector<Request>& Requests() const { return m_requests; }

private:
    std::deque<std::optional<Color>> m_answers;
    std::vector<Request> m_requests;
};

}  // namespace platform::testing
