#include "platform/impl/documentviewer.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

struct Viewer {
    const char* program;
    const char* pageOption;  // followed by the page number as the next argument
};

// Each option opens the document at a physical page counted from 1.
constexpr std::array<Viewer, 3> kViewers = {
    {{"evince", "--page-index"}, {"okular", "-p"}, {"zathura", "-P"}}};

}  // namespace

ViewerLaunch ChooseDocumentViewer(const std::string& absolutePath, int page,
                                  const std::function<bool(const std::string&)>& isInstalled) {
    const std::string pageText = std::to_string(std::max(page, 1));
    for (const Viewer& viewer : kViewers) {
        if (isInstalled(viewer.program))
            return {viewer.program, {viewer.pageOption, pageText, absolutePath}};
    }
    return {"xdg-open", {absolutePath}};
}

}  // namespace platform
