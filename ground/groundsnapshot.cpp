/*
 * Holds a copy of the model data and clones of the live elements for a run, and carries the
 * results back afterwards. The constructor records each clone's marks and parameters as a
 * reference, and CollectFindings later compares the clones with it. UseSolver and TakeOwnersOver
 * direct the run at the clones before it starts; HandOwnersBack and HandSoilBack return segments
 * and soil to the live model once it is over. Calls of the solver model act on the clones and the
 * copied data, while single-element solves go to the run's solver or the live model.
 */
#include "ground/groundsnapshot.h"

#include <unordered_map>
#include <unordered_set>

#include "elements/electrode.h"
#include "elements/groundlayer.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/segmenttable.h"

namespace {

/// The controls the solver's complex-image set-up may rewrite (the interpretation's switch and
/// layer counts belong to the soil worker, which writes them to the live model itself).
bool SameComplexImageControls(const MultilayerSoilControls& a, const MultilayerSoilControls& b) {
    return a.nComplexImages == b.nComplexImages && a.nKernelSamples == b.nKernelSamples &&
           a.dKernelRangeFactor == b.dKernelRangeFactor && a.iRangeSearch == b.iRangeSearch;
}

}  // namespace

// The two "taken" members are copied from m_data, not from the model, so m_data must stay declared
// before them: members are initialised in the order of their declaration.
GroundModelSnapshot::GroundModelSnapshot(M139Data& model)
    : m_model(model),
      m_solver(model.GetSolver()),
      m_data(model.CopyModelData()),
      m_controlsTaken(m_data.soilControls),
      m_soilTaken(m_data.vSoilLayers),
      m_elementsRead(model.bElementsRead),
      m_soilRead(model.bSoilRead) {
    const int count = model.GetElementCount();
    m_entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Electrode* source = model.GetElementAt(i);
        // Null elements and failed clones are left out, so a position in m_entries can be lower
        // than the live one; entry.index keeps the live position. With live element 1 missing,
        // live element 2 becomes entry 1 with index 2.
        std::unique_ptr<Electrode> clone = source != nullptr ? source->Clone() : nullptr;
        if (!clone)
            continue;
        // Cloning leaves the marks to the new element: the data check starts from the user's.
        clone->pDocument = this;
        clone->SetSelected(source->GetSelected());
        clone->SetHighlight(source->GetHighlight());
        clone->SetEquivStatus(source->GetEquivStatus());
        // The clone's own encoding is the reference, so that a run that only re-encodes the
        // geometry reports no change (the round trip through metres may differ in the last bit).
        clone->GeometryToParameters();
        Entry entry;
        entry.source = source;
        entry.index = i;
        entry.highlight = clone->GetHighlight();
        entry.equivStatus = clone->GetEquivStatus();
        entry.parameters = clone->vParameters;
        entry.clone = std::move(clone);
        m_entries.push_back(std::move(entry));
    }
}

GroundModelSnapshot::~GroundModelSnapshot() = default;

void GroundModelSnapshot::MarkSolutionReset() {
    m_elementsRead = 1;
    m_soilRead = 1;
    m_solutionReset = true;
}

// Soil and controls are reported only when they differ from the copies taken at the start, and
// soil only after KeepSoilEstimate. An element appears when its parameters or one of its two marks
// changed.
ElementFindings GroundModelSnapshot::CollectFindings() const {
    ElementFindings findings;
    findings.bSolutionReset = m_solutionReset;
    if (!SameComplexImageControls(m_data.soilControls, m_controlsTaken))
        findings.soilControls = m_data.soilControls;
    if (m_soilEstimated && !SameSoilLayers(m_data.vSoilLayers, m_soilTaken))
        findings.soilEstimate = m_data.vSoilLayers;
    for (const Entry& entry : m_entries) {
        const Electrode& clone = *entry.clone;
        // An exact comparison of doubles, which works because the reference was encoded from the
        // clone itself.
        const bool moved = clone.vParameters != entry.parameters;
        if (!moved && clone.GetHighlight() == entry.highlight && clone.GetEquivStatus() == entry.equivStatus)
            continue;
        ElementFinding finding;
        finding.iIndex = entry.index;
        finding.pSource = entry.source;
        finding.iHighlight = clone.GetHighlight();
        finding.iEquivStatus = clone.GetEquivStatus();
        // Parameters go along only when they changed, so a clone that was merely highlighted does
        // not carry geometry back.
        if (moved)
            finding.vParameters = clone.vParameters;
        findings.vElements.push_back(std::move(finding));
    }
    return findings;
}

void GroundModelSnapshot::UseSolver(M139Slvr* solver) {
    m_solver = solver;
    for (Entry& entry : m_entries)
        entry.clone->pM139Slvr = solver;
}

