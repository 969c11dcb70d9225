// The 3-D view's output of the editor benchmark's 3,500-element model: one 1280 x 720 frame
// grabbed and written to an uncompressed film (under 15 ms, so that 20 frames a second do not
// stall the view; Motion-JPEG for comparison), and a Letter page at 600 dpi printed in bands of
// 128 rows (under 10 s).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/view3d/substationscene.h"
#include "platform/testing/recordingdc.h"
#include "view3d/avirecorder.h"

namespace {

using namespace bench_view3d;

/// The scene drawn once, so that the views' recorded element drawing exists before the timing.
SubstationScene& TheScene() {
    static SubstationScene scene;
    static const bool painted = (scene.view.Paint(), true);
    (void)painted;
    return scene;
}

void BM_GrabAndWriteFrame(benchmark::State& state) {
    SubstationScene& scene = TheScene();
    const auto folder = std::filesystem::temp_directory_path() / "winkyr_bench_film";
    std::filesystem::create_directories(folder);
    const auto codec = static_cast<AviCodec>(state.range(0));
    AviRecorder recorder;
    if (!recorder.Start(kWidth, kHeight, (folder / "bench").string(), 20, codec)) {
        state.SkipWithError(recorder.GetMessage().c_str());
        return;
    }
    scene.context->MakeCurrent();
    scene.view.Paint();
    for (auto _ : state) {
        if (!recorder.GrabFrame()) {
            state.SkipWithError(recorder.GetMessage().c_str());
            break;
        }
    }
    recorder.Stop();
    std::filesystem::remove_all(folder);
    state.SetLabel(AviCodecName(codec));
}
BENCHMARK(BM_GrabAndWriteFrame)
    ->Arg(static_cast<int>(AviCodec::Uncompressed))
    ->Arg(static_cast<int>(AviCodec::MotionJpeg))
    ->Unit(benchmark::kMillisecond);

void BM_PrintLetterPageAt600Dpi(benchmark::State& state) {
    SubstationScene& scene = TheScene();
    platform::DeviceCaps caps;
    caps.isPrinter = true;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.horzRes = 5100;
    caps.vertRes = 6600;
    for (auto _ : state) {
        platform::testing::RecordingDc dc;
        dc.SetDeviceCaps(caps);
        if (!scene.view.PrintPage(dc)) {
            state.SkipWithError("no off-screen context");
            break;
        }
    }
    state.counters["elements"] = scene.model.GetElementCount();
}
BENCHMARK(BM_PrintLetterPageAt600Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
