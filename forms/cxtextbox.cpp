/*
 * Draws a label whose text comes from the owner while its record supplies only colours, frame,
 * alignment and font. A draw with a transform stores the pixel rectangle, font height and margin,
 * and a draw without one reuses them.
 */
#include "forms/cxtextbox.h"

#include "forms/dfereader.h"
#include "forms/formdraw.h"
#include "forms/labeldraw.h"
#include "forms/samplecontent.h"

bool CxTextBox::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, true) && r.Colour(m_textColour) && r.Colour(m_backColour) &&
           r.Word(m_frameStyle) && r.Word(m_reserved) && r.Word(m_alignment) && r.Word(m_font.face) &&
           r.Word(m_font.weight) && r.Word(m_font.italic);
}

void CxTextBox::FillSample() {
    m_text = forms::SampleText(m_alignment, 1);
}

void CxTextBox::SetTextAndRedraw(const std::string& text) {
    if (text == m_text)
        return;
    m_text = text;
    Redraw(true);
}

bool CxTextBox::Draw(platform::Dc* dc, const forms::FormTransform* t) {
    if (!m_visible)
        return true;
    if (!m_loaded || dc == nullptr)
        return false;
    // Only this branch updates the stored geometry. A design height of 25 at scale 2 gives 50, so
    // a font height of 40 and a margin of 5.
    if (t != nullptr) {
        m_pixelRect = forms::MapRect(m_design, *t);
        const double h = (m_design.y2 - m_design.y1) * t->yScale;
        m_fontHeight = static_cast<int>(h * 0.8 + 0.5);
        m_margin = static_cast<int>(h * 0.1 + 0.5);
    }
    forms::LabelStyle style{
        m_textColour, m_backColour, m_frameStyle, m_frameStyle != 4, m_alignment, m_font, 2};
    forms::DrawLabel(*dc, m_pixelRect, m_text, style, m_fontHeight, m_margin);
    return true;
}
