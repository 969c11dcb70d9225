#pragma once

// Stand-in until the grounding solver lands: the solver's own header replaces this file. It holds
// only what elements use of the table.

#include <memory>
#include <vector>

class CCondSeg;

/// An owning, ordered table of conductor segments.
class SegmentTable {
public:
    SegmentTable();
    ~SegmentTable();
    SegmentTable(const SegmentTable&) = delete;
    SegmentTable& operator=(const SegmentTable&) = delete;

    int Count() const { return static_cast<int>(m_segments.size()); }
    /// The segment at `index`, or null out of range.
    CCondSeg* At(int index) const;
    /// Takes ownership and appends; returns the appended segment.
    CCondSeg& Append(std::unique_ptr<CCondSeg> segment);

private:
    std::vector<std::unique_ptr<CCondSeg>> m_segments;
};
