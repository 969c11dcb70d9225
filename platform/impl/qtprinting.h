#pragma once

#include "platform/api/printing.h"

#include <string>

#include <QString>

class QPagedPaintDevice;

namespace platform {

/// Printing through Qt Print Support: the print, page set-up and preview dialogs, and a PDF file
/// chosen by the user when no printer is installed. Pages are drawn through QtDc; each page gets a
/// fresh Dc. Dialogs run on the UI thread; failures to write a PDF file are reported through the
/// user-interaction service.
class QtPrinting final : public Printing {
public:
    bool PrintToPdf(const std::string& path, const std::string& jobName, const PageSetup& setup,
                    const PagePainter& painter) override;
    bool EditPageSetup(PageSetup& setup) override;
    bool Print(const std::string& jobName, const PageSetup& setup, const PagePainter& painter) override;
    bool Preview(const std::string& jobName, const PageSetup& setup, const PagePainter& painter) override;

    /// Applies the page set-up (orientation, paper by name) to a printer or PDF writer.
    static void ApplySetup(const PageSetup& setup, QPagedPaintDevice& device);
    /// Draws the pages on a printer or PDF writer; returns the number of pages printed.
    static int PaintPages(QPagedPaintDevice& device, const PagePainter& painter);
};

/// The file name a PDF of the job `jobName` is offered under: the job's name, with what file
/// systems refuse in a name made a dash, and ".pdf".
QString PdfFileName(const std::string& jobName);

}  // namespace platform
