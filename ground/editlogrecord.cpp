/*
 * Applies a recorded edit to the element list and fills a second record with what is needed to
 * reverse it. Insert leaves indices that Remove can use, Remove leaves copies that Insert can use,
 * Swap reverses itself, and each move to an end of the list has a matching move from it. Elements
 * are moved between record and list, never copied, so each has one owner. A position that does not
 * fit makes the result false, but the remaining entries are still applied.
 */
#include "ground/editlogrecord.h"

#include <algorithm>

#include "elements/electrode.h"

// Drops the payload only; the chain, kind and description stay until Reset.
void EditLogRecord::Clear() {
    vCopies.clear();
    vIndices.clear();
    soil.reset();
    data.reset();
}

// The kernel range factor is compared exactly, so the smallest difference makes the soils differ.
bool SameSoil(const SoilState& a, const SoilState& b) {
    const MultilayerSoilControls &c = a.controls, &d = b.controls;
    return a.soilModelType == b.soilModelType && SameSoilLayers(a.layers, b.layers) &&
           c.nComplexImages == d.nComplexImages && c.nKernelSamples == d.nKernelSamples &&
           c.dKernelRangeFactor == d.dKernelRangeFactor && c.iUseStoredModel == d.iUseStoredModel &&
           c.nInterpretationLayers == d.nInterpretationLayers && c.nSyntheticLayers == d.nSyntheticLayers &&
           c.iRangeSearch == d.iRangeSearch;
}

void EditLogRecord::Reset() {
    Clear();
    iChain = 0;
    iKind = 0;
    sDescription.clear();
}

namespace {

using ElementEditLog::ElementList;

int Size(const ElementList& list) {
    return static_cast<int>(list.size());
}

bool Inside(int position, const ElementList& list) {
    return position >= 0 && position < Size(list);
}

/// Takes the element at a position out of the list.
std::unique_ptr<Electrode> TakeOut(ElementList& list, int position) {
    // The pointer is moved out first, because erase would otherwise destroy the element.
    std::unique_ptr<Electrode> element = std::move(list[static_cast<std::size_t>(position)]);
    list.erase(list.begin() + position);
    return element;
}

// `position` may equal the list's size, which appends; anything beyond is out of bounds.
void Place(ElementList& list, int position, std::unique_ptr<Electrode> element) {
    list.insert(list.begin() + position, std::move(element));
}

void SortIndices(EditLogRecord& record) {
    std::sort(record.vIndices.begin(), record.vIndices.end());
}

}  // namespace

