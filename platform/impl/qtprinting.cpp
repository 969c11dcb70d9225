/*
 * Prints pages drawn by a callback to a printer, a preview or a PDF file, and edits the page
 * setup. Each output path prepares a paged device with ApplySetup and passes it to PaintPages,
 * which calls the callback page by page through a PageDc. Dialogs and painting run inside the
 * UiThread's Run, while results come back through captured locals. Without any installed printer,
 * Print asks for a file name and continues as PrintToPdf.
 */
#include "platform/impl/qtprinting.h"

#include <string_view>

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "common/atomicfile.h"
#include "common/messagebox.h"
#include "common/programname.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "platform/api/userinteraction.h"
#include "platform/impl/qtdc.h"
#include "platform/impl/qttext.h"

namespace platform {
namespace {

/// A runaway page callback stops here.
constexpr int kMaxPages = 10000;
/// Resolution of PDF output, as a high-resolution printer's.
constexpr int kPdfDotsPerInch = 1200;

// Accepts either the size's display name or its key, ignoring case and outer blanks. Custom is
// passed over because it stands for no particular size.
std::optional<QPageSize::PageSizeId> PageSizeByName(const std::string& name) {
    const QString wanted = ToQString(name).trimmed();
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
        if (sizeId == QPageSize::Custom)
            continue;
        if (QPageSize::name(sizeId).compare(wanted, Qt::CaseInsensitive) == 0 ||
            QPageSize::key(sizeId).compare(wanted, Qt::CaseInsensitive) == 0)
            return sizeId;
    }
    return std::nullopt;
}

/// The page size a user expects without choosing one: the default printer's, else the locale's.
QPageSize DefaultPageSize() {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull() && printer.defaultPageSize().isValid())
        return printer.defaultPageSize();
    // Only the US system leads to Letter; a locale with the UK imperial system gets A4.
    return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                : QPageSize::A4);
}

// Forwards to the page's QtDc and starts the printer's next page on the first call that draws, so
// that a callback answering "no such page" leaves no blank page behind.
class PageDc final : public Dc {
public:
    // The first page passes false for needsNewPage, because beginning the painter has already
    // opened it; calling newPage there would leave an empty sheet in front.
    PageDc(QtDc& dc, QPagedPaintDevice& device, bool needsNewPage)

        : m_dc(dc), m_device(device), m_needsNewPage(needsNewPage) {}
    bool Drawn() const { return m_drawn; }
    /// Makes sure the page exists even when nothing was drawn on it.
    void Start() { Touch(); }

