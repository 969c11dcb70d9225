#include "forms/cxrectangle.h"

#include "forms/dfereader.h"

bool CxRectangle::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, false) && r.Colour(m_fillColour) && r.Colour(m_lineColour) &&
           r.Word(m_frameStyle) && r.Word(m_filled);
}
