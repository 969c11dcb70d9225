#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ground/groundmodeldata.h"
#include "ground/soilstate.h"

class Electrode;

/// One record of the undo or redo list of a ground model: either element-list positions or element
/// copies that it owns until an operation moves them into the element list.
///
/// Kinds: 1 copies to insert, 2 positions to remove, 3 copies to swap in, 4 positions moved to the
/// back, 5 positions moved to the front, 6 a soil to swap in, 7 every value of the model apart from
/// its elements to swap in; 0 a record of no kind. The chain word
/// is 0 on the first record of a user step and not 0 on its further records.
struct EditLogRecord {
    static constexpr int kSoilKind = 6;
    static constexpr int kModelDataKind = 7;

    int iChain = 0;
    int iKind = 0;
    std::vector<std::unique_ptr<Electrode>> vCopies;
    std::vector<int> vIndices;
    std::string sDescription;
    /// The soil a record of kind 6 puts back.
    std::optional<SoilState> soil;
    /// The values a record of kind 7 puts back.
    std::optional<GroundModelData> data;

    /// Deletes the copies and empties both lists.
    void Clear();
    /// Clear, chain and kind 0, no description.
    void Reset();
};

/// The operations that apply an edit-log record to an element list and fill the result record that
/// takes the edit back. Each sorts the record's indices (copies: by list index)
/// ascending first; positions that do not fit the list are skipped (Insert appends instead) and
/// make the operation return false, with the rest of the record applied.
namespace ElementEditLog {
using ElementList = std::vector<std::unique_ptr<Electrode>>;
bool Insert(EditLogRecord& record, ElementList& list, EditLogRecord& result);
bool Remove(EditLogRecord& record, ElementList& list, EditLogRecord& result);
bool Swap(EditLogRecord& record, ElementList& list, EditLogRecord& result);
bool MoveToBack(EditLogRecord& record, ElementList& list, EditLogRecord& result);
bool MoveToFront(EditLogRecord& record, ElementList& list, EditLogRecord& result);
bool MoveFromBack(EditLogRecord& record, ElementList& list, EditLogRecord& result);
bool MoveFromFront(EditLogRecord& record, ElementList& list, EditLogRecord& result);
}  // namespace ElementEditLog
