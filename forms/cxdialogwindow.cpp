// The form's window protocol: closing, buttons, layout, transform, painting, copy and print.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxlistbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formdraw.h"
#include "forms/formrunner.h"
#include "forms/formwindow.h"
#include "platform/api/clipboard.h"
#include "platform/api/dc.h"
#include "platform/api/printing.h"
#include "platform/api/services.h"

namespace {

constexpr const char* kProcessing = "Processing...";
constexpr const char* kPrintError = "Print Error...";
// Pixels that Layout adds below the scaled form: a form 480 high gets a window rectangle 530 high.
constexpr int kWindowChrome = 50;
constexpr std::uint32_t kCopyFrame = 0xC0C0C0;
/// Dark grey: readable on the light button face that every form has as background, and quieter
/// than the items' black texts.
constexpr std::uint32_t kFooterTextColour = 0x505050;

std::vector<CxTextBox*> TextBoxes(const CxDialog& form) {
    std::vector<CxTextBox*> boxes;
    for (int i = 0; CxTextBox* box = form.TextBox(i); ++i)
        boxes.push_back(box);
    return boxes;
}

}  // namespace

// Gives 1 for OK with accepted values. The last refusal is kept for comparison: refused with "A"
// the form runs again, a second "A" ends with 2, but a "B" gives the user another run.
int CxDialog::DoModal() {
    std::string refused;
    for (;;) {
        const int answer = forms::GetFormRunner().RunModal(*this);
        // A runner that answers without a window (a script, a test) ends the run without the OK
        // handling: its values are checked here, and a refusal runs the form again. An answer that
        // brings back what was just refused mends nothing: the run ends as a Cancel.
        if (answer != 1)
            return answer;
        CollectValues();
        const std::string refusal = ValuesRefusal();
        if (refusal.empty())
            return answer;
        KyrMessageBox(refusal);
        if (refusal == refused)
            return 2;
        refused = refusal;
    }
}

void CxDialog::ShowModeless() {
    // Set before the handover, because from the next call on the runner owns the object. Nobody
    // else may delete it, and no member should be touched after that call.
    m_modeless = 1;
    // A modeless form is made on the heap by its owner and hands itself over to the runner here.
    forms::GetFormRunner().ShowModeless(std::unique_ptr<CxDialog>(this));
}

// More than a question: when the form is free it also stops the timer and resets its id to -1.
// Call it only where the form is about to act on OK or Cancel. When busy it speaks the status and
// changes nothing.
bool CxDialog::CheckBusy() {
    if (m_busy) {
        SpeakStatus(kProcessing, 1);
        return true;
    }
    if (m_timerId != -1 && m_window != nullptr)
        m_window->StopTimer();
    m_timerId = -1;
    return false;
}

// A busy form skips the check of its values and goes straight to EndWithOK, where CheckBusy speaks
// the status and stops the closing.
void CxDialog::OnOK() {
    // The values are checked before the busy check stops the form's timer: a refused form goes on
    // as it was, with what was typed.
    if (!m_busy && !AcceptValues())
        return;
    EndWithOK();
}

void CxDialog::EndWithOK() {
    if (CheckBusy())
        return;
    if (m_onDialog)
        m_onDialog(this, m_owner, 1);
    // Read after the callback, so that the callback can still decide to keep the form open. The
    // same order holds in OnCancel.
    if (m_keepOpen)
        return;
    CollectValues();
    // Ends with 1, the answer that DoModal takes for OK and checks once more; OnCancel ends with
    // 2.
    if (m_window != nullptr)
        m_window->EndDialog(1);
}

// Neither collects nor checks values: a Cancel is never refused for what was typed. The callback
// gets 0 here and 1 on OK.
void CxDialog::OnCancel() {
    if (CheckBusy())
        return;
    if (m_onDialog)
        m_onDialog(this, m_owner, 0);
    if (m_keepOpen)
        return;
    if (m_window != nullptr)
        m_window->EndDialog(2);
}

