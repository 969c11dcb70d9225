#include "solver/segmenttable.h"

#include "solver/ccondseg.h"

SegmentTable::SegmentTable() = default;
SegmentTable::~SegmentTable() = default;
SegmentTable::SegmentTable(SegmentTable&&) noexcept = default;
SegmentTable& SegmentTable::operator=(SegmentTable&&) noexcept = default;

CCondSeg* SegmentTable::At(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_segments[static_cast<std::size_t>(index)].get();
}

CCondSeg& SegmentTable::Append(std::unique_ptr<CCondSeg> segment) {
    m_segments.push_back(std::move(segment));
    return *m_segments.back();
}

CCondSeg& SegmentTable::Insert(int index, std::unique_ptr<CCondSeg> segment) {
    auto it = m_segments.insert(m_segments.begin() + index, std::move(segment));
    return **it;
}

std::unique_ptr<CCondSeg> SegmentTable::Release(int index) {
    auto it = m_segments.begin() + index;
    std::unique_ptr<CCondSeg> segment = std::move(*it);
    m_segments.erase(it);
    return segment;
}

void SegmentTable::Clear() {
    m_segments.clear();
}

void SegmentTable::Reserve(int count) {
    m_segments.reserve(static_cast<std::size_t>(count));
}
