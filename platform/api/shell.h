#pragma once

#include <string>

namespace platform {

/// Opens documents and links with the desktop's programs, never through a shell command line.
class Shell {
public:
    virtual ~Shell() = default;
    /// Opens a PDF document at a page (1-based); false when no viewer could be started.
    virtual bool OpenDocumentAtPage(const std::string& path, int page) = 0;
    /// Opens a web link or a file with its default program.
    virtual bool OpenLink(const std::string& url) = 0;
};

}  // namespace platform
