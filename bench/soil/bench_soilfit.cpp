// Soil interpretation speed: whole runs (set-up, optimiser, convergence, confidence table) of two-
// and three-layer soils on Wenner traverses of 11 and 12 points and of 4 points, and the confidence
// table alone. A three-layer fit of up to 12 rows is to take at most 3 s.

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>
#include <vector>

#include "platform/api/services.h"
#include "platform/testing/recordinguserinteraction.h"
#include "soil/csoil.h"
#include "soil/soiltrialmodel.h"
#include "solver/m139slvr.h"

namespace {

/// The spacings (m) a survey of the top 30 m would use.
const std::vector<double> kTraverse{0.5, 1.0, 1.5, 2.0, 3.0, 5.0, 7.0, 10.0, 15.0, 20.0, 30.0};
/// Twelve rows out to 40 m, and a short survey of four.
const std::vector<double> kTwelveRows{0.5, 1.0, 1.5, 2.0, 3.0, 5.0, 7.0, 10.0, 15.0, 20.0, 30.0, 40.0};
const std::vector<double> kFourRows{1.0, 3.0, 10.0, 30.0};

const std::vector<SoilLayer> kTwoLayers{{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}};
const std::vector<SoilLayer> kThreeLayers{{1.5, 100.0, 10.0}, {4.0, 30.0, 10.0}, {0.0, 150.0, 10.0}};

/// Message boxes of a run go to a recorder, not to a window.
void QuietUser() {
    static const bool installed = [] {
        platform::InstallUserInteraction(std::make_unique<platform::testing::RecordingUserInteraction>());
        return true;
    }();
    (void)installed;
}

/// Wenner records of the traverse over `layers`, read from the solver's probe kernel, with 1 cm
/// probes of half an inch.
void SetWennerData(CSoil& soil, const std::vector<SoilLayer>& layers,
                   const std::vector<double>& spacings = kTraverse) {
    SoilTrialModel model;
    model.vLayers = layers;
    M139Slvr solver;
    solver.AttachModel(nullptr, &model);
    solver.SetupSoilModel(-1.0, 0, 0);
    soil.iSoilDataCode = 1;
    soil.nSoilLayers = static_cast<int>(layers.size());
    soil.vSoilMeas.clear();
    for (double a : spacings) {
        CSoilMeasurement m;
        m.pSoil = &soil;
        m.dSpacing = a;
        m.dCurrentSpacing = 3.0 * a;
        m.dLength = 0.01;
        m.dDiameter = 0.0127;
        m.dRawOhms = solver.Soil().WennerSoilKernel(a);
        m.dRawRho = 2.0 * std::numbers::pi * a * m.dRawOhms;
        soil.vSoilMeas.push_back(m);
    }
}

/// One whole interpretation run per iteration, on the worker thread, waited for; `fitted` layers
/// (those of the data when 0).
void FitWenner(benchmark::State& state, const std::vector<SoilLayer>& layers,
               const std::vector<double>& spacings = kTraverse, int fitted = 0) {
    QuietUser();
    long evaluations = 0;
    int iterations = 0, halvings = 0;
    for (auto _ : state) {
        CSoil soil(nullptr, nullptr, nullptr);
        SetWennerData(soil, layers, spacings);
        if (fitted != 0)
            soil.nSoilLayers = fitted;
        if (!soil.RunInterpretation()) {
            state.SkipWithError("data checks failed");
            return;
        }
        soil.WaitForInterpretation();
        if (soil.iInterpretationState != 2) {
            state.SkipWithError("the fit did not complete");
            return;
        }
        evaluations = soil.nModelEvaluations;
        iterations = soil.nSoilIteration;
        halvings = soil.nStepHalvings;
        benchmark::DoNotOptimize(soil.dSoilObjective);
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
    state.counters["iterations"] = iterations;
    state.counters["halvings"] = halvings;
}

void BM_TwoLayerWennerFit(benchmark::State& state) {
    FitWenner(state, kTwoLayers);
}
BENCHMARK(BM_TwoLayerWennerFit)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The fit alone on the calling thread: no worker start and no waiting for it, so that a run on
/// all processors and one under `taskset -c 0` compare the computation itself.
void BM_TwoLayerWennerFitInline(benchmark::State& state) {
    QuietUser();
    for (auto _ : state) {
        CSoil soil(nullptr, nullptr, nullptr);
        SetWennerData(soil, kTwoLayers);
        if (!soil.ProcessDependentData(0) || !soil.SoilDataChecks() || !soil.SoilDataInterpretation()) {
            state.SkipWithError("the fit did not complete");
            return;
        }
        benchmark::DoNotOptimize(soil.dSoilObjective);
    }
}
BENCHMARK(BM_TwoLayerWennerFitInline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThreeLayerWennerFit(benchmark::State& state) {
    FitWenner(state, kThreeLayers);
}
BENCHMARK(BM_ThreeLayerWennerFit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// The longest traverse a three-layer fit is timed on: 12 rows, of a three-layer soil and of a
/// two-layer one.
void BM_ThreeLayerFitOfTwelveRows(benchmark::State& state) {
    FitWenner(state, kThreeLayers, kTwelveRows);
}
BENCHMARK(BM_ThreeLayerFitOfTwelveRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ThreeLayerFitOfTwelveTwoLayerRows(benchmark::State& state) {
    FitWenner(state, kTwoLayers, kTwelveRows, 3);
}
BENCHMARK(BM_ThreeLayerFitOfTwelveTwoLayerRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// A three-layer fit of a four-row traverse.
void BM_ThreeLayerFitOfFourRows(benchmark::State& state) {
    FitWenner(state, kThreeLayers, kFourRows);
}
BENCHMARK(BM_ThreeLayerFitOfFourRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// The Wenner method set up on the traverse over `layers`, its state moved to that soil.
bool SetUpAtTheTruth(CSoil& soil, const std::vector<SoilLayer>& layers) {
    SetWennerData(soil, layers);
    if (!soil.ProcessDependentData(0) || !soil.Wenner_SetupInterpretation())
        return false;
    soil.LayersToState(layers);
    soil.dMaxProbeLength = 0.01;
    return true;
}

/// The confidence table alone, at the true soil, after the method's set-up.
void BM_ConfidenceTable(benchmark::State& state) {
    QuietUser();
    CSoil soil(nullptr, nullptr, nullptr);
    if (!SetUpAtTheTruth(soil, state.range(0) == 2 ? kTwoLayers : kThreeLayers)) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        soil.nModelEvaluations = 0;
        if (!soil.ComputeConfidenceTable()) {
            state.SkipWithError("confidence table failed");
            return;
        }
    }
    state.counters["evaluations"] = static_cast<double>(soil.nModelEvaluations);
}
BENCHMARK(BM_ConfidenceTable)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One model evaluation of the traverse on the calling thread (the inner loop of every optimiser).
void BM_ModelEvaluation(benchmark::State& state) {
    QuietUser();
    CSoil soil(nullptr, nullptr, nullptr);
    if (!SetUpAtTheTruth(soil, state.range(0) == 2 ? kTwoLayers : kThreeLayers)) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state)
        if (!soil.ComputeSoilModel()) {
            state.SkipWithError("evaluation failed");
            return;
        }
}
BENCHMARK(BM_ModelEvaluation)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
