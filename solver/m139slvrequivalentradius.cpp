// The resistance of one element solved alone, the bisection on the radius of the equivalent
// conductor that stands for a many-post element, and the cache of radii already found.
//
// A single-element solve works on a private solver that sees the element alone, with its own copy
// of the ground model's options: the case's solver keeps its segmentation and solution (a
// measurement thread may be using them), and the ground model's options are never switched.

#include <cmath>
#include <string>
#include <utility>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "platform/api/userinteraction.h"
#include "platform/api/waitcursor.h"
#include "solver/m139slvr.h"
#include "solver/solverelement.h"
#include "solver/solvermodel.h"

namespace {

/// The bounds of the logarithm of the radius searched (metres) and the number of bisection steps.
constexpr double kLogRadiusLargest = -0.5;
constexpr double kLogRadiusSmallest = -100.0;
constexpr int kBisectionSteps = 24;

/// The ground model as one element sees it when solved alone: that element only, with the soil of
/// the case's model and a private copy of its options.
class SingleElementModel final : public SolverModel {
public:
    SingleElementModel(SolverModel& model, SolverElement& element)
        : m_model(model), m_element(element), m_options(model.GetOptions()) {}

    int GetElementCount() const override { return 1; }
    SolverElement* ElementAt(int index) const override { return index == 0 ? &m_element : nullptr; }
    // The element belongs to the case's model: nothing here deletes or renumbers it.
    void DeleteElementAt(int) override {}
    void RenumberElements() override {}
    int IsLayerActive(int layer) const override { return m_model.IsLayerActive(layer); }
    int HasGroundData() const override { return 1; }
    int HasSoilData() const override { return m_model.HasSoilData(); }
    const std::vector<SoilLayer>& GetSoilLayers() const override { return m_model.GetSoilLayers(); }
    void SetSoilLayers(std::vector<SoilLayer> layers) override { m_model.SetSoilLayers(std::move(layers)); }
    MultilayerSoilControls& GetSoilControls() override { return m_model.GetSoilControls(); }
    GroundModelOptions& GetOptions() override { return m_options; }
    const GroundModelOptions& GetOptions() const override { return m_options; }

private:
    SolverModel& m_model;
    SolverElement& m_element;
    GroundModelOptions m_options;
};

}  // namespace

// Solves the element alone in `model`: the resistance of all its earthed segments at 1 V, and the
// numerical corrections the solution needed (empty when none). 0 when a step failed.
int M139Slvr::SolveAlone(SolverModel& model, double& resistance, std::string& corrections) {
    M139Slvr solver;
    solver.AttachModel(pM139Data, &model);
    solver.bCaseSolver = 0;
    solver.bSingleElementSolve = 1;
    solver.bShowProgress = bShowProgress;
    solver.bParallelFill = bParallelFill;
    // The matrix fill sets the soil up (once is enough: the segmentation only loads the layers).
    if (!solver.GroundSegmentation(1))
        return 0;
    const int n = solver.nGndNodes;
    if (!solver.CheckAvailableMemory(static_cast<std::int64_t>(8) * n * n))
        return 0;
    solver.AllocateVdfArrays(n);
    if (!solver.ComputeFullVDFmatrix(0) || !solver.GroundLUfactorization())
        return 0;
    resistance = solver.TiedSystemResistance();
    corrections = solver.NumericalCorrectionsText();
    return resistance > 0.0 ? 1 : 0;
}

int M139Slvr::ComputeSingleElementResistance(SolverElement* element, double* resistance, SolverModel* from) {
    if (from == nullptr)
        from = pModel;
    if (element == nullptr || resistance == nullptr || from == nullptr)
        return 0;
    SingleElementModel model(*from, *element);
    std::string corrections;
    double r = 0.0;
    if (!SolveAlone(model, r, corrections))
        return 0;
    if (!corrections.empty())
        KyrMessageBox(corrections, platform::MessageButtons::Ok, platform::MessageIcon::Warning);
    *resistance = r;
    return 1;
}

