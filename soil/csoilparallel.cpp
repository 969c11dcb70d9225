// Parallel evaluation of independent trial states (the neighbours of a pattern sweep, the gradient
// of steepest descent, the perturbations of a confidence column). Each state is evaluated on a
// trial evaluator: a quiet copy of this object's evaluation set-up with its own private solver and
// segments, so that the evaluations share nothing they write. An evaluation gives the same result
// on any evaluator, so the outcome does not depend on how the states were spread.

#include <mutex>

#include "common/parallelfor.h"
#include "numeric/rawarrays.h"
#include "soil/csoil.h"
#include "soil/csoiltrialevaluators.h"
#include "soil/soiltrialmodel.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

void CSoil::CopyEvaluationSetup(const CSoil& source) {
    bQuiet = true;
    iSoilDataCode = source.iSoilDataCode;
    nSoilLayers = source.nSoilLayers;
    nSoilState = source.nSoilState;
    nSoilGroups = source.nSoilGroups;
    nSegmentsPerProbe = source.nSegmentsPerProbe;
    nSoilPairClasses = source.nSoilPairClasses;
    nConfidenceSteps = 1;
    dProbeDiameter = source.dProbeDiameter;
    dProbeLength = source.dProbeLength;
    dAnalysisFrequency = source.dAnalysisFrequency;
    dMaxRodSegLength = source.dMaxRodSegLength;
    for (int i = 0; i < 4; ++i) {
        dDrivenRod[i] = source.dDrivenRod[i];
        dDrivenVoltageProbe[i] = source.dDrivenVoltageProbe[i];
        dDrivenCurrentReturn[i] = source.dDrivenCurrentReturn[i];
    }
    vSoilMeas = source.vSoilMeas;
    for (CSoilMeasurement& m : vSoilMeas)
        m.pSoil = this;
    nSoilMeas = static_cast<int>(vSoilMeas.size());
    pTrialModel->options = source.pTrialModel->options;
    pTrialModel->controls = source.pTrialModel->controls;

    AllocateGroupArrays();
    vSoilSegmentGroup = source.vSoilSegmentGroup;
    DeleteSegments();
    nSoilSegments = source.nSoilSegments;
    AllocateSegmentArrays();
    for (std::size_t s = 0; s < source.vSoilSegments.size() && s < vSoilSegments.size(); ++s) {
        if (source.vSoilSegments[s] == nullptr)
            continue;
        auto* copy = new CCondSeg(*source.vSoilSegments[s]);
        copy->AttachSolver(pM139Slvr);
        copy->pModel = pTrialModel;
        vSoilSegments[s] = copy;
    }
    for (int i = 0; i < nSoilSegments; ++i)
        for (int j = 0; j < nSoilSegments; ++j)
            iPairClass[i][j] = source.iPairClass[i][j];
}

void CSoil::PrepareTrialEvaluators(int count) {
    if (!pEvaluators)
        pEvaluators = std::make_unique<TrialEvaluators>();
    if (pEvaluators->nGeneration != nSetupGeneration) {
        pEvaluators->vSoils.clear();
        pEvaluators->nGeneration = nSetupGeneration;
    }
    while (static_cast<int>(pEvaluators->vSoils.size()) < count) {
        auto soil = std::make_unique<CSoil>(nullptr, nullptr, nullptr);
        soil->CopyEvaluationSetup(*this);
        pEvaluators->vSoils.push_back(std::move(soil));
    }
    // What the optimisers change between evaluations without a new set-up.
    for (auto& soil : pEvaluators->vSoils) {
        soil->dMaxProbeLength = dMaxProbeLength;
        soil->iSoilKernelMode = iSoilKernelMode;
        soil->dSoilNormalization = dSoilNormalization;
    }
}

int CSoil::EvaluateStatesInParallel(const std::vector<std::array<double, kMaxSoilState>>& states,
                                    std::vector<double>& objectives,
                                    std::vector<std::vector<double>>* modelLogs, bool tolerateFailures) {
    const int count = static_cast<int>(states.size());
    objectives.assign(states.size(), 0.0);
    if (modelLogs != nullptr)
        modelLogs->assign(states.size(), {});
    if (count == 0)
        return 1;
    // An evaluator is taken from the free list for one state and handed back after it, so no two
    // bodies ever share one; the list grows to the number of bodies running at once.
    PrepareTrialEvaluators(0);
    std::mutex mutex;
    std::vector<CSoil*> free;
    for (auto& soil : pEvaluators->vSoils)
        free.push_back(soil.get());
    std::vector<std::unique_ptr<CSoil>> added;
    std::vector<int> ok(states.size(), 0);
    static ParallelCost cost;
    ParallelFor(cost, count, [&](int i) {
        CSoil* soil = nullptr;
        {
            std::lock_guard lock(mutex);
            if (!free.empty()) {
                soil = free.back();
                free.pop_back();
            }
        }
        if (soil == nullptr) {
            auto made = std::make_unique<CSoil>(nullptr, nullptr, nullptr);
            made->CopyEvaluationSetup(*this);
            made->dMaxProbeLength = dMaxProbeLength;
            made->iSoilKernelMode = iSoilKernelMode;
            made->dSoilNormalization = dSoilNormalization;
            soil = made.get();
            std::lock_guard lock(mutex);
            added.push_back(std::move(made));
        }
        // A stop request leaves the remaining states unevaluated; the caller gives up.
        if (iSoilStop.load() != 0) {
            std::lock_guard lock(mutex);
            free.push_back(soil);
            ok[static_cast<std::size_t>(i)] = -1;
            return;
        }
        const auto& state = states[static_cast<std::size_t>(i)];
        for (int k = 0; k < kMaxSoilState; ++k)
            soil->dSoilState[k] = state[static_cast<std::size_t>(k)];
        ok[static_cast<std::size_t>(i)] = soil->ComputeSoilModel();
        if (ok[static_cast<std::size_t>(i)]) {
            objectives[static_cast<std::size_t>(i)] = soil->ObjectiveFunction();
            if (modelLogs != nullptr) {
                auto& logs = (*modelLogs)[static_cast<std::size_t>(i)];
                logs.reserve(soil->vSoilMeas.size() * 2);
                for (const CSoilMeasurement& m : soil->vSoilMeas)
                    logs.push_back(m.dSoilModelLog);
                for (const CSoilMeasurement& m : soil->vSoilMeas)
                    logs.push_back(m.dSoilModelOhms);
            }
        }
        std::lock_guard lock(mutex);
        free.push_back(soil);
    });
    for (auto& soil : added)
        pEvaluators->vSoils.push_back(std::move(soil));
    nModelEvaluations += count;
    for (int i = 0; i < count && !tolerateFailures; ++i)
        if (ok[static_cast<std::size_t>(i)] == 0) {
            // Evaluated again here, where the failure can be shown.
            for (int k = 0; k < kMaxSoilState; ++k)
                dSoilState[k] = states[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
            if (!ComputeSoilModel())
                return 0;
            objectives[static_cast<std::size_t>(i)] = ObjectiveFunction();
            if (modelLogs != nullptr) {
                auto& logs = (*modelLogs)[static_cast<std::size_t>(i)];
                for (const CSoilMeasurement& m : vSoilMeas)
                    logs.push_back(m.dSoilModelLog);
                for (const CSoilMeasurement& m : vSoilMeas)
                    logs.push_back(m.dSoilModelOhms);
            }
        }
    return 1;
}