void CxDialog::CloseWithOK() {
    // The owner closes the form (its own object going, a double click that chooses): nothing the
    // user typed is refused here; a modal run checks the values when it ends (DoModal).
    EndWithOK();
}

void CxDialog::OnClose() {
    // Tested here as well as in OnCancel, so that a busy form's values are not collected.
    // CheckBusy is left to OnCancel, which needs it to stop the timer.
    if (m_busy) {
        SpeakStatus(kProcessing, 1);
        return;
    }
    CollectValues();
    OnCancel();
}

// Control ids count from kFirstControlId, so the difference is the button's position. The values
// are collected before any handler runs, so that a click callback works with what is in the boxes
// now.
void CxDialog::OnButtonCommand(int controlId) {
    const int position = controlId - forms::kFirstControlId;
    m_clickedButton = position;
    CollectValues();
    CxButton* button = Button(position);
    if (button == nullptr) {
        char text[64];
        std::snprintf(text, sizeof text, "Invalid Button ID = %d", position);
        KyrMessageBox(text);
        return;
    }
    if (button->m_buttonType == CxButton::kOk) {
        OnOK();
        return;
    }
    if (button->m_buttonType == CxButton::kCancel) {
        OnCancel();
        return;
    }
    if (button->m_onClick && m_owner != nullptr) {
        // The callback may close the form or give it another window. The window is noted first and
        // compared afterwards, and the redraw is asked for only if the same one is still there.
        forms::FormWindow* window = m_window;
        button->m_onClick(this, m_owner);
        if (m_window != nullptr && m_window == window && button->m_redrawAfterClick)
            m_window->InvalidateForm();
    }
}

void CxDialog::OnEditChange(int controlId) {
    CxEditBox* edit = EditBox(controlId - forms::kFirstControlId);
    // Without an owner the callback is not called, even when one is set; OnListChange keeps the
    // same rule.
    if (edit == nullptr || !edit->m_onChange || m_owner == nullptr)
        return;
    edit->GetText();
    edit->m_onChange(this, m_owner);
}

void CxDialog::OnListChange(int controlId) {
    CxListBox* list = ListBox(controlId - forms::kFirstControlId);
    if (list == nullptr || !list->m_onSelChange || m_owner == nullptr)
        return;
    list->m_onSelChange(this, m_owner);
}

void CxDialog::OnTimer() {
    if (m_onTimer)
        m_onTimer(this, m_owner);
}

void CxDialog::OnHelp() {
    if (m_onHelp)
        m_onHelp(m_helpPage, m_helpKey);
}

// Sets the design extent to the box around all visible, loaded items, plus room for the footer.
// False means that nothing was fitted and the old extent stands.
bool CxDialog::FitToVisibleItems() {
    if (m_items.empty())
        return false;
    // The limits start crossed over, so that the first item replaces them all. If no item counts,
    // right stays below left and the test after the loop returns false.
    int left = 10000;
    int top = 10000;
    int right = -10000;
    int bottom = -10000;
    for (const auto& item : m_items) {
        if (!item->m_visible || !item->m_loaded)
            continue;
        const DesignRect& d = item->m_design;
        // The corners of a design rectangle may come in either order, hence the min and max of
        // each pair.
        left = std::min(left, static_cast<int>(std::min(d.x1, d.x2)));
        top = std::min(top, static_cast<int>(std::min(d.y1, d.y2)));
        right = std::max(right, static_cast<int>(std::max(d.x1, d.x2)));
        bottom = std::max(bottom, static_cast<int>(std::max(d.y1, d.y2)));
    }
    if (right <= left || bottom <= top)
        return false;
    if (m_footerMode != 0) {
        // The footer is sized by the form's width. With items 800 wide ending at 600, d is 8: the
        // footer line lies at 608 and the extent now ends at 632. Below a width of 100 the
        // division gives 0 and the footer gets no height.
        const int d = (right - left) / 100;
        m_footerLine = bottom + d;
        bottom += 4 * d;
    }
    m_designExtent = {left, top, right, bottom};
    // The extent must be set by now, since Layout takes the form's proportions from it. The
    // transform comes last, to map the new extent onto the client area.
    if (m_window != nullptr && !m_initialising)
        m_window->LayoutWindow();
    ComputeWindowTransform();
    return true;
}

