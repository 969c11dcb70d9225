#include "instrument/caselinks.h"

namespace {
constexpr std::int32_t kSegmentRecordVersion = 1;
}

void CaseAnalysisStandIn::SetFileValues(const AnalysisFileValues& values) {
    m_values = values;
    m_omega = 2 * 3.14159265358979323846 * values.baseFrequency;
}

bool CaseSolverStandIn::WriteSegments(std::FILE* file) {
    for (const Segment& s : segments) {
        if (std::fwrite(&kSegmentRecordVersion, 4, 1, file) != 1 ||
            std::fwrite(s.a.data(), 8, 3, file) != 3 || std::fwrite(s.b.data(), 8, 3, file) != 3)
            return false;
    }
    return true;
}

bool CaseSolverStandIn::ReadSegment(std::FILE* file) {
    std::int32_t version = 0;
    Segment s;
    if (std::fread(&version, 4, 1, file) != 1 || version != kSegmentRecordVersion ||
        std::fread(s.a.data(), 8, 3, file) != 3 || std::fread(s.b.data(), 8, 3, file) != 3)
        return false;
    segments.push_back(s);
    return true;
}
