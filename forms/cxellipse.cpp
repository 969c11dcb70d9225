#include "forms/cxellipse.h"

#include "forms/dfereader.h"

bool CxEllipse::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, false) && r.Word(m_arcStartX) && r.Word(m_arcStartY) && r.Word(m_arcEndX) &&
           r.Word(m_arcEndY) && r.Colour(m_fillColour) && r.Colour(m_lineColour) && r.Word(m_reserved) &&
           r.Word(m_filled) && r.Word(m_arc);
}
