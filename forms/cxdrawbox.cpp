#include "forms/cxdrawbox.h"

#include <cmath>

#include "forms/dfereader.h"

bool CxDrawBox::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, false) && r.Colour(m_backColour) && r.Word(m_frameStyle) &&
           r.Word(m_backgroundFilled);
}

bool CxDrawBox::SetMeterValue(double value) {
    if (std::fabs(value - m_meterValue) <= 0.001)
        return false;
    m_meterValue = value;
    return true;
}
