#pragma once

#include <iterator>
#include <memory>
#include <vector>

class CCondSeg;

/// An owning, ordered table of conductor segments: the solver's conductor-segment and contributing-
/// segment tables, and the tables the soil methods build for their probes. Iteration yields
/// CCondSeg&. During a parallel matrix fill the table and its segments are only read.
class SegmentTable {
public:
    using Storage = std::vector<std::unique_ptr<CCondSeg>>;

    /// Iterator over the segments as references.
    template <typename Base, typename Segment>
    class BasicIterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = CCondSeg;
        using difference_type = std::ptrdiff_t;
        using pointer = Segment*;
        using reference = Segment&;

        BasicIterator() = default;
        explicit BasicIterator(Base it) : m_it(it) {}
        reference operator*() const { return **m_it; }
        pointer operator->() const { return m_it->get(); }
        BasicIterator& operator++() {
            ++m_it;
            return *this;
        }
        BasicIterator operator++(int) { return BasicIterator(m_it++); }
        BasicIterator& operator--() {
            --m_it;
            return *this;
        }
        BasicIterator& operator+=(difference_type n) {
            m_it += n;
            return *this;
        }
        BasicIterator operator+(difference_type n) const { return BasicIterator(m_it + n); }
        difference_type operator-(const BasicIterator& other) const { return m_it - other.m_it; }
        reference operator[](difference_type n) const { return *m_it[n]; }
        bool operator==(const BasicIterator& other) const { return m_it == other.m_it; }
        auto operator<=>(const BasicIterator& other) const { return m_it <=> other.m_it; }

    private:
        Base m_it{};
    };
    using iterator = BasicIterator<Storage::iterator, CCondSeg>;
    using const_iterator = BasicIterator<Storage::const_iterator, const CCondSeg>;

    SegmentTable();
    ~SegmentTable();
    SegmentTable(SegmentTable&&) noexcept;
    SegmentTable& operator=(SegmentTable&&) noexcept;
    SegmentTable(const SegmentTable&) = delete;
    SegmentTable& operator=(const SegmentTable&) = delete;

    int Count() const { return static_cast<int>(m_segments.size()); }
    bool Empty() const { return m_segments.empty(); }
    CCondSeg& operator[](int index) { return *m_segments[static_cast<std::size_t>(index)]; }
    const CCondSeg& operator[](int index) const { return *m_segments[static_cast<std::size_t>(index)]; }
    /// The segment at `index`, or null out of range.
    CCondSeg* At(int index) const;

    /// Takes ownership and appends; returns the appended segment.
    CCondSeg& Append(std::unique_ptr<CCondSeg> segment);
    /// Takes ownership and inserts before `index` (0..Count()).
    CCondSeg& Insert(int index, std::unique_ptr<CCondSeg> segment);
    /// Removes the segment at `index` from the table and hands it over.
    std::unique_ptr<CCondSeg> Release(int index);
    /// Deletes every segment.
    void Clear();
    void Reserve(int count);

    iterator begin() { return iterator(m_segments.begin()); }
    iterator end() { return iterator(m_segments.end()); }
    const_iterator begin() const { return const_iterator(m_segments.begin()); }
    const_iterator end() const { return const_iterator(m_segments.end()); }

    /// The owning storage, for reordering operations (sorting by group, cutting) of the segmentation.
    Storage& Segments() { return m_segments; }
    const Storage& Segments() const { return m_segments; }

private:
    Storage m_segments;
};
