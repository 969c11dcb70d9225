#include "forms/cxbutton.h"

#include "forms/dfereader.h"
#include "forms/formwindow.h"

bool CxButton::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, true) && r.Colour(m_backColour) && r.Colour(m_textColour) &&
           r.Word(m_buttonType) && r.Word(m_frameStyle) && r.Word(m_fontFace) && r.Word(m_fontWeight) &&
           r.Word(m_alignment) && r.Word(m_flags) && r.Text(m_caption);
}

int CxButton::GetCheck() const {
    return m_control != nullptr ? m_control->GetCheck() : m_checked;
}

void CxButton::SetCheck(int checked) {
    m_checked = checked;
    if (m_control != nullptr)
        m_control->SetCheck(checked);
}
