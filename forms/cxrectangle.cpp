/*
 * Loads a rectangle's colours and styles in record order and paints its fill, then its frame.
 */
#include "forms/cxrectangle.h"

#include "forms/dfereader.h"
#include "forms/formdraw.h"
#include "platform/api/dc.h"

bool CxRectangle::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, false) && r.Colour(m_fillColour) && r.Colour(m_lineColour) &&
           r.Word(m_frameStyle) && r.Word(m_filled);
}

bool CxRectangle::Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) {
    if (m_filled)
        forms::FillSolid(dc, rect, m_fillColour);
    // The frame follows the fill so that it stays visible; a style outside 0 to 4 draws no frame.
    if (m_frameStyle >= 0 && m_frameStyle <= 3) {
        forms::DrawFrameEdge(dc, rect, m_frameStyle);
    } else if (m_frameStyle == 4) {
        forms::DcScope scope(dc);
        scope.Pen({platform::PenStyle::Solid, 0, m_lineColour});
        // Without the hollow brush, Rectangle would paint over the fill.
        scope.Brush(forms::kHollowBrush);
        dc.Rectangle(rect);
    }
    m_pixelRect = forms::Inflate(rect, 2);
    return true;
}
