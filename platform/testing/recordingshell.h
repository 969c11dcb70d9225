#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/api/shell.h"

namespace platform::testing {

/// Records the documents and links it is asked to open and answers with a settable result.
class RecordingShell final : public Shell {
public:
    struct DocumentOpen {
        std::string path;
        int page;
    };

    bool OpenDocumentAtPage(const std::string& path, int page) override;
    bool OpenLink(const std::string& url) override;

    /// What the opens answer from now on (true at first).
    void SetAnswer(bool answer);
    /// What opening a document at a page answers from now on, links keeping theirs (a desktop
    /// with no PDF viewer that takes a page).
    void SetPageAnswer(bool answer);
    std::vector<DocumentOpen> Documents() const;
    std::vector<std::string> Links() const;

private:
    mutable std::mutex m_mutex;
    bool m_answer = true;
    bool m_pageAnswer = true;
    std::vector<DocumentOpen> m_documents;
    std::vector<std::string> m_links;
};

}  // namespace platform::testing