// Gives the window's rectangle for a screen size, keeping the form's proportions. The header is
// read on each call, so the size fraction starts from its own value and not from one reduced by an
// earlier call.
platform::IntRect CxDialog::Layout(int screenWidth, int screenHeight, bool firstPlacement,
                                   platform::IntPoint currentTopLeft) {
    const DfeHeader header = ReadHeader();
    m_scalingMode = header.scalingMode;
    m_footerMode = header.footerMode;
    m_sizeFraction = header.sizeFraction;
    m_maxWidth = header.maxWidth;
    const double W = screenWidth - 4;
    const double H = screenHeight - 64;
    const double g = m_designExtent.Width() > 0
                         ? static_cast<double>(m_designExtent.Height()) / m_designExtent.Width()
                         : 1.0;
    double width = 0;
    double height = 0;
    double f = m_sizeFraction;
    // Here the screen is taller in proportion than the form, so the width is the tighter side.
    // With W 1920, H 1000 and a form of 800 by 400, 0.52 exceeds 0.5; a fraction of 0.5 gives 960
    // by 480. A maximum width of 768 lowers the fraction to 0.4 and the size to 768 by 384. A
    // maximum of 200 or less sets no limit.
    if (H / W > g) {
        if (m_maxWidth > 200)
            f = std::min(f, m_maxWidth / W);
        width = f * W;
        height = width * g;
    } else {
        // The fraction now applies to the height, so the width limit is turned into a height by g
        // before it is compared.
        if (m_maxWidth > 200)
            f = std::min(f, m_maxWidth * g / H);
        height = f * H;
        width = height / g;
    }
    m_sizeFraction = f;
    const int w = static_cast<int>(width + 0.5);
    const int h = static_cast<int>(height + 0.5);
    platform::IntPoint at = currentTopLeft;
    // Only the first placement chooses a position; later calls keep the current corner. A request
    // of (0, 0) counts as none and centres the form. Any other request is pulled left or up if the
    // form would pass the right or bottom limit.
    if (firstPlacement) {
        if (m_requestedPosition.x != 0 || m_requestedPosition.y != 0) {
            at = {std::min(m_requestedPosition.x, static_cast<int>(W) - w),
                  std::min(m_requestedPosition.y, static_cast<int>(H) - h)};
        } else {
            at = {(static_cast<int>(W) - w) / 2, (static_cast<int>(H) - h) / 2};
        }
    }
    return {at.x, at.y, at.x + w, at.y + h + kWindowChrome};
}

namespace {

// Maps design to pixels as value * scale + offset, with 16 pixels kept free in each direction. For
// a client from 0 to 816 and a design from 0 to 400 the scale is 2 and the offset 8, so the items
// span 8 to 808. A common scale takes the smaller one, and the offsets then centre the form on the
// other axis. Callers must rule out an empty design, which would divide by zero.
void MakeTransform(forms::FormTransform& t, const platform::IntRect& client, const platform::IntRect& design,
                   bool commonScale) {
    t.xScale = static_cast<double>(client.Width() - 16) / design.Width();
    t.yScale = static_cast<double>(client.Height() - 16) / design.Height();
    if (commonScale)
        t.xScale = t.yScale = std::min(t.xScale, t.yScale);
    t.xOffset = (client.left + client.right - (design.left + design.right) * t.xScale) / 2;
    t.yOffset = (client.top + client.bottom - (design.top + design.bottom) * t.yScale) / 2;
}

}  // namespace