    // Selecting, measuring and clipping calls are forwarded without Touch, so a callback may
    // choose a font and measure its text before it finds that there is no such page.
    Pen SelectPen(const Pen& pen) override { return m_dc.SelectPen(pen); }
    Brush SelectBrush(const Brush& brush) override { return m_dc.SelectBrush(brush); }
    Font SelectFont(const Font& font) override { return m_dc.SelectFont(font); }
    Color SetTextColor(Color color) override { return m_dc.SetTextColor(color); }
    Color SetBkColor(Color color) override { return m_dc.SetBkColor(color); }
    BackgroundMode SetBkMode(BackgroundMode mode) override { return m_dc.SetBkMode(mode); }
    unsigned SetTextAlign(unsigned flags) override { return m_dc.SetTextAlign(flags); }
    RasterOp SetRop2(RasterOp op) override { return m_dc.SetRop2(op); }
    PolyFillMode SetPolyFillMode(PolyFillMode mode) override { return m_dc.SetPolyFillMode(mode); }
    ArcDirection SetArcDirection(ArcDirection d) override { return m_dc.SetArcDirection(d); }
    IntPoint MoveTo(int x, int y) override { return m_dc.MoveTo(x, y); }
    // The comma operator finishes Touch before the drawing call begins, so the new page exists
    // before anything lands on it. A drawing method added without Touch would draw on the previous
    // page.
    void LineTo(int x, int y) override { Touch(), m_dc.LineTo(x, y); }
    void Polyline(std::span<const IntPoint> p) override { Touch(), m_dc.Polyline(p); }
    void Polygon(std::span<const IntPoint> p) override { Touch(), m_dc.Polygon(p); }
    void Rectangle(const IntRect& r) override { Touch(), m_dc.Rectangle(r); }
    void RoundRect(const IntRect& r, int w, int h) override { Touch(), m_dc.RoundRect(r, w, h); }
    void Ellipse(const IntRect& r) override { Touch(), m_dc.Ellipse(r); }
    void Arc(const IntRect& r, IntPoint s, IntPoint e) override { Touch(), m_dc.Arc(r, s, e); }
    void Chord(const IntRect& r, IntPoint s, IntPoint e) override { Touch(), m_dc.Chord(r, s, e); }
    void Pie(const IntRect& r, IntPoint s, IntPoint e) override { Touch(), m_dc.Pie(r, s, e); }
    void FillRect(const IntRect& r, Color c) override { Touch(), m_dc.FillRect(r, c); }
    void SetPixel(int x, int y, Color c) override { Touch(), m_dc.SetPixel(x, y, c); }
    void DrawEdge(const IntRect& r, EdgeStyle s, unsigned sides) override {
        Touch(), m_dc.DrawEdge(r, s, sides);
    }
    void GradientTriangles(std::span<const TriVertex> v, std::span<const std::array<int, 3>> t) override {
        Touch(), m_dc.GradientTriangles(v, t);
    }
    void TextOut(int x, int y, std::string_view text) override { Touch(), m_dc.TextOut(x, y, text); }
    IntSize GetTextExtent(std::string_view text) override { return m_dc.GetTextExtent(text); }
    TextMetrics GetTextMetrics() override { return m_dc.GetTextMetrics(); }
    void StretchBlt(const IntRect& d, const Image& i, const IntRect& s, StretchMode m) override {
        Touch(), m_dc.StretchBlt(d, i, s, m);
    }
    void TransparentBlt(const IntRect& d, const Image& i, const IntRect& s, Color c) override {
        Touch(), m_dc.TransparentBlt(d, i, s, c);
    }
    void SetClipRect(std::optional<IntRect> r) override { m_dc.SetClipRect(r); }
    void SetClipPolygon(std::span<const IntPoint> p) override { m_dc.SetClipPolygon(p); }
    void IntersectClipPolygon(std::span<const IntPoint> p) override { m_dc.IntersectClipPolygon(p); }
    void SaveClip() override { m_dc.SaveClip(); }
    void RestoreClip() override { m_dc.RestoreClip(); }
    DeviceCaps GetDeviceCaps() override { return m_dc.GetDeviceCaps(); }
    void SetMinimumPenWidth(int width) override { m_dc.SetMinimumPenWidth(width); }

private:
    // Starts the page at most once, however many drawing calls follow. On the first page it only
    // records that something was drawn.
    void Touch() {
        if (m_drawn)
            return;
        m_drawn = true;
        if (m_needsNewPage)
            m_device.newPage();
    }

    QtDc& m_dc;
    QPagedPaintDevice& m_device;
    bool m_needsNewPage;
    bool m_drawn = false;
};

}  // namespace

