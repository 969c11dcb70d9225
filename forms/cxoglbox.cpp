#include "forms/cxoglbox.h"

#include "forms/dfereader.h"

bool CxOglBox::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, false) && r.Word(m_frameStyle) && r.Colour(m_clearColour);
}

void CxOglBox::ClearColour(float rgb[3]) const {
    rgb[0] = static_cast<float>(m_clearColour & 0xFF) / 255.0f;
    rgb[1] = static_cast<float>((m_clearColour >> 8) & 0xFF) / 255.0f;
    rgb[2] = static_cast<float>((m_clearColour >> 16) & 0xFF) / 255.0f;
}
