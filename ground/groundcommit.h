#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ground/groundmodeldata.h"
#include "ground/soilstate.h"
#include "solver/soillayer.h"

class Electrode;
class M139Data;
struct EditLogRecord;

/// The one way a live ground model changes: stage the changes, then Push them as one undo step, or
/// Revert them. Modify takes a clone of an element before it is changed in place; Add and Remove
/// are staged and applied at Push. A commit that goes without Push or Revert reverts.
///
///     GroundCommit commit(model);
///     commit.Modify(element);
///     element.vParameters[0] = 2.0;
///     commit.Push("Move");
///
/// User-interface thread only, like the model.
class GroundCommit {
public:
    /// Where Reorder puts elements: the back is the start of the list (drawn first), the front its end.
    enum class Order { ToBack, ToFront };

    explicit GroundCommit(M139Data& model);
    ~GroundCommit();
    GroundCommit(const GroundCommit&) = delete;
    GroundCommit& operator=(const GroundCommit&) = delete;

    /// Keeps a clone of an element of the list as it is now; call before changing it. Once per
    /// element: later calls keep the first clone. Nothing for an element staged by Add.
    void Modify(Electrode& element);
    /// Stages a new element, appended to the list at Push; returns it.
    Electrode* Add(std::unique_ptr<Electrode> element);
    /// Stages the removal of an element of the list; an element staged by Add is dropped at once.
    void Remove(Electrode& element);
    /// Stages moving elements of the list to the back or the front, keeping their order among
    /// themselves; applied at Push, before the removals.
    void Reorder(std::vector<Electrode*> elements, Order order);
    /// Keeps the model's soil (layers, controls, soil method) as it is now; call before a form
    /// changes it in place. The step records it when the soil then differs. While another commit
    /// of the model keeps the soil (a form opened from a form), this one leaves it to that one,
    /// whose step then takes the change: one edit, one step.
    void ModifySoil();
    /// Gives the model every value of `data` (all it holds apart from its elements: soil, options,
    /// titles, layers, views) now; the step takes the values back. The first call keeps the values
    /// the model had.
    void ReplaceModelData(GroundModelData data);
    /// The case's solver has solved the model as this step leaves it (a measurement solved in the
    /// soil it estimated): Push keeps the solver's segmentation and solution instead of dropping
    /// them. The model's Solution() was made before the step and goes all the same. (A step that
    /// changes plot-page elements only keeps both by itself: they take no part in a solution.)
    void KeepSolution() { m_keepSolution = true; }
    /// The step changes nothing a solution is made of (the safety settings, which only judge its
    /// voltages): Push keeps the solver's solution and the model's, and the maps stay current.
    void EntersNoSolvedValue() { m_entersNoSolvedValue = true; }
    /// The step holds what a run of the case's data found (a soil interpretation, a measurement's
    /// soil estimate), which the same data give again: Push leaves the case's modified flag as it was,
    /// so that a playback that changes nothing the user made asks nothing when the case closes.
    void AsResult() { m_result = true; }
    /// True when nothing is staged and the soil is as ModifySoil kept it.
    bool Empty() const;

    /// Reorders, removes, then appends what is staged, records the clones and these as one undo step, marks
    /// the case modified, drops the segmentation and the model's solution (unless the step keeps
    /// them), moves the revision on and tells the observers. 1 when something was pushed; 0, with
    /// nothing done, for an empty commit.
    int Push(const std::string& description);
    /// Puts every modified element back from its clone (the changed object is deleted: references
    /// to it are invalid afterwards) and drops what is staged; no undo step, no notification.
    void Revert();

private:
    struct Modified {
        Electrode* element;
        std::unique_ptr<Electrode> before;  ///< null for a class without a copy
    };

    bool IsStagedAdd(const Electrode& element) const;
    bool SoilChanged() const;
    /// True when every element staged lives on a plot page (page 2 or 3) and the soil and the model
    /// values stay.
    bool OnlyPlotPagesChange() const;
    // The parts of Push, in their order; each appends its record to the step when it has one.
    void RecordChanges(std::vector<EditLogRecord>& step);
    void ApplyReorders(std::vector<EditLogRecord>& step);
    void ApplyRemovals(std::vector<EditLogRecord>& step);
    void ApplyAdditions(std::vector<EditLogRecord>& step);
    void Clear();

    M139Data& m_model;
    std::vector<Modified> m_modified;
    std::vector<std::unique_ptr<Electrode>> m_added;
    std::vector<Electrode*> m_removed;
    std::vector<std::pair<std::vector<Electrode*>, Order>> m_reorders;
    std::optional<SoilState> m_soilBefore;
    std::optional<GroundModelData> m_dataBefore;
    bool m_keepSolution = false;
    bool m_entersNoSolvedValue = false;
    bool m_result = false;
};

/// Sets the soil layers of a live model as one undo step `description` (observers told, solution
/// dropped); no step when they are the layers it has. User-interface thread.
int CommitSoilLayers(M139Data& model, std::vector<SoilLayer> layers, const std::string& description);
/// As CommitSoilLayers, for layers a run of the case's data found (GroundCommit::AsResult). With
/// `solvedIn` the case's solver has just solved the model in them: the step keeps that solution,
/// which is then the solution of the model's new revision.
int CommitFoundSoilLayers(M139Data& model, std::vector<SoilLayer> layers, const std::string& description,
                          bool solvedIn);
