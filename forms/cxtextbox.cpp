#include "forms/cxtextbox.h"

#include "forms/dfereader.h"

bool CxTextBox::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, true) && r.Colour(m_textColour) && r.Colour(m_backColour) &&
           r.Word(m_frameStyle) && r.Word(m_reserved) && r.Word(m_alignment) && r.Word(m_fontFace) &&
           r.Word(m_fontWeight) && r.Word(m_italic);
}

void CxTextBox::SetTextAndRedraw(const std::string& text) {
    if (text == m_text)
        return;
    m_text = text;
    Redraw(true);
}
