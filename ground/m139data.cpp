// The ground model's lifecycle, element list, soil lock and the interfaces the elements and the
// solver reach it through.

#include "ground/m139data.h"

#include <algorithm>
#include <string>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/programname.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "ground/layerforms.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"

// Keeps the element list, the selection and the element indices consistent with each other, and
// tells observers when the model has changed. An edit ends in ElementsChanged, which renumbers,
// marks the case modified, drops the solution unless told to keep it, and finally calls Notify.
// AppendElement and the delete methods stay silent, so their callers do that closing work. Soil
// data is copied in and out under one mutex, because a worker thread shares it.
std::string g_ProgramVersionText = kAppTitle;

M139Data::M139Data(void* hostDevice) : pHostDevice(hostDevice) {}

M139Data::~M139Data() {
    // The layers form shows this model's table: it closes with it.
    g_LayersForm.ModelClosing(*this);
    DeleteAllElements();
}

// The link on this side is set before the solver is told. A null solver clears this side only.
void M139Data::AttachSolver(M139Slvr* solver) {
    pM139Slvr = solver;
    if (solver != nullptr)
        solver->AttachModel(this, this);
}

// The selection holds raw pointers into vElements, so it is emptied before the elements are
// destroyed. No observer is told and the revision stays as it was.
void M139Data::DeleteAllElements() {
    vUndoList.clear();
    vRedoList.clear();
    vSelection.clear();
    vElements.clear();
}

void M139Data::DeselectAll() {
    vSelection.clear();
    for (const auto& element : vElements)
        element->SetSelected(0);
}

void M139Data::RenumberElements() {
    for (std::size_t i = 0; i < vElements.size(); ++i)
        vElements[i]->iListIndex = static_cast<int>(i);
}

Electrode* M139Data::AppendElement(std::unique_ptr<Electrode> element) {
    // The size before the push is the new element's position: with 4 elements in the list it gets
    // index 4.
    element->iListIndex = static_cast<int>(vElements.size());
    vElements.push_back(std::move(element));
    return vElements.back().get();
}

// Returns 1 on every path, even when the factory yields no marker. With markers at positions 2, 5
// and 9, count starts at 3, those at 2 and 5 are erased, and the loop stops at count 1 with the
// last one kept.
int M139Data::EnsureSingleMeterPosition() {
    auto isMarker = [](const std::unique_ptr<Electrode>& e) {
        return e->iType == ElementType::kMeterPosition;
    };
    auto count = std::count_if(vElements.begin(), vElements.end(), isMarker);
    if (count == 1)
        return 1;
    if (count == 0) {
        if (std::unique_ptr<Electrode> marker = CreateElement(ElementType::kMeterPosition, this))
            AppendElement(std::move(marker));
        return 1;
    }
    // Surplus markers go from the front, so that the last one in list order stays.
    for (auto it = vElements.begin(); it != vElements.end() && count > 1;) {
        if (isMarker(*it)) {
            // The selection entry goes first, since the erase below destroys the element it points
            // to.
            std::erase(vSelection, it->get());
            it = vElements.erase(it);
            --count;
        } else {
            ++it;
        }
    }
    RenumberElements();
    return 1;
}

void M139Data::RemoveElementReferences(Electrode* element) {
    // Only elements of type 32 are attached to others, and that type has no class in this program:
    // no element can hold an attachment list yet.
    if (element == nullptr || element->iType != ElementType::kRigidConductor)
        return;
}

int M139Data::ContainsElement(const Electrode* element) const {
    // Compares addresses only and never follows the pointer; null gives 0.
    return element != nullptr &&
           std::ranges::any_of(vElements, [element](const auto& e) { return e.get() == element; });
}

const GroundLayer* M139Data::GetGroundLayer(int layer) const {
    return FindLayer(layer);
}

Electrode* M139Data::GetElementAt(int index) {
    return index >= 0 && index < GetElementCount() ? vElements[static_cast<std::size_t>(index)].get()
                                                   : nullptr;
}

SolverElement* M139Data::ElementAt(int index) const {
    return index >= 0 && index < GetElementCount() ? vElements[static_cast<std::size_t>(index)].get()
                                                   : nullptr;
}

// An index out of range is ignored. Later elements move down one place but keep their old
// iListIndex until RenumberElements runs.
void M139Data::DeleteElementAt(int index) {
    if (index < 0 || index >= GetElementCount())
        return;
    std::erase(vSelection, vElements[static_cast<std::size_t>(index)].get());
    vElements.erase(vElements.begin() + index);
}

