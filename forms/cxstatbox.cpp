/*
 * Loads a label's appearance and text from its record and paints it with a font sized from the box
 * height.
 */
#include "forms/cxstatbox.h"

#include "forms/dfereader.h"
#include "forms/formdraw.h"
#include "forms/labeldraw.h"

bool CxStatBox::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, true) && r.Colour(m_textColour) && r.Colour(m_backColour) &&
           r.Word(m_frameStyle) && r.Word(m_alignment) && r.Word(m_font.face) && r.Word(m_font.weight) &&
           r.Word(m_font.italic) && r.Text(m_text);
}

bool CxStatBox::Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) {
    m_pixelRect = rect;
    const double h = (m_design.y2 - m_design.y1) * t.yScale;
    forms::LabelStyle style{
        m_textColour, m_backColour, m_frameStyle, m_frameStyle <= 3, m_alignment, m_font, 1};
    // The font takes 80% of the scaled height and the margin 10%, both rounded: height 20 at scale
    // 1.5 gives 30, hence 24 and 3.
    forms::DrawLabel(dc, m_pixelRect, m_text, style, static_cast<int>(h * 0.8 + 0.5),
                     static_cast<int>(h * 0.1 + 0.5));
    return true;
}
