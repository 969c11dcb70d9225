#pragma once

#include "platform/api/shell.h"

namespace platform {

/// Opens documents with a PDF viewer started with an argument vector (ChooseDocumentViewer) and links
/// with the desktop's default programs.
class QtShell final : public Shell {
public:
    bool OpenDocumentAtPage(const std::string& path, int page) override;
    bool OpenLink(const std::string& url) override;
};

}  // namespace platform