int M139Slvr::ComputeEquivalentRadius(SolverElement* element, double* radius, SolverModel* from) {
    const platform::WaitCursorScope wait;
    if (from == nullptr)
        from = pModel;
    if (element == nullptr || radius == nullptr || from == nullptr)
        return 0;
    if (!from->GetOptions().iEquivalentMode) {
        KyrMessageBox("Solver not in Equivalent Mode");
        return 0;
    }
    SingleElementModel model(*from, *element);
    std::string text;
    std::string corrections;
    auto setRadius = [&](double logRadius) {
        *radius = std::exp(logRadius);
        element->SetEquivalentRadius(*radius);
    };
    auto solve = [&](double& r) {
        std::string found;
        if (!SolveAlone(model, r, found))
            return false;
        if (corrections.empty())
            corrections = found;
        return true;
    };
    auto fail = [&]() {
        KyrMessageBox("Equivalent Radius Computation Failed\r\n" + text);
        element->SetEquivStatus(4);
        return 0;
    };

    // The target: the element as detailed, with the equivalent mode off in the private options.
    model.GetOptions().iEquivalentMode = 0;
    double target = 0.0;
    const bool solved = solve(target);
    model.GetOptions().iEquivalentMode = 1;
    if (!solved)
        return fail();
    double largest = 0.0, smallest = 0.0;
    setRadius(kLogRadiusSmallest);
    if (!solve(largest))
        return fail();
    setRadius(kLogRadiusLargest);
    if (!solve(smallest))
        return fail();
    if (target > largest) {
        text = common::CFormat("Target Resistance Too High (Max = %.4f Ohms)", largest);
        setRadius(kLogRadiusSmallest);
        return fail();
    }
    if (target < smallest) {
        text = common::CFormat("Target Resistance Too Low (Min = %.4f Ohms)", smallest);
        setRadius(kLogRadiusLargest);
        return fail();
    }
    double hi = kLogRadiusLargest, lo = kLogRadiusSmallest;
    for (int step = 0; step < kBisectionSteps; ++step) {
        const double t = (hi + lo) / 2.0;
        setRadius(t);
        double r = 0.0;
        if (!solve(r))
            return fail();
        if (target <= r)
            lo = t;
        else
            hi = t;
    }
    if (!corrections.empty())
        KyrMessageBox(corrections, platform::MessageButtons::Ok, platform::MessageIcon::Warning);
    return 1;
}

int M139Slvr::EquivalentRadiusKey(double p2, double length) {
    const double ratio = length / p2;
    if (!(ratio > 0.0) || std::isinf(ratio))
        return 0;
    return static_cast<int>(std::lround(2.0 * std::log(ratio)));
}

namespace {

/// The soil of the model the solver works on (none without one).
const std::vector<SoilLayer>& ModelSoil(const SolverModel* model) {
    static const std::vector<SoilLayer> kNone;
    return model != nullptr ? model->GetSoilLayers() : kNone;
}

}  // namespace

int M139Slvr::LookupEquivalentRadius(double* radius, double p1, double p2, double p3, double length) const {
    // Radii found in another soil do not hold in this one.
    if (!SameSoilLayers(vEquivRadiusSoil, ModelSoil(pModel)))
        return 0;
    const int key = EquivalentRadiusKey(p2, length);
    for (const EquivRadiusEntry& entry : vEquivRadiusCache)
        if (entry.iKey == key && std::fabs(p1 - entry.dParam1) <= 0.001 &&
            std::fabs(p2 - entry.dParam2) <= 0.1 && std::fabs(p3 - entry.dParam3) <= 0.1) {
            *radius = entry.dRadius;
            return 1;
        }
    return 0;
}

void M139Slvr::StoreEquivalentRadius(double radius, double p1, double p2, double p3, double length) {
    if (!SameSoilLayers(vEquivRadiusSoil, ModelSoil(pModel))) {
        vEquivRadiusCache.clear();
        vEquivRadiusSoil = ModelSoil(pModel);
    }
    vEquivRadiusCache.push_back({EquivalentRadiusKey(p2, length), radius, p1, p2, p3});
}

void M139Slvr::ClearEquivalentRadiusCache() {
    vEquivRadiusCache.clear();
    vEquivRadiusSoil.clear();
}
