#include "forms/cxstatbox.h"

#include "forms/dfereader.h"

bool CxStatBox::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, true) && r.Colour(m_textColour) && r.Colour(m_backColour) &&
           r.Word(m_frameStyle) && r.Word(m_alignment) && r.Word(m_fontFace) && r.Word(m_fontWeight) &&
           r.Word(m_italic) && r.Text(m_text);
}
