#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/api/dc.h"

namespace platform {

enum class PageOrientation { Portrait, Landscape };

struct PageSetup {
    PageOrientation orientation = PageOrientation::Portrait;
    std::string paperName = "Letter";
};

/// Prints pages drawn through a Dc. The page callback draws page `index` (0-based) and returns
/// false after the last page.
class Printing {
public:
    virtual ~Printing() = default;
    using PagePainter = std::function<bool(Dc& dc, int pageIndex)>;
    /// Lets the user change the page set-up; false when cancelled.
    virtual bool EditPageSetup(PageSetup& setup) = 0;
    /// Asks for a printer (PDF where none is installed) and prints; false when cancelled or failed.
    virtual bool Print(const std::string& jobName, const PageSetup& setup, const PagePainter& painter) = 0;
    /// Shows a print preview of the pages.
    virtual bool Preview(const std::string& jobName, const PageSetup& setup, const PagePainter& painter) = 0;
};

}  // namespace platform
