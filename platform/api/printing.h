#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/api/dc.h"

namespace platform {

enum class PageOrientation { Portrait, Landscape };

struct PageSetup {
    PageOrientation orientation = PageOrientation::Portrait;
    /// Set once the user has chosen the orientation (Print Setup); until then a drawing printed as
    /// one picture takes the orientation of its own shape.
    bool orientationChosen = false;
    /// A page size name ("A4", "Letter"); empty for the default printer's page size, or without a
    /// printer the size of the user's locale (Letter where US measures are used, else A4).
    std::string paperName = "Letter";
};

/// Prints pages drawn through a Dc. The page callback draws page `index` (0-based) and returns
/// false after the last page, that is when there is no page `index`; whatever a call that returns
/// false has drawn is still printed as a page, so a callback may also draw its last page and return
/// false at once. The Dc's device caps are the printer's (isPrinter set).
class Printing {
public:
    virtual ~Printing() = default;
    using PagePainter = std::function<bool(Dc& dc, int pageIndex)>;
    /// Prints to a PDF file without asking anything; the file appears complete or not at all. False
    /// when the file cannot be written or no page was drawn.
    virtual bool PrintToPdf(const std::string& path, const std::string& jobName, const PageSetup& setup,
                            const PagePainter& painter) = 0;
    /// Lets the user change the page set-up; false when cancelled.
    virtual bool EditPageSetup(PageSetup& setup) = 0;
    /// Asks for a printer (PDF where none is installed) and prints; false when cancelled or failed.
    virtual bool Print(const std::string& jobName, const PageSetup& setup, const PagePainter& painter) = 0;
    /// Shows a print preview of the pages.
    virtual bool Preview(const std::string& jobName, const PageSetup& setup, const PagePainter& painter) = 0;
};

}  // namespace platform