int M139Data::AddObserver(std::function<void(const ModelChange&)> observer) {
    const int id = m_nextObserverId++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void M139Data::RemoveObserver(int id) {
    std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

// The revision is raised before the first call, so observers already see the new number. One
// removed during the round is still called in it, and one added waits for the next change.
void M139Data::Notify(ModelChange::Kind kind, const std::string& description) {
    const ModelChange change{++m_revision, kind, description};
    // A copy: an observer may remove itself or add another while it is told.
    const auto observers = m_observers;
    for (const auto& [id, observer] : observers)
        observer(change);
}

void M139Data::ElementsReplaced() {
    m_solution.reset();
    Notify(ModelChange::Kind::Replaced, {});
}

void M139Data::FindingsApplied() {
    Notify(ModelChange::Kind::Findings, {});
}

// Indices are renewed and the old solution dropped before Notify, so that observers never read the
// state from before the edit.
void M139Data::ElementsChanged(ModelChange::Kind kind, const std::string& description, bool keepSolution,
                               bool markModified) {
    RenumberElements();
    if (markModified) {
        bModified = 1;
        if (SetDocumentModified)
            SetDocumentModified();
    }
    if (!keepSolution)
        InvalidateAnalysis();
    Notify(kind, description);
}

int M139Data::IsLayerActive(int layer) const {
    const GroundLayer* record = GetGroundLayer(layer);
    return record != nullptr ? record->iActive : 0;
}

// The returned copy is made before the lock is released. The mutex is not recursive, so a caller
// already holding LockSoilData must not call this or the other locking methods.
std::vector<SoilLayer> M139Data::CopySoilLayers() const {
    auto lock = LockSoilData();
    return vSoilLayers;
}

GroundModelData M139Data::CopyModelData() const {
    auto lock = LockSoilData();
    // The cast copies the base part only, leaving out elements, selection, undo lists and links.
    return static_cast<const GroundModelData&>(*this);
}

void M139Data::SetModelData(GroundModelData data) {
    auto lock = LockSoilData();
    static_cast<GroundModelData&>(*this) = std::move(data);
}

SoilState M139Data::CopySoilState() const {
    auto lock = LockSoilData();
    return {vSoilLayers, soilControls, iSoilModelType};
}

void M139Data::SetSoilState(const SoilState& soil) {
    auto lock = LockSoilData();
    vSoilLayers = soil.layers;
    soilControls = soil.controls;
    iSoilModelType = soil.soilModelType;
}

void M139Data::SetSoilLayers(std::vector<SoilLayer> layers) {
    auto lock = LockSoilData();
    vSoilLayers = std::move(layers);
}

void M139Data::SetSoilInterpretationSwitch(int on) {
    auto lock = LockSoilData();
    soilControls.iUseStoredModel = on;
}

void M139Data::SetDefaultSoilControls() {
    auto lock = LockSoilData();
    const MultilayerSoilControls defaults;
    soilControls.nComplexImages = defaults.nComplexImages;
    soilControls.nKernelSamples = defaults.nKernelSamples;
    soilControls.dKernelRangeFactor = defaults.dKernelRangeFactor;
}

// Each bad value is replaced on its own: 3 complex images become the default while a valid sample
// count of 200 stays, and the result is 0.
int M139Data::CheckComplexImageParameters() {
    std::string reasons;
    {
        auto lock = LockSoilData();
        const MultilayerSoilControls defaults;
        MultilayerSoilControls& c = soilControls;
        if (c.nComplexImages < 4 || c.nComplexImages > 12) {
            reasons += common::CFormat("\r\nNumber of complex images %d (4 to 12)", c.nComplexImages);
            c.nComplexImages = defaults.nComplexImages;
        }
        if (c.nKernelSamples < 100 || c.nKernelSamples > 10000) {
            reasons += common::CFormat("\r\nNumber of kernel samples %d (100 to 10000)", c.nKernelSamples);
            c.nKernelSamples = defaults.nKernelSamples;
        }
        // Written as a negated range test so that NaN, which fails every comparison, is also
        // replaced.
        if (!(c.dKernelRangeFactor >= 0.5 && c.dKernelRangeFactor <= 20.0)) {
            reasons += common::CFormat("\r\nKernel range factor %g (0.5 to 20)", c.dKernelRangeFactor);
            c.dKernelRangeFactor = defaults.dKernelRangeFactor;
        }
        if (reasons.empty())
            return 1;
        c.iRangeSearch = defaults.iRangeSearch;
    }
    // Shown after the inner block has released the soil lock, so a soil worker is not held up
    // while the message is open.
    KyrMessageBox("Invalid Complex Image Parameters" + reasons + "\r\n(Assuming Default Values)");
    return 0;
}
