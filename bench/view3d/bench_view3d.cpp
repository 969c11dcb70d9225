// The rendered 3-D view of the editor benchmark's 3,500-element model drawn off screen at 1280 x 720
// on OSMesa (the target is under 100 ms a frame), a click that picks among the elements (under
// 20 ms), and a frame of a plot frame's 128 x 128 map as a surface in three colour bands, alone and
// over the model. The counters name the renderer and the threads llvmpipe may use (LP_NUM_THREADS,
// else one per processor).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/view3d/substationscene.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge14.h"
#include "render/scene3d.h"
#include "tests/solver/standinsolution.h"
#include "view3d/sceneprojection.h"

namespace {

using namespace bench_view3d;

SubstationScene& TheScene() {
    static SubstationScene scene;
    return scene;
}

int LlvmpipeThreads() {
    if (const char* threads = std::getenv("LP_NUM_THREADS"))
        return std::atoi(threads);
    return static_cast<int>(std::thread::hardware_concurrency());
}

void BM_DrawFrame(benchmark::State& state) {
    SubstationScene& scene = TheScene();
    scene.context->MakeCurrent();
    for (auto _ : state) {
        scene.view.Paint();
        FinishScene();
    }
    state.counters["elements"] = scene.model.GetElementCount();
    state.counters["threads"] = LlvmpipeThreads();
    state.SetLabel(SceneRendererName());
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

void BM_PickOneElement(benchmark::State& state) {
    SubstationScene& scene = TheScene();
    // The middle of the last conductor of the list, where the view shows it.
    Electrode* last = scene.model.GetElementAt(scene.model.GetElementCount() - 1);
    Point3D low{}, high{};
    last->GetExtent(low, high);
    double x = 0.0, y = 0.0;
    SceneProjection(scene.view.SceneSetup()).ToWindow(0.5 * (low + high), x, y);
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.view.PickElementAt(px, py));
    state.counters["hit"] = scene.view.PickElementAt(px, py) != nullptr ? 1 : 0;
}
BENCHMARK(BM_PickOneElement)->Unit(benchmark::kMillisecond);

/// A rectangular plot frame over the model's plan with a 128 x 128 map of waves between 0 and
/// 1000 V, so that the bands at 300 and 600 V cut many of its quads; the view shows it.
void AddBandedSurface(SubstationScene& scene) {
    if (scene.model.GetElementCount() == 0) {
        // The surface alone: one conductor across it gives the scene its size.
        auto conductor = CreateElement(GRD_GE02::kType, &scene.model);
        conductor->vParameters = GRD_GE02::ParametersBetween(0, 0, 328, 328, 1.5);
        conductor->nParameters = static_cast<int>(conductor->vParameters.size());
        conductor->ParametersToGeometry();
        scene.model.AppendElement(std::move(conductor));
        scene.view.ZoomPage();
    }
    Point3D low, high;
    scene.view.GetModelExtent(low, high);
    auto element = CreateElement(GRD_GE14::kType, &scene.model);
    auto* frame = static_cast<GRD_GE14*>(scene.model.AppendElement(std::move(element)));
    frame->SetCorners(Point3D(low.x, low.y, 0), Point3D(high.x, high.y, 0));
    VoltageGrid grid;
    grid.quantity = kTouchVoltage;
    grid.nx = grid.ny = 128;
    grid.xmin = low.x;
    grid.ymin = low.y;
    grid.dx = (high.x - low.x) / 127;
    grid.dy = (high.y - low.y) / 127;
    // About eight waves across either side.
    const double k = 8 * 2 * 3.14159265358979 / (high.x - low.x);
    for (int i = 0; i < 128; ++i)
        for (int j = 0; j < 128; ++j) {
            const double v =
                500 + 500 * std::sin(k * (grid.XAt(i) - low.x)) * std::sin(k * (grid.YAt(j) - low.y));
            grid.magnitude.push_back(v);
            grid.phasor.emplace_back(v, 0.0);
            grid.vmin = std::min(grid.vmin, v);
            grid.vmax = std::max(grid.vmax, v);
        }
    // A map of the solution the model holds, as Update Plots leaves it: the view draws only those.
    scene.model.SetSolution(solvertest::StandInSolution());
    frame->GridSlot()->Publish(solvertest::OfSolution(std::move(grid), *scene.model.Solution()));
    scene.model.iEnableSurfaceColors = 1;
    scene.model.dSurfaceVoltages[0] = 300;
    scene.model.dSurfaceVoltages[1] = 600;
    scene.view.ShowPlotPage(2, kTouchVoltage);
}

void BM_DrawFrameWithBandedSurface(benchmark::State& state) {
    const bool withModel = state.range(0) != 0;
    SubstationScene scene(withModel ? kElements : 0);
    AddBandedSurface(scene);
    scene.context->MakeCurrent();
    scene.view.Paint();  // the model's drawing recorded once, as in the window
    for (auto _ : state) {
        scene.view.Paint();
        FinishScene();
    }
    state.counters["elements"] = scene.model.GetElementCount();
    state.counters["threads"] = LlvmpipeThreads();
    state.SetLabel(withModel ? "over the 3,500-element model" : "the surface alone");
}
BENCHMARK(BM_DrawFrameWithBandedSurface)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
