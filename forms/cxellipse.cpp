/*
 * Loads an ellipse item from its record and draws it as a whole ellipse, a chord or an open arc.
 * CxObject::Load calls LoadFields, and CxObject::Draw calls Paint with the design rectangle
 * already mapped to pixels.
 */
#include "forms/cxellipse.h"

#include "forms/dfereader.h"
#include "forms/formdraw.h"
#include "platform/api/dc.h"

bool CxEllipse::LoadFields(forms::DfeReader& r, int) {
    // The chain stops at the first read that fails, so the order here is the order of the words in
    // the record.
    return ReadDesignRect(r, false) && r.Word(m_arcStartX) && r.Word(m_arcStartY) && r.Word(m_arcEndX) &&
           r.Word(m_arcEndY) && r.Colour(m_fillColour) && r.Colour(m_lineColour) && r.Word(m_reserved) &&
           r.Word(m_filled) && r.Word(m_arc);
}

bool CxEllipse::Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) {
    // The arc's end points are in design units like the rectangle, so they need the same
    // transform.
    const platform::IntPoint start{t.X(m_arcStartX), t.Y(m_arcStartY)};
    const platform::IntPoint end{t.X(m_arcEndX), t.Y(m_arcEndY)};
    forms::DcScope scope(dc);
    scope.Pen({platform::PenStyle::Solid, 0, m_lineColour});
    if (m_filled) {
        scope.Brush({platform::BrushStyle::Solid, m_fillColour, platform::HatchStyle::Horizontal});
        if (m_arc)
            dc.Chord(rect, start, end);
        else
            dc.Ellipse(rect);
    } else {
        scope.Brush(forms::kHollowBrush);
        if (m_arc)
            dc.Arc(rect, start, end);
        else
            dc.Ellipse(rect);
    }
    m_pixelRect = forms::Inflate(rect, 2);
    return true;
}
