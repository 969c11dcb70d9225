#include "solver/segmenttable.h"

#include "solver/ccondseg.h"

SegmentTable::SegmentTable() = default;
SegmentTable::~SegmentTable() = default;

CCondSeg* SegmentTable::At(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_segments[static_cast<std::size_t>(index)].get();
}

CCondSeg& SegmentTable::Append(std::unique_ptr<CCondSeg> segment) {
    m_segments.push_back(std::move(segment));
    return *m_segments.back();
}