namespace ElementEditLog {

bool Insert(EditLogRecord& record, ElementList& list, EditLogRecord& result) {
    // In ascending order each copy lands at its final index, since later ones go in behind it.
    // Putting B (1) and D (3) into A C gives A B C, then A B C D; D first would find the list too
    // short.
    std::stable_sort(record.vCopies.begin(), record.vCopies.end(),
                     [](const auto& a, const auto& b) { return a->iListIndex < b->iListIndex; });
    bool ok = true;
    for (auto& copy : record.vCopies) {
        const int index = copy->iListIndex;
        result.vIndices.push_back(index);
        if (index < 0 || index > Size(list)) {
            ok = false;
            // An element whose index does not fit is appended, so that it is not lost.
            list.push_back(std::move(copy));
        } else {
            Place(list, index, std::move(copy));
        }
    }
    record.vCopies.clear();
    result.iKind = 2;
    return ok;
}

bool Remove(EditLogRecord& record, ElementList& list, EditLogRecord& result) {
    SortIndices(record);
    bool ok = true;
    // Taking the highest index first leaves the lower ones valid: for 1 and 3 in A B C D, D goes
    // out and B is still at 1. The copies end up in descending order, which Insert sorts again.
    for (auto it = record.vIndices.rbegin(); it != record.vIndices.rend(); ++it) {
        if (!Inside(*it, list)) {
            ok = false;
            continue;
        }
        std::unique_ptr<Electrode> element = TakeOut(list, *it);
        // The copy goes back where it was taken from.
        element->iListIndex = *it;
        result.vCopies.push_back(std::move(element));
    }
    result.iKind = 1;
    return ok;
}

bool Swap(EditLogRecord& record, ElementList& list, EditLogRecord& result) {
    bool ok = true;
    for (auto& copy : record.vCopies) {
        const int index = copy->iListIndex;
        if (!Inside(index, list)) {
            ok = false;
            continue;
        }
        std::unique_ptr<Electrode>& slot = list[static_cast<std::size_t>(index)];
        // The outgoing element must learn its position before the exchange, so that a later Swap
        // can put it back.
        slot->iListIndex = index;
        slot.swap(copy);
        result.vCopies.push_back(std::move(copy));
    }
    record.vCopies.clear();
    result.iKind = 3;
    return ok;
}

bool MoveToBack(EditLogRecord& record, ElementList& list, EditLogRecord& result) {
    SortIndices(record);
    const int n = static_cast<int>(record.vIndices.size());
    bool ok = true;
    for (int i = n - 1; i >= 0; --i) {
        // The back is position 0. Each element already moved there shifts the rest up by one: for
        // 1 and 3 in A B C D, D gives D A B C, then B is found at 1 + 1 = 2, giving B D A C.
        // Working from the last index keeps the moved elements in their order.
        const int position = record.vIndices[static_cast<std::size_t>(i)] + (n - 1 - i);
        if (!Inside(position, list)) {
            ok = false;
            continue;
        }
        Place(list, 0, TakeOut(list, position));
    }
    result.iKind = 4;
    result.vIndices = record.vIndices;
    return ok;
}

bool MoveToFront(EditLogRecord& record, ElementList& list, EditLogRecord& result) {
    SortIndices(record);
    const int n = static_cast<int>(record.vIndices.size());
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        // The front is the end of the list. Each element already taken out lowers the later ones
        // by one: for 1 and 3 in A B C D, B gives A C D B, then D is found at 3 - 1 = 2, giving A
        // C B D.
        const int position = record.vIndices[static_cast<std::size_t>(i)] - i;
        if (!Inside(position, list)) {
            ok = false;
            continue;
        }
        list.push_back(TakeOut(list, position));
    }
    result.iKind = 5;
    result.vIndices = record.vIndices;
    return ok;
}

// Reverses MoveToBack, given the same indices. For 1 and 3 in B D A C, B has position 1 + 2 - 0 =
// 3 and goes in at 2, giving D A B C; D has 3 + 2 - 1 = 4 and goes in at 3, giving A B C D.
bool MoveFromBack(EditLogRecord& record, ElementList& list, EditLogRecord& result) {
    SortIndices(record);
    const int n = static_cast<int>(record.vIndices.size());
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        // The first element comes to rest at index[i] once the later ones have moved too.
        const int position = record.vIndices[static_cast<std::size_t>(i)] + n - i;
        if (list.empty() || position < 0 || position > Size(list)) {
            ok = false;
            continue;
        }
        // Out first, so the position counts one less (a position 0 leaves the list as it was).
        std::unique_ptr<Electrode> first = TakeOut(list, 0);
        Place(list, std::max(position - 1, 0), std::move(first));
    }
    result.iKind = 4;
    result.vIndices = record.vIndices;
    return ok;
}

// Reverses MoveToFront, given the same indices, taking from the end with the highest index first.
// For 1 and 3 in A C B D, D goes in at 3 - 1 = 2, giving A C D B, then B at 1, giving A B C D.
bool MoveFromFront(EditLogRecord& record, ElementList& list, EditLogRecord& result) {
    SortIndices(record);
    const int n = static_cast<int>(record.vIndices.size());
    bool ok = true;
    for (int i = n - 1; i >= 0; --i) {
        const int position = record.vIndices[static_cast<std::size_t>(i)] - i;
        if (list.empty() || position < 0 || position > Size(list)) {
            ok = false;
            continue;
        }
        std::unique_ptr<Electrode> last = std::move(list.back());
        list.pop_back();
        // A position at the end leaves the list as it was.
        Place(list, std::min(position, Size(list)), std::move(last));
    }
    result.iKind = 5;
    result.vIndices = record.vIndices;
    return ok;
}

}  // namespace ElementEditLog
