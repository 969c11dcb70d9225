/*
 * Keeps the entries and the selection of a drop-down list and shows them through a child control
 * or as a painted picture. SetItems, SetCurSel and Enable change the fields first and pass the
 * change on when a control exists, while GetCurSel takes the selection back from it. Draw places
 * the control for a window and paints a box with a button and an arrow when the transform renders
 * to a device.
 */
#include "forms/cxlistbox.h"

#include "forms/cxdialog.h"
#include "forms/dfereader.h"
#include "forms/formcodes.h"
#include "forms/formdraw.h"
#include "forms/formwindow.h"
#include "forms/itemcontrol.h"
#include "platform/api/dc.h"

bool CxListBox::LoadFields(forms::DfeReader& r, int) {
    if (!(ReadDesignRect(r, true) && r.Colour(m_textColour) && r.Colour(m_backColour) &&
          r.Word(m_font.face) && r.Word(m_font.weight) && r.Word(m_font.italic) && r.Word(m_alignment))) {
        return false;
    }
    // Light grey stands for the system button face.
    if (m_backColour == forms::kLightGrey)
        m_backColour = forms::kButtonFaceColour;
    return true;
}

void CxListBox::SetItems(const std::vector<std::string>& entries, int index) {
    m_entries = entries;
    if (m_control != nullptr) {
        const auto shown = ShownEntries();
        m_control->Fill(shown);
    }
    // Must follow the new entries, because SetCurSel checks the index against m_entries: index 3
    // with three entries becomes -1.
    SetCurSel(index);
}

void CxListBox::SetItems(const char* const* entries, int count, int index) {
    std::vector<std::string> list;
    // A null array gives an empty list. A null entry becomes an empty text instead of being
    // skipped, so the later entries keep their indices.
    for (int i = 0; entries != nullptr && i < count; ++i)
        list.emplace_back(entries[i] != nullptr ? entries[i] : "");
    SetItems(list, index);
}

int CxListBox::GetCurSel() {
    if (m_control != nullptr)
        m_curSel = m_control->GetCurSel();
    return m_curSel;
}

void CxListBox::SetCurSel(int index) {
    // An index outside the entries leaves the list without selection.
    m_curSel = (index >= 0 && index < static_cast<int>(m_entries.size())) ? index : -1;
    if (m_control != nullptr)
        m_control->SetCurSel(m_curSel);
}

std::string CxListBox::GetSelectedText() {
    const int sel = GetCurSel();
    // The index may come straight from the control, so it is checked against m_entries before use.
    return sel >= 0 && sel < static_cast<int>(m_entries.size()) ? m_entries[static_cast<std::size_t>(sel)]
                                                                : std::string();
}

void CxListBox::Enable(int enabled) {
    m_enabled = enabled;
    if (m_control != nullptr)
        m_control->SetEnabled(enabled != 0);
}

void CxListBox::FillSample() {
    std::vector<std::string> entries;
    for (int i = 1; i <= 10; ++i)
        entries.push_back("Entry " + std::to_string(i));
    SetItems(entries, 0);
}

std::vector<std::string> CxListBox::ShownEntries() const {
    std::vector<std::string> shown;
    shown.reserve(m_entries.size());
    // The blank is added for the control only; m_entries and GetSelectedText stay without it.
    for (const auto& e : m_entries)
        shown.push_back(" " + e);
    return shown;
}

bool CxListBox::Draw(platform::Dc* dc, const forms::FormTransform* t) {
    // A value from this call is the final result. The code below runs only without one, and it
    // uses t, and m_control for a window, with no test of its own.
    if (const auto done = forms::ShowItemControl(*this, m_control, dc, t))
        return *done;
    const platform::IntRect rect = forms::MapRect(m_design, *t);
    m_pixelRect = rect;
    // The font takes 85 % of the box height: 12 design units at a scale of 2 give 20.4, cut to 20.
    m_fontHeight = static_cast<int>((m_design.y2 - m_design.y1) * 0.85 * t->yScale);
    if (!t->renderToDevice) {
        // Only the window path compares and stores m_lastRect, so rendering to a device in between
        // does not cause the control to be placed again.
        if (rect == m_lastRect)
            return true;
        m_lastRect = rect;
        // The control's rectangle includes its drop-down part; the window makes the list itself.
        m_control->Place(rect, forms::ItemFont(m_font, m_fontHeight));
        return true;
    }
    const std::uint32_t back = m_enabled ? m_backColour : forms::kButtonFaceColour;
    forms::FillSolid(*dc, rect, back);
    dc->DrawEdge(rect, platform::EdgeStyle::Sunken, platform::EdgeSides::kRect);
    // The button is a square as wide as the box is high, at the right end and drawn in by 2
    // pixels.
    const int side = rect.Height();
    const platform::IntRect button =
        forms::Inflate({rect.right - side, rect.top, rect.right, rect.bottom}, -2);
    forms::FillSolid(*dc, button, forms::kButtonFaceColour);
    dc->DrawEdge(button, platform::EdgeStyle::Raised, platform::EdgeSides::kRect);
    {
        forms::DcScope scope(*dc);
        scope.Pen({platform::PenStyle::Solid, 0, 0});
        scope.Brush({platform::BrushStyle::Solid, 0, platform::HatchStyle::Horizontal});
        // A button 16 pixels wide gives h = 4: the arrow is 8 pixels wide at the top and runs from
        // cy - 2 down to its tip at cy + 3.
        const int h = button.Width() / 4;
        const int cx = (button.left + button.right) / 2;
        const int cy = (button.top + button.bottom) / 2;
        const platform::IntPoint triangle[] = {
            {cx - h, cy - h / 2}, {cx + h, cy - h / 2}, {cx, cy + h / 2 + 1}};
        dc->Polygon(triangle);
    }
    // The old text colour and background mode are kept and put back after the text, so the
    // caller's context is unchanged in both.
    const platform::Color old = dc->SetTextColor(m_textColour);
    const platform::BackgroundMode oldMode = dc->SetBkMode(platform::BackgroundMode::Transparent);
    forms::DrawTextLine(*dc, {rect.left + 3, rect.top + 1, button.left - 1, rect.bottom - 1},
                        GetSelectedText(), m_font, m_alignment);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(old);
    return true;
}