void CxDialog::ComputeWindowTransform() {
    // With no usable client area or extent, the previous transform and m_transformReady stay as
    // they are.
    if (m_clientRect.Width() <= 0 || m_clientRect.Height() <= 0 || m_designExtent.Width() <= 0 ||
        m_designExtent.Height() <= 0)
        return;
    // Separate scales for x and y are allowed only in scaling mode 1 and only on the window; a
    // copy keeps the proportions.
    MakeTransform(m_transform, m_clientRect, m_designExtent,
                  m_transform.renderToDevice || m_scalingMode != 1);
    m_transform.pixelFactor = 1.0;
    m_footerRect = {static_cast<int>(m_designExtent.left * m_transform.xScale + m_transform.xOffset),
                    static_cast<int>(m_footerLine * m_transform.yScale + m_transform.yOffset),
                    static_cast<int>(m_designExtent.right * m_transform.xScale + m_transform.xOffset),
                    static_cast<int>(m_designExtent.bottom * m_transform.yScale + m_transform.yOffset)};
    m_transformReady = 1;
}

// Overwrites the same transform and footer rectangle that the window uses. The caller must run
// ComputeWindowTransform after painting, as PrintPage does.
void CxDialog::ComputeOutputTransform(const platform::IntRect& printRect, double pixelFactor) {
    if (printRect.Width() <= 0 || printRect.Height() <= 0 || m_designExtent.Width() <= 0 ||
        m_designExtent.Height() <= 0)
        return;
    m_printRect = printRect;
    MakeTransform(m_transform, printRect, m_designExtent, true);
    m_transform.pixelFactor = pixelFactor;
    m_footerRect = {static_cast<int>(m_designExtent.left * m_transform.xScale + m_transform.xOffset),
                    static_cast<int>(m_footerLine * m_transform.yScale + m_transform.yOffset),
                    static_cast<int>(m_designExtent.right * m_transform.xScale + m_transform.xOffset),
                    static_cast<int>(m_designExtent.bottom * m_transform.yScale + m_transform.yOffset)};
    m_transformReady = 1;
}

