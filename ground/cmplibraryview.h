#pragma once

#include <memory>
#include <vector>

class Electrode;

/// What the composite element library needs of the 2-D editor view that opened it; the editor
/// view implements it.
class CmpLibraryView {
public:
    virtual ~CmpLibraryView() = default;

    /// 1 while an insertion waits for the user's click in the view.
    virtual int IsInsertionPending() const = 0;
    /// Takes the copies (already in the model's selection, not in its element list) and places them
    /// at the user's next left click in the view, which adds them to the model through a
    /// GroundCommit.
    virtual void BeginPendingInsertion(std::vector<std::unique_ptr<Electrode>> elements) = 0;
    /// Empties the view's selection (the model's selection list and marks).
    virtual void ClearSelection() = 0;
    /// The highest SELECT_GROUP of the model's elements.
    virtual int GetMaxSelectGroup() = 0;
};
