#include "instrument/caselinks.h"

void CaseAnalysisStandIn::SetFileValues(const AnalysisFileValues& values) {
    m_values = values;
    m_omega = 2 * 3.14159265358979323846 * values.baseFrequency;
}