void CxDialog::PaintItems(platform::Dc& dc, bool paper) {
    const forms::FormTransform& t = m_transform;
    // Only a copy or a print fills the background here, 16 design units beyond the extent on each
    // side.
    if (t.renderToDevice) {
        const DesignRect grown{m_designExtent.left - 16.0, m_designExtent.top - 16.0,
                               m_designExtent.right + 16.0, m_designExtent.bottom + 16.0};
        dc.FillRect(forms::MapRect(grown, t), m_formColour);
    }
    for (const auto& item : m_items) {
        // On paper the push buttons (OK, Cancel, Print...) are no part of the report; check boxes
        // and radio buttons show its settings and stay.
        const auto* button = dynamic_cast<const CxButton*>(item.get());
        if (paper && button != nullptr &&
            (button->m_buttonType == CxButton::kPush || button->m_buttonType == CxButton::kOk ||
             button->m_buttonType == CxButton::kCancel))
            continue;
        item->Draw(&dc, &t);
    }
    if (m_footerMode < 1 || m_footerMode > 3)
        return;
    const platform::IntRect& r = m_footerRect;
    // The footer's text follows the height of its band: at 30 pixels the font is 24 high and the
    // margin 3.
    const int h = r.Height();
    forms::DcScope scope(dc);
    scope.Font(forms::ItemFont({.weight = 1}, static_cast<int>(0.8 * h)));
    const int margin = static_cast<int>(0.1 * h);
    const platform::Color oldColour = dc.SetTextColor(kFooterTextColour);
    const platform::BackgroundMode oldMode = dc.SetBkMode(platform::BackgroundMode::Transparent);
    const std::string left = m_footerMode == 1 ? "Program " + m_programName + " - Form " + m_formName
                             : m_footerMode == 2
                                 ? m_programName + " - Form: " + m_formName + " - " + m_datedCredit
                                 : m_companyCredit;
    dc.TextOut(r.left + margin, r.top + margin, left);
    if (m_footerMode == 3) {
        // Measured with the footer font already chosen, so that the text ends one margin before
        // the right edge.
        const std::string right = "Form " + m_formName + " - " + m_datedCredit;
        dc.TextOut(r.right - margin - dc.GetTextExtent(right).cx, r.top + margin, right);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
}

// Borrows the window's transform for one drawing. The flag must be set before the transform is
// computed, because it forces the common scale, and PaintItems reads it to fill the background.
void CxDialog::PaintCopy(platform::Dc& dc) {
    const forms::FormTransform saved = m_transform;
    m_transform.renderToDevice = 1;
    ComputeWindowTransform();
    PaintItems(dc);
    {
        forms::DcScope scope(dc);
        scope.Pen({platform::PenStyle::Solid, 4, kCopyFrame});
        scope.Brush(forms::kHollowBrush);
        dc.Rectangle(m_clientRect);
    }
    // The saved transform holds no footer rectangle, so the window's transform is computed again
    // to bring that back too.
    m_transform = saved;
    m_transform.renderToDevice = 0;
    ComputeWindowTransform();
}

void CxDialog::DrawPlotCursors(platform::Dc& dc) {
    const std::vector<CxTextBox*> boxes = TextBoxes(*this);
    for (CxPlot* plot : m_plots)
        plot->DrawCursor(dc, boxes, m_plotCursorX);
}

// Asks for each sized table that does not show all its rows whether to list it in full, and plans
// the pages. Page numbers run on from one table to the next.
void CxDialog::PlanListings(int pageWidth, int pageHeight) {
    m_listingPages.clear();
    int number = 0;
    for (CxPinax* table : m_tables) {
        if (!table->m_sized || table->AllRowsVisible())
            continue;
        const std::string name = table->m_name.empty() ? "Table" : table->m_name;
        const std::string question = name +
                                     " contains more data than can fit within the form window.\n\nWould you "
                                     "like a printout of the entire table ?\n";
        if (KyrMessageBox(question, platform::MessageButtons::YesNo) != platform::MessageResult::Yes)
            continue;
        // Rows run from one and a half lines below the headings (at the margin) while they stay
        // above the bottom margin.
        const int m = pageWidth / 10;
        const int h = std::max(1, (pageHeight - 2 * m) / 60);
        const int firstY = m + h + h / 2;
        const int rowsPerPage = std::max(1, (pageHeight - m - firstY) / h + 1);
        for (int first = 0; first < table->m_rows; first += rowsPerPage)
            m_listingPages.push_back({table, first, ++number});
    }
}

// Draws one planned page. The table needs a heading for each of its columns and rows, since both
// lists are read by index without a test.
void CxDialog::DrawListingPage(platform::Dc& dc, const ListingPage& page) {
    const platform::DeviceCaps caps = dc.GetDeviceCaps();
    const int W = caps.horzRes;
    const int H = caps.vertRes;
    const int m = W / 10;
    const int h = std::max(1, (H - 2 * m) / 60);
    const int g = (W - 2 * m) / 30;
    CxPinax& table = *page.table;
    forms::DcScope scope(dc);
    platform::Font font;
    font.face = "Courier";
    font.height = h;
    font.family = platform::FontFamily::Modern;
    scope.Font(font);
    scope.Pen({platform::PenStyle::Solid, 0, 0});
    const platform::BackgroundMode oldMode = dc.SetBkMode(platform::BackgroundMode::Transparent);
    // Widths are measured over all rows of the table, not just this page's, so that the columns
    // stand at the same places on each page. The font has to be selected before this. Headings do
    // not widen a column.
    std::vector<int> widths(static_cast<std::size_t>(table.m_columns), 0);
    for (int c = 0; c < table.m_columns; ++c) {
        for (int r = 0; r < table.m_rows; ++r) {
            const std::string cell = table.GetCell(r, c);
            if (!cell.empty())
                widths[static_cast<std::size_t>(c)] =
                    std::max(widths[static_cast<std::size_t>(c)], dc.GetTextExtent(cell).cx);
        }
    }
    char title[160];
    // A long table name is cut to what the buffer holds.
    std::snprintf(title, sizeof title, "Complete %s Listing - Page %d",
                  (table.m_name.empty() ? std::string("Table") : table.m_name).c_str(), page.number);
    dc.TextOut(m, m - 3 * h, title);
    dc.MoveTo(m, m - 2 * h);
    dc.LineTo(W - m, m - 2 * h);
    // Row headings get two line heights plus one gap before the first column; the rows below start
    // at the same x.
    int x = m + 2 * h + g;
    for (int c = 0; c < table.m_columns; ++c) {
        dc.TextOut(x, m, table.m_columnHeads[static_cast<std::size_t>(c)]);
        dc.MoveTo(x, m + h);
        dc.LineTo(x + widths[static_cast<std::size_t>(c)], m + h);
        x += widths[static_cast<std::size_t>(c)] + g;
    }
    int y = m + h + h / 2;
    // Stops at the table's end or at the bottom margin, whichever comes first; the next page goes
    // on at its own firstRow.
    for (int r = page.firstRow; r < table.m_rows && y <= H - m; ++r, y += h) {
        dc.TextOut(m, y, table.m_rowHeads[static_cast<std::size_t>(r)]);
        x = m + 2 * h + g;
        for (int c = 0; c < table.m_columns; ++c) {
            dc.TextOut(x, y, table.GetCell(r, c));
            x += widths[static_cast<std::size_t>(c)] + g;
        }
    }
    dc.SetBkMode(oldMode);
}

// Page 0 is the form itself, and page n draws the listing at index n - 1. The result tells whether
// another page follows, which for page 0 is known only after PlanListings has asked its questions.
bool CxDialog::PrintPage(platform::Dc& dc, int pageIndex) {
    m_printStarted = 1;
    if (pageIndex == 0) {
        const platform::DeviceCaps caps = dc.GetDeviceCaps();
        const int W = caps.horzRes;
        const int H = caps.vertRes;
        const int m = W / 10;
        m_transform.renderToDevice = 1;
        // The ratio of printable width to client width: 4000 printable dots over a client 1000
        // wide give 4. An empty client area gives 1.
        const double factor =
            m_clientRect.Width() > 0 ? static_cast<double>(W - 2 * m) / m_clientRect.Width() : 1.0;
        ComputeOutputTransform({m, m, W - m, H - m}, factor);
        PaintItems(dc, true);
        // The window's own transform is put back before PlanListings opens its message boxes.
        m_transform.renderToDevice = 0;
        ComputeWindowTransform();
        PlanListings(W, H);
        return !m_listingPages.empty();
    }
    const auto index = static_cast<std::size_t>(pageIndex - 1);
    if (index >= m_listingPages.size())
        return false;
    DrawListingPage(dc, m_listingPages[index]);
    return index + 1 < m_listingPages.size();
}

void CxDialog::OnPrintForm() {
    // The job is named after the form, as its window is: the name a PDF file of it is offered under.
    const bool ok =
        platform::GetPrinting().Print(WindowTitle(), platform::PageSetup{},
                                      [this](platform::Dc& dc, int page) { return PrintPage(dc, page); });
    m_transform.renderToDevice = 0;
    ComputeWindowTransform();
    // The pages hold pointers to tables and serve this job alone, so none are kept after it.
    m_listingPages.clear();
    // The printing service answers false for a cancelled dialog as for a failed job; only a job
    // that started and then failed is worth the spoken error.
    if (!ok && m_printStarted)
        SpeakStatus(kPrintError, 1);
    // Cleared for the next job, or a dialog cancelled then would be spoken as an error.
    m_printStarted = 0;
    if (m_window != nullptr)
        m_window->InvalidateForm();
}

void CxDialog::OnCopyForm() {
    if (m_window != nullptr)
        m_window->CopyForm();
}
