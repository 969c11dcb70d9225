// Undo and redo of the element-list edits of the 2-D editor.

#include <string>

#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "elements/electrode.h"
#include "ground/m139data.h"

namespace {

/// Tells the user that a record did not fit the element list: spoken, and shown, since a silent
/// failure would leave the user believing the edit was taken back whole.
void ReportUndoError(const std::string& text) {
    SpeakStatus(text, 1);
    KyrMessageBox(text);
}

/// Where the step that starts at `first` ends: one past its last record (records after the first
/// with a chain word not 0 belong to it).
std::size_t StepEnd(const std::deque<EditLogRecord>& list, std::size_t first) {
    std::size_t end = first + 1;
    while (end < list.size() && list[end].iChain != 0)
        ++end;
    return end;
}

}  // namespace

void M139Data::PushUndoStep(std::vector<EditLogRecord> records) {
    for (EditLogRecord& record : records)
        vUndoList.push_back(std::move(record));

    // The oldest records go by whole steps: a step without its first record would be taken back
    // only in part. The step being recorded is never cut, even when it alone exceeds the limit.
    while (vUndoList.size() > kMaxUndoRecords) {
        const std::size_t end = StepEnd(vUndoList, 0);
        if (end >= vUndoList.size())
            break;
        vUndoList.erase(vUndoList.begin(), vUndoList.begin() + static_cast<std::ptrdiff_t>(end));
    }
    vRedoList.clear();
}

void M139Data::ApplyRecord(EditLogRecord& record, EditLogRecord& result, bool redo) {
    bool ok = true;
    const char* error = nullptr;
    switch (record.iKind) {
        case 1:
            ok = ElementEditLog::Insert(record, vElements, result);
            error = "Insert error";
            break;
        case 2:
            ok = ElementEditLog::Remove(record, vElements, result);
            error = "Remove error";
            break;
        case 3:
            ok = ElementEditLog::Swap(record, vElements, result);
            error = "Swap error";
            break;
        case 4:
            ok = redo ? ElementEditLog::MoveToBack(record, vElements, result)
                      : ElementEditLog::MoveFromBack(record, vElements, result);
            error = redo ? "Move to back error" : "Move from back error";
            break;
        case 5:
            ok = redo ? ElementEditLog::MoveToFront(record, vElements, result)
                      : ElementEditLog::MoveFromFront(record, vElements, result);
            error = redo ? "Move to front error" : "Move from front error";
            break;
        case EditLogRecord::kSoilKind:
            // The soil as it is now goes to the other list; the record's comes back.
            ok = record.soil.has_value();
            if (ok) {
                result.iKind = EditLogRecord::kSoilKind;
                result.soil = CopySoilState();
                SetSoilState(*record.soil);
                record.soil.reset();
            }
            error = redo ? "Invalid Redo Action Code" : "Invalid Undo Action Code";
            break;
        case EditLogRecord::kModelDataKind:
            ok = record.data.has_value();
            if (ok) {
                result.iKind = EditLogRecord::kModelDataKind;
                result.data = CopyModelData();
                SetModelData(std::move(*record.data));
                record.data.reset();
            }
            error = redo ? "Invalid Redo Action Code" : "Invalid Undo Action Code";
            break;
        default:
            record.Clear();
            ok = false;
            error = redo ? "Invalid Redo Action Code" : "Invalid Undo Action Code";
            break;
    }
    if (!ok)
        ReportUndoError(error);
}

void M139Data::UndoOrRedo(std::deque<EditLogRecord>& from, std::deque<EditLogRecord>& to, bool redo) {
    int previousChain = 0;
    while (!from.empty()) {
        EditLogRecord result;
        result.iChain = previousChain;
        EditLogRecord& record = from.back();
        result.sDescription = record.sDescription;
        ApplyRecord(record, result, redo);
        const int chain = record.iChain;
        to.push_back(std::move(result));
        from.pop_back();
        DeselectAll();
        previousChain = chain;
        if (chain == 0)
            break;
    }
    RenumberElements();
}

void M139Data::Undo() {
    if (vUndoList.empty())
        return;
    const std::string description = vUndoList.back().sDescription;
    UndoOrRedo(vUndoList, vRedoList, false);
    ElementsChanged(ModelChange::Kind::Undo, description);
}

void M139Data::Redo() {
    if (vRedoList.empty())
        return;
    const std::string description = vRedoList.back().sDescription;
    UndoOrRedo(vRedoList, vUndoList, true);
    ElementsChanged(ModelChange::Kind::Redo, description);
}

void M139Data::AmendNewestStep() {
    if (vUndoList.empty())
        return;
    ElementsChanged(ModelChange::Kind::Edit, vUndoList.back().sDescription);
}
