// The rendered 3-D view of the editor benchmark's 3,500-element model drawn off screen at 1280 x 720
// on OSMesa (the target is under 100 ms a frame) and a click that picks among the elements (under
// 20 ms). The counters name the renderer and the threads llvmpipe may use (LP_NUM_THREADS, else
// one per processor).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/view3d/substationscene.h"
#include "elements/electrode.h"
#include "render/scene3d.h"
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

}  // namespace
