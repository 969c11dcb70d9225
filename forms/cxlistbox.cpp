#include "forms/cxlistbox.h"

#include "forms/dfereader.h"
#include "forms/formwindow.h"

bool CxListBox::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, true) && r.Colour(m_textColour) && r.Colour(m_backColour) &&
           r.Word(m_fontFace) && r.Word(m_fontWeight) && r.Word(m_italic) && r.Word(m_alignment);
}

void CxListBox::SetItems(const std::vector<std::string>& entries, int index) {
    m_entries = entries;
    if (m_control != nullptr) {
        const auto shown = ShownEntries();
        m_control->Fill(shown);
    }
    SetCurSel(index);
}

void CxListBox::SetItems(const char* const* entries, int count, int index) {
    std::vector<std::string> list;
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
    for (const auto& e : m_entries)
        shown.push_back(" " + e);
    return shown;
}
