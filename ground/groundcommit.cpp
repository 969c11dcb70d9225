#include "ground/groundcommit.h"

#include <algorithm>
#include <utility>

#include "elements/electrode.h"
#include "ground/m139data.h"

GroundCommit::GroundCommit(M139Data& model) : m_model(model) {}

GroundCommit::~GroundCommit() {
    Revert();
}

bool GroundCommit::IsStagedAdd(const Electrode& element) const {
    return std::ranges::any_of(m_added, [&](const auto& added) { return added.get() == &element; });
}

void GroundCommit::Modify(Electrode& element) {
    if (IsStagedAdd(element) ||
        std::ranges::any_of(m_modified, [&](const Modified& m) { return m.element == &element; }))
        return;
    std::unique_ptr<Electrode> before = element.Clone();
    // A clone takes the model data only; what the views show of the element comes along too, so
    // that a Revert puts back the element exactly as it was.
    if (before) {
        before->iSelected = element.iSelected;
        before->iHighlight = element.iHighlight;
        before->iPageId = element.iPageId;
    }
    m_modified.push_back({&element, std::move(before)});
}

Electrode* GroundCommit::Add(std::unique_ptr<Electrode> element) {
    m_added.push_back(std::move(element));
    return m_added.back().get();
}

void GroundCommit::Remove(Electrode& element) {
    if (IsStagedAdd(element)) {
        std::erase_if(m_added, [&](const auto& added) { return added.get() == &element; });
        return;
    }
    if (std::ranges::find(m_removed, &element) == m_removed.end())
        m_removed.push_back(&element);
}

void GroundCommit::Reorder(std::vector<Electrode*> elements, Order order) {
    m_reorders.emplace_back(std::move(elements), order);
}

void GroundCommit::ModifySoil() {
    if (m_soilBefore || m_model.m_soilKeepers > 0)
        return;
    m_soilBefore = m_model.CopySoilState();
    ++m_model.m_soilKeepers;
}

bool GroundCommit::SoilChanged() const {
    return m_soilBefore && !SameSoil(*m_soilBefore, m_model.CopySoilState());
}

bool GroundCommit::OnlyPlotPagesChange() const {
    // The plot elements live on pages 2 and 3 and take no part in the solution; their page stays
    // what it was (the clone keeps it). New soil or model values change what is solved.
    const auto onPlotPage = [](const Electrode* element) {
        return element != nullptr && element->iPageId > 1;
    };
    if (SoilChanged() || m_dataBefore)
        return false;
    for (const Modified& m : m_modified)
        if (!onPlotPage(m.element) || (m.before && !onPlotPage(m.before.get())))
            return false;
    for (const auto& reorder : m_reorders)
        if (!std::ranges::all_of(reorder.first, onPlotPage))
            return false;
    return std::ranges::all_of(m_added, [&](const auto& e) { return onPlotPage(e.get()); }) &&
           std::ranges::all_of(m_removed, onPlotPage);
}

bool GroundCommit::Empty() const {
    return m_modified.empty() && m_added.empty() && m_removed.empty() && m_reorders.empty() &&
           !SoilChanged() && !m_dataBefore;
}

int GroundCommit::Push(const std::string& description) {
    if (Empty())
        return 0;
    const bool solvedValuesStay = m_entersNoSolvedValue || OnlyPlotPagesChange();
    m_model.RenumberElements();
    // Each record names positions of the list as it is when the record is made, and the records
    // are taken back newest first: the additions go, the removed elements return to their places,
    // the moves are undone, and then the positions of the clones are those they were taken at.
    std::vector<EditLogRecord> step;
    RecordChanges(step);
    ApplyReorders(step);
    ApplyRemovals(step);
    ApplyAdditions(step);
    for (std::size_t i = 0; i < step.size(); ++i) {
        step[i].iChain = i == 0 ? 0 : 1;
        step[i].sDescription = description;
    }
    if (!step.empty())
        m_model.PushUndoStep(std::move(step));
    // The case's solver keeps what it solved of the model as the step leaves it; the model's own
    // solution was made of the model before the step, and stays only where the step changed
    // nothing it was solved from.
    const bool keepSolver = m_keepSolution;
    const bool result = m_result;
    Clear();
    if (keepSolver && !solvedValuesStay)
        m_model.SetSolution(nullptr);
    m_model.ElementsChanged(ModelChange::Kind::Edit, description, keepSolver || solvedValuesStay, !result);
    return 1;
}

void GroundCommit::ReplaceModelData(GroundModelData data) {
    if (!m_dataBefore)
        m_dataBefore = m_model.CopyModelData();
    m_model.SetModelData(std::move(data));
}

