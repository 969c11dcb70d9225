// The editor's Update Plots on an unsolved system, as a user waits for it: the solution on demand
// (segmentation, matrix, factors, the fault current applied) and then the touch-voltage map of one
// rectangular frame over the mat. The mat is 70 m x 70 m of 10 m meshes 0.5 m deep in 400 ohm-m
// soil with 1908 A, read from a ground file the benchmark writes.
//
//   bench_editor_plots --benchmark_filter=UpdatePlots/64     the map at resolution 64
//   bench_editor_plots --benchmark_filter=UpdatePlots/200    at resolution 200
//   bench_editor_plots --benchmark_filter=TouchMapOnly/200   the map alone, the system solved
//   bench_editor_plots --benchmark_filter=UpdatePlotsOfGroundFile
//       the window's solve of the solver benchmark's 60 m grid (8,280 segments in two-layer soil),
//       the file `kyr-ground-file solve` times, with a frame of 16 points a side over it
//
// Counters: segments and map points.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/appdefaults.h"
#include "editor/editorhost.h"
#include "editor/m139view.h"
#include "editor/modelonlyhost.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge14.h"
#include "ground/m139data.h"
#include "library/clbe.h"
#include "platform/testing/queueduithread.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"
#include "tests/app/mat70groundfile.h"

namespace {

/// A case with nothing around the model but its fault current.
class FaultHost final : public EditorHost {
public:
    FaultHost(M139Data& model, M139Slvr& solver) : m_model(model), m_solver(solver) {}
    M139Data* GroundModel() override { return &m_model; }
    M139Slvr* Solver() override { return &m_solver; }
    std::string CaseName() const override { return "MAT70"; }
    void BroadcastToViews(const void*, int, int) override {}
    void SetModified() override {}
    double FaultCurrent() const override { return 1908.0; }

private:
    M139Data& m_model;
    M139Slvr& m_solver;
};

struct Scene {
    /// The 70 m mat of Mat70GroundFile, or the ground file `path` with a frame over (x1, y1) to
    /// (x2, y2) metres added.
    explicit Scene(const std::string& path = {}, Point3D low = {}, Point3D high = {}) {
        InitAppDefaults();
        InitGroundElements();
        g_Lbe.Initialize();
        const std::filesystem::path file =
            path.empty() ? std::filesystem::temp_directory_path() / "bench_updateplots.dat"
                         : std::filesystem::path(path);
        if (path.empty())
            std::ofstream(file, std::ios::binary) << winkyr_test::Mat70GroundFile(64);
        model.AttachSolver(&solver);
        if (!model.ReadGroundSystemFile(file.string()))
            std::fprintf(stderr, "the ground file could not be read\n");
        if (path.empty())
            std::filesystem::remove(file);
        else
            model.AppendElement(CreateElement(GRD_GE14::kType, &model))->SetCorners(low, high);
        for (Electrode* element : model.Elements())
            if (auto* f = dynamic_cast<GRD_GE14*>(element))
                frame = f;
        view.SetClientSize(1280, 800);
        view.AttachGroundSystem(&model);
        view.SetCurrentPage(2);
        view.SetPlotQuantity(kTouchVoltage);
    }

    void SetResolution(int resolution) {
        frame->vParameters[GRD_GE14::Param::kResolution] = resolution;
        frame->ParametersToGeometry();
        frame->FreeVoltageGrid();
    }

    /// Update Plots until the map is there; false when none came.
    bool UpdatePlots() {
        view.UpdatePlotFrames();
        while (view.PlotUpdateRunning()) {
            ui->RunQueued();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ui->RunQueued();
        return frame->VoltageGridShown() != nullptr;
    }

    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> user;
    platform::testing::ScopedService<platform::testing::QueuedUiThread> ui;
    M139Slvr solver;
    M139Data model;
    FaultHost host{model, solver};
    NoEditorWindow window;
    M139View view{host, window};
    GRD_GE14* frame = nullptr;
};

Scene& TheScene() {
    static Scene* scene = new Scene;
    return *scene;
}

void UpdatePlots(benchmark::State& state) {
    Scene& scene = TheScene();
    if (scene.frame == nullptr) {
        state.SkipWithError("no frame in the ground file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene.SetResolution(static_cast<int>(state.range(0)));
        scene.model.SetSolution(nullptr);  // as an edit leaves it
        state.ResumeTiming();
        if (!scene.UpdatePlots()) {
            state.SkipWithError("Update Plots made no map");
            break;
        }
    }
    const auto solution = scene.model.Solution();
    state.counters["segments"] = solution ? solution->segments.Count() : 0;
    const auto grid = scene.frame->VoltageGridShown();
    state.counters["points"] = grid ? grid->nx * grid->ny : 0;
}
BENCHMARK(UpdatePlots)->Arg(64)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void TouchMapOnly(benchmark::State& state) {
    Scene& scene = TheScene();
    if (scene.frame == nullptr || !scene.UpdatePlots()) {
        state.SkipWithError("no map of the ground file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene.SetResolution(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        if (!scene.UpdatePlots()) {
            state.SkipWithError("Update Plots made no map");
            break;
        }
    }
}
BENCHMARK(TouchMapOnly)->Arg(64)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void UpdatePlotsOfGroundFile(benchmark::State& state) {
    static Scene* scene =
        new Scene(WINKYR_BENCH_GROUND_FILES "/grid60-two-layer.dat", Point3D(0, 0, 0), Point3D(60, 60, 0));
    if (scene->frame == nullptr) {
        state.SkipWithError("no frame over the ground file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene->SetResolution(16);
        scene->model.SetSolution(nullptr);  // as an edit leaves it
        state.ResumeTiming();
        if (!scene->UpdatePlots()) {
            state.SkipWithError("Update Plots made no map");
            break;
        }
    }
    const auto solution = scene->model.Solution();
    state.counters["segments"] = solution ? solution->segments.Count() : 0;
}
BENCHMARK(UpdatePlotsOfGroundFile)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