// Segments whose owner is not a cloned element keep that owner; owner and model are redirected
// independently of each other.
void GroundModelSnapshot::TakeOwnersOver(SegmentTable& segments) {
    std::unordered_map<const SolverElement*, Electrode*> cloneOf;
    for (const Entry& entry : m_entries)
        cloneOf.emplace(entry.source, entry.clone.get());
    for (CCondSeg& segment : segments) {
        if (const auto found = cloneOf.find(segment.pOwner); found != cloneOf.end())
            segment.pOwner = found->second;
        if (segment.pModel == &m_model)
            segment.pModel = this;
    }
}

void GroundModelSnapshot::HandOwnersBack(SegmentTable& segments, M139Data& model) const {
    const std::unordered_set<const Electrode*> live = LiveElements(model);
    std::unordered_map<const SolverElement*, Electrode*> sourceOf;
    // The source pointer is only compared with the live set and not followed, because the user may
    // have deleted that element during the run.
    for (const Entry& entry : m_entries)
        sourceOf.emplace(entry.clone.get(), live.contains(entry.source) ? entry.source : nullptr);
    for (CCondSeg& segment : segments) {
        if (const auto found = sourceOf.find(segment.pOwner); found != sourceOf.end())
            segment.pOwner = found->second;
        // A segment reads its model's options whenever it is evaluated: the snapshot goes first.
        if (segment.pModel == this)
            segment.pModel = &model;
    }
}

// Three soils are compared: the live one now, the one taken and the one the run ended with. If the
// live soil still equals the one taken, the estimate is committed. If the user changed 100
// ohm-metres to 150 meanwhile, 150 stays, and the solution is dropped unless the run ended with
// that same soil.
void GroundModelSnapshot::HandSoilBack(M139Data& model, const ElementFindings& findings) const {
    const std::vector<SoilLayer> live = model.CopySoilLayers();
    if (findings.soilEstimate && SameSoilLayers(live, m_soilTaken)) {
        CommitFoundSoilLayers(model, *findings.soilEstimate, "Soil Estimation", true);
        return;
    }
    if (!SameSoilLayers(live, m_data.vSoilLayers))
        model.InvalidateAnalysis();
}

SolverElement* GroundModelSnapshot::ElementAt(int index) const {
    return index >= 0 && index < GetElementCount() ? m_entries[static_cast<std::size_t>(index)].clone.get()
                                                   : nullptr;
}

// Later clones move down one place, but their entry.index still names the live position. The
// clones' own list numbers follow only when RenumberElements is called.
void GroundModelSnapshot::DeleteElementAt(int index) {
    if (index >= 0 && index < GetElementCount())
        m_entries.erase(m_entries.begin() + index);
}

void GroundModelSnapshot::RenumberElements() {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].clone->SetListIndex(static_cast<int>(i));
}

// A layer number without a record counts as inactive.
int GroundModelSnapshot::IsLayerActive(int layer) const {
    const GroundLayer* record = GetGroundLayer(layer);
    return record != nullptr ? record->iActive : 0;
}

Electrode* GroundModelSnapshot::FindElementByProbeName(int probe) {
    const std::string* name = ProbeElementName(probe);
    if (name == nullptr)
        return nullptr;
    for (Entry& entry : m_entries)
        if (entry.clone->sGroup == *name)
            return entry.clone.get();
    return nullptr;
}

const GroundLayer* GroundModelSnapshot::GetGroundLayer(int layer) const {
    return m_data.FindLayer(layer);
}

Electrode* GroundModelSnapshot::GetElementAt(int index) {
    return index >= 0 && index < GetElementCount() ? m_entries[static_cast<std::size_t>(index)].clone.get()
                                                   : nullptr;
}

std::string GroundModelSnapshot::GetLayerTitle(int layer) const {
    return m_data.LayerTitle(layer);
}

// A solver other than the live model's own means the run has its own through UseSolver, and the
// solve goes there with the live model as its model argument. Otherwise the live model does the
// solve itself.
int GroundModelSnapshot::ComputeSingleElementResistance(Electrode& element, double& resistance) {
    if (m_solver != nullptr && m_solver != m_model.GetSolver())
        return m_solver->ComputeSingleElementResistance(&element, &resistance, &m_model);
    return m_model.ComputeSingleElementResistance(element, resistance);
}

int GroundModelSnapshot::ComputeEquivalentRadius(Electrode& element, double& radius) {
    if (m_solver != nullptr && m_solver != m_model.GetSolver())
        return m_solver->ComputeEquivalentRadius(&element, &radius, &m_model);
    return m_model.ComputeEquivalentRadius(element, radius);
}