void GroundCommit::RecordChanges(std::vector<EditLogRecord>& step) {
    if (m_dataBefore) {
        EditLogRecord values;
        values.iKind = EditLogRecord::kModelDataKind;
        values.data = std::move(m_dataBefore);
        step.push_back(std::move(values));
    }
    if (SoilChanged()) {
        EditLogRecord soil;
        soil.iKind = EditLogRecord::kSoilKind;
        soil.soil = std::move(m_soilBefore);
        step.push_back(std::move(soil));
    }
    EditLogRecord changed;
    changed.iKind = 3;
    for (Modified& m : m_modified) {
        if (m.before && m_model.ContainsElement(m.element)) {
            m.before->iListIndex = m.element->iListIndex;
            changed.vCopies.push_back(std::move(m.before));
        }
    }
    if (!changed.vCopies.empty())
        step.push_back(std::move(changed));
}

void GroundCommit::ApplyReorders(std::vector<EditLogRecord>& step) {
    for (auto& [elements, order] : m_reorders) {
        EditLogRecord moves;
        for (Electrode* element : elements)
            if (m_model.ContainsElement(element))
                moves.vIndices.push_back(element->iListIndex);
        std::ranges::sort(moves.vIndices);
        moves.vIndices.erase(std::unique(moves.vIndices.begin(), moves.vIndices.end()), moves.vIndices.end());
        if (moves.vIndices.empty())
            continue;
        EditLogRecord back;
        if (order == Order::ToBack)
            ElementEditLog::MoveToBack(moves, m_model.vElements, back);
        else
            ElementEditLog::MoveToFront(moves, m_model.vElements, back);
        step.push_back(std::move(back));
        m_model.RenumberElements();
    }
}

void GroundCommit::ApplyRemovals(std::vector<EditLogRecord>& step) {
    EditLogRecord removals;
    for (Electrode* element : m_removed) {
        if (!m_model.ContainsElement(element))
            continue;
        std::erase(m_model.vSelection, element);
        m_model.RemoveElementReferences(element);
        removals.vIndices.push_back(element->iListIndex);
    }
    if (removals.vIndices.empty())
        return;
    EditLogRecord back;
    ElementEditLog::Remove(removals, m_model.vElements, back);
    step.push_back(std::move(back));
}

void GroundCommit::ApplyAdditions(std::vector<EditLogRecord>& step) {
    if (m_added.empty())
        return;
    auto& list = m_model.vElements;
    EditLogRecord additions;
    for (auto& element : m_added) {
        element->iListIndex = static_cast<int>(list.size() + additions.vCopies.size());
        additions.vCopies.push_back(std::move(element));
    }
    EditLogRecord back;
    ElementEditLog::Insert(additions, list, back);
    step.push_back(std::move(back));
}

void GroundCommit::Revert() {
    M139Data& model = m_model;
    bool swapped = false;
    if (SoilChanged()) {
        model.SetSoilState(*m_soilBefore);
        swapped = true;
    }
    if (m_dataBefore) {
        model.SetModelData(std::move(*m_dataBefore));
        swapped = true;
    }
    for (auto it = m_modified.rbegin(); it != m_modified.rend(); ++it) {
        if (!it->before)
            continue;
        auto slot =
            std::ranges::find_if(model.vElements, [&](const auto& e) { return e.get() == it->element; });
        if (slot == model.vElements.end())
            continue;
        it->before->iListIndex = static_cast<int>(slot - model.vElements.begin());
        std::ranges::replace(model.vSelection, it->element, it->before.get());
        slot->swap(it->before);
        swapped = true;
    }
    Clear();
    // The segments point at the objects that were just deleted; the model is again the one its
    // solution was made of.
    if (swapped) {
        const auto solution = model.Solution();
        model.InvalidateAnalysis();
        model.SetSolution(solution);
    }
}

void GroundCommit::Clear() {
    if (m_soilBefore) {
        m_soilBefore.reset();
        --m_model.m_soilKeepers;
    }
    m_modified.clear();
    m_added.clear();
    m_removed.clear();
    m_reorders.clear();
    m_dataBefore.reset();
    m_keepSolution = false;
    m_entersNoSolvedValue = false;
    m_result = false;
}

namespace {

int PushSoilLayers(M139Data& model, std::vector<SoilLayer> layers, const std::string& description,
                   bool keepSolution, bool result) {
    GroundCommit commit(model);
    commit.ModifySoil();
    if (keepSolution)
        commit.KeepSolution();
    if (result)
        commit.AsResult();
    model.SetSoilLayers(std::move(layers));
    return commit.Push(description);
}

}  // namespace

int CommitSoilLayers(M139Data& model, std::vector<SoilLayer> layers, const std::string& description) {
    return PushSoilLayers(model, std::move(layers), description, false, false);
}

int CommitFoundSoilLayers(M139Data& model, std::vector<SoilLayer> layers, const std::string& description,
                          bool solvedIn) {
    return PushSoilLayers(model, std::move(layers), description, solvedIn, true);
}
