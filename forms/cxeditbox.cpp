#include "forms/cxeditbox.h"

#include <algorithm>

#include "forms/dfereader.h"
#include "forms/formwindow.h"

bool CxEditBox::LoadFields(forms::DfeReader& r, int) {
    if (!(ReadDesignRect(r, true) && r.Colour(m_textColour) && r.Colour(m_backColour) &&
          r.Word(m_frameStyle) && r.Word(m_reserved) && r.Word(m_alignment) && r.Word(m_fontFace) &&
          r.Word(m_fontWeight) && r.Word(m_italic))) {
        return false;
    }
    r.OptionalWord(m_maxLength);
    r.OptionalWord(m_lineCount);
    r.OptionalWord(m_autoHScroll);
    r.OptionalWord(m_autoVScroll);
    r.OptionalWord(m_scrollBars);
    r.OptionalWord(m_upperCase);
    m_lineCount = std::max(1, m_lineCount);
    return r.Ok();
}

void CxEditBox::SetText(const char* text) {
    SetText(std::string(text != nullptr ? text : ""));
}

void CxEditBox::SetText(const std::string& text) {
    m_text = text;
    if (m_control != nullptr)
        m_control->SetText(m_text);
}

const std::string& CxEditBox::GetText() {
    if (m_control != nullptr)
        m_text = m_control->GetText();
    return m_text;
}

void CxEditBox::Enable(int enabled) {
    m_enabled = enabled;
    if (m_control != nullptr)
        m_control->SetEnabled(enabled != 0);
}

std::uint32_t CxEditBox::CurrentBackColour(std::uint32_t buttonFace) const {
    if (m_alarm)
        return 0x0000FF;
    return m_enabled ? m_backColour : buttonFace;
}
