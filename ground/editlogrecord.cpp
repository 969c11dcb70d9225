#include "ground/editlogrecord.h"

#include <algorithm>

#include "elements/electrode.h"

void EditLogRecord::TakeIndices(const std::vector<Electrode*>& elements) {
    Clear();
    for (const Electrode* element : elements)
        vIndices.push_back(element->iListIndex);
}

void EditLogRecord::TakeCopies(const std::vector<Electrode*>& elements) {
    Clear();
    for (Electrode* element : elements) {
        std::unique_ptr<Electrode> copy = element->Clone();
        // A class without a copy cannot be taken back; its place stays empty rather than broken.
        if (copy) {
            copy->iListIndex = element->iListIndex;
            vCopies.push_back(std::move(copy));
        }
    }
}

void EditLogRecord::Clear() {
    vCopies.clear();
    vIndices.clear();
}

void EditLogRecord::Reset() {
    Clear();
    iChain = 0;
    iKind = 0;
    sDescription.clear();
}

namespace {

int Size(const std::vector<Electrode*>& list) {
    return static_cast<int>(list.size());
}

bool Inside(int position, const std::vector<Electrode*>& list) {
    return position >= 0 && position < Size(list);
}

/// Takes the element at a position out of the list.
Electrode* TakeOut(std::vector<Electrode*>& list, int position) {
    Electrode* element = list[static_cast<std::size_t>(position)];
    list.erase(list.begin() + position);
    return element;
}

void Place(std::vector<Electrode*>& list, int position, Electrode* element) {
    list.insert(list.begin() + position, element);
}

void SortIndices(EditLogRecord& record) {
    std::sort(record.vIndices.begin(), record.vIndices.end());
}

}  // namespace

namespace ElementEditLog {

bool Insert(EditLogRecord& record, std::vector<Electrode*>& list, EditLogRecord& result) {
    std::stable_sort(record.vCopies.begin(), record.vCopies.end(),
                     [](const auto& a, const auto& b) { return a->iListIndex < b->iListIndex; });
    bool ok = true;
    for (auto& copy : record.vCopies) {
        const int index = copy->iListIndex;
        result.vIndices.push_back(index);
        if (index < 0 || index > Size(list)) {
            ok = false;
            list.push_back(copy.release());
        } else {
            Place(list, index, copy.release());
        }
    }
    record.vCopies.clear();
    result.iKind = 2;
    return ok;
}

bool Remove(EditLogRecord& record, std::vector<Electrode*>& list, EditLogRecord& result) {
    SortIndices(record);
    bool ok = true;
    for (auto it = record.vIndices.rbegin(); it != record.vIndices.rend(); ++it) {
        if (!Inside(*it, list)) {
            ok = false;
            continue;
        }
        Electrode* element = TakeOut(list, *it);
        // The copy goes back where it was taken from.
        element->iListIndex = *it;
        result.vCopies.emplace_back(element);
    }
    result.iKind = 1;
    return ok;
}

bool Swap(EditLogRecord& record, std::vector<Electrode*>& list, EditLogRecord& result) {
    bool ok = true;
    for (auto& copy : record.vCopies) {
        const int index = copy->iListIndex;
        if (!Inside(index, list)) {
            ok = false;
            continue;
        }
        Electrode*& slot = list[static_cast<std::size_t>(index)];
        slot->iListIndex = index;
        result.vCopies.emplace_back(slot);
        slot = copy.release();
    }
    record.vCopies.clear();
    result.iKind = 3;
    return ok;
}

bool MoveToBack(EditLogRecord& record, std::vector<Electrode*>& list, EditLogRecord& result) {
    SortIndices(record);
    const int n = static_cast<int>(record.vIndices.size());
    bool ok = true;
    for (int i = n - 1; i >= 0; --i) {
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

bool MoveToFront(EditLogRecord& record, std::vector<Electrode*>& list, EditLogRecord& result) {
    SortIndices(record);
    const int n = static_cast<int>(record.vIndices.size());
    bool ok = true;
    for (int i = 0; i < n; ++i) {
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

bool MoveFromBack(EditLogRecord& record, std::vector<Electrode*>& list, EditLogRecord& result) {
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
        Electrode* first = list.front();
        Place(list, position, first);
        list.erase(list.begin());
    }
    result.iKind = 4;
    result.vIndices = record.vIndices;
    return ok;
}

bool MoveFromFront(EditLogRecord& record, std::vector<Electrode*>& list, EditLogRecord& result) {
    SortIndices(record);
    const int n = static_cast<int>(record.vIndices.size());
    bool ok = true;
    for (int i = n - 1; i >= 0; --i) {
        const int position = record.vIndices[static_cast<std::size_t>(i)] - i;
        if (list.empty() || position < 0 || position > Size(list)) {
            ok = false;
            continue;
        }
        Electrode* last = list.back();
        Place(list, position, last);
        list.pop_back();
    }
    result.iKind = 5;
    result.vIndices = record.vIndices;
    return ok;
}

}  // namespace ElementEditLog