// Runs before painting begins or a dialog opens, so that the first page already has this layout. A
// paper name that PageSizeByName does not know leaves the device's page size as it was; only an
// empty name selects the default.
void QtPrinting::ApplySetup(const PageSetup& setup, QPagedPaintDevice& device) {
    if (setup.paperName.empty())
        device.setPageSize(DefaultPageSize());
    else if (const auto id = PageSizeByName(setup.paperName))
        device.setPageSize(QPageSize(*id));
    device.setPageOrientation(setup.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
}

// Calls the painter with indexes from 0 until it returns false, and returns the number of pages
// made, 0 when painting cannot begin. If the callback draws and returns true for 0 and 1, then
// returns false for 2 without drawing, the result is 2 and newPage ran once. A callback that draws
// its last page and returns false at once gets that page counted too.
int QtPrinting::PaintPages(QPagedPaintDevice& device, const PagePainter& painter) {
    QPainter qpainter;
    if (!qpainter.begin(&device))
        return 0;
    int printed = 0;
    for (int index = 0; index < kMaxPages; ++index) {
        bool more = false;
        bool drawn = false;
        {
            // Each page gets a fresh QtDc on the shared painter, so pens, fonts and clips selected
            // for one page do not carry over to the next. The block destroys it while the painter
            // is still active, as QtDc requires.
            QtDc dc(qpainter);
            PageDc page(dc, device, printed > 0);
            more = painter(page, index);
            // A true answer promises further pages, so a page left blank in the middle is still
            // produced and counted.
            if (more)
                page.Start();
            drawn = page.Drawn();
        }
        if (drawn)
            ++printed;
        if (!more)
            break;
    }
    // Ending the painter completes the document; PrintToPdf relies on this when it takes the bytes
    // from its buffer.
    qpainter.end();
    return printed;
}

// Builds the whole PDF in memory first. When no page was made it returns false without touching
// the file at `path`; a failed write is also reported in a message box.
bool QtPrinting::PrintToPdf(const std::string& path, const std::string& jobName, const PageSetup& setup,
                            const PagePainter& painter) {
    QByteArray pdf;
    int pages = 0;
    GetUiThread().Run([&] {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfDotsPerInch);
        writer.setTitle(ToQString(jobName));
        writer.setCreator(QString::fromLatin1(kProgramName));
        ApplySetup(setup, writer);
        pages = PaintPages(writer, painter);
    });
    if (pages == 0)
        return false;
    // The file appears whole or not at all.
    std::string error;
    if (!common::WriteFileAtomically(
            path, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())), &error)) {
        KyrMessageBox(error, MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    return true;
}

// The dialog works on a temporary printer, and `setup` is changed only after the user accepts;
// cancelling leaves it untouched and returns false.
bool QtPrinting::EditPageSetup(PageSetup& setup) {
    bool accepted = false;
    GetUiThread().Run([&] {
        QPrinter printer(QPrinter::HighResolution);
        ApplySetup(setup, printer);
        QPageSetupDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const QPageLayout layout = printer.pageLayout();
        setup.orientation = layout.orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                           : PageOrientation::Portrait;
        // ApplySetup looks this name up again through PageSizeByName when the setup is next used.
        setup.paperName = FromQString(layout.pageSize().name());
        setup.orientationChosen = true;
        accepted = true;
    });
    return accepted;
}

// "Plan: A/B." becomes "Plan- A-B.pdf". Control characters are replaced as well, being below the
// blank in the character order.
QString PdfFileName(const std::string& jobName) {
    // What file systems refuse in a name becomes a dash; points and blanks do not end it.
    QString name = ToQString(jobName);
    for (QChar& c : name)
        if (c < QLatin1Char(' ') || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    // Points and blanks are removed in any mixture, so "x. ." ends as "x". A name with nothing
    // left falls back to the fixed one below.
    while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))))
        name.chop(1);
    return (name.trimmed().isEmpty() ? QStringLiteral("WinKYR") : name.trimmed()) + QStringLiteral(".pdf");
}

// True means that at least one page was made; cancelling a dialog gives false.
bool QtPrinting::Print(const std::string& jobName, const PageSetup& setup, const PagePainter& painter) {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer installed: offer a PDF file instead.
        QString path;
        GetUiThread().Run([&] {
            const QString suggested = QDir::home().filePath(PdfFileName(jobName));
            path = QFileDialog::getSaveFileName(nullptr, QObject::tr("Print to PDF File"), suggested,
                                                QObject::tr("PDF Files (*.pdf)"));
        });
        if (path.isEmpty())
            return false;
        // PrintToPdf enters the user-interface thread by itself, so it is called after the
        // dialog's Run has ended and not from inside it.
        return PrintToPdf(FromQString(path), jobName, setup, painter);
    }
    bool ok = false;
    GetUiThread().Run([&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(ToQString(jobName));
        ApplySetup(setup, printer);
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return;
        ok = PaintPages(printer, painter) > 0;
    });
    return ok;
}

// Returns true once the dialog has closed, whether or not the user printed from it.
bool QtPrinting::Preview(const std::string& jobName, const PageSetup& setup, const PagePainter& painter) {
    bool ok = false;
    GetUiThread().Run([&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(ToQString(jobName));
        ApplySetup(setup, printer);
        QPrintPreviewDialog dialog(&printer);
        // The dialog can ask for the pages more than once, for example after a change of layout,
        // and each request starts again at index 0, so the callback must be repeatable. Capturing
        // `painter` by reference holds because exec returns before this function does.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&painter](QPrinter* target) { PaintPages(*target, painter); });
        dialog.exec();
        ok = true;
    });
    return ok;
}

}  // namespace platform
