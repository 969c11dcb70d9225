#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

#include "solver/multilayersoilcontrols.h"
#include "solver/soillayer.h"

class Electrode;
class M139Data;

/// What a worker learned about one element of the ground model while it computed on a snapshot.
struct ElementFinding {
    int iIndex = 0;  ///< the element's position in the live list when the snapshot was taken
    /// The live element the snapshot cloned: used only while it is still in the model's list, so
    /// that the finding of an element the user deleted in the meantime is dropped.
    Electrode* pSource = nullptr;
    int iHighlight = 0;
    int iEquivStatus = 0;
    /// New parameters (feet) when the run changed them; empty when it did not.
    std::vector<double> vParameters;
};

/// Everything a run on a snapshot hands back to the live ground model.
struct ElementFindings {
    /// One entry per element whose highlight, equivalent-radius status or parameters changed.
    std::vector<ElementFinding> vElements;
    /// The run reset the ground solution: the model's ground-data and soil-data flags are set.
    bool bSolutionReset = false;
    /// The multilayer soil controls when the solver's complex-image set-up changed them.
    std::optional<MultilayerSoilControls> soilControls;
    /// The soil layers the run's completed analysis estimated, when they differ from the model's
    /// as the run took them; the run's solution was made in them.
    std::optional<std::vector<SoilLayer>> soilEstimate;
};

/// Applies the findings to the live model on the user-interface thread; a finding whose element is
/// no longer in the model is skipped, and the model's observers hear of the findings when any
/// element changed. Returns the number of elements changed.
int ApplyElementFindings(M139Data& model, const ElementFindings& findings);

/// The elements in the model's list, for the checks that a remembered element is still there.
std::unordered_set<const Electrode*> LiveElements(M139Data& model);
