// A 4000 x 3000 site photograph (JPEG): loaded, turned by 10 degrees and resampled bilinearly
// (target under 1.5 s); a repaint of a 1920 x 1080 view with a valid cache (under 5 ms); the cache
// rebuilt after a zoom step (under 100 ms).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>

#include "platform/api/image.h"
#include "platform/api/services.h"
#include "platform/impl/drawingservices.h"
#include "platform/impl/qtdc.h"
#include "render/picturestate.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

/// The photograph, written once: smooth colour ramps with a grid of darker lines, so that the
/// JPEG is of a photograph's size and not a flat file.
struct Photo {
    Photo() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_picture";
        static char* argv[] = {name, nullptr};
        if (QGuiApplication::instance() == nullptr)
            app = std::make_unique<QGuiApplication>(argc, argv);
        platform::InstallDrawingServices();
        platform::Image image;
        image.width = 4000;
        image.height = 3000;
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const bool line = x % 97 < 3 || y % 89 < 3;
                const std::uint32_t r = line ? 40 : (x * 255 / 4000);
                const std::uint32_t g = line ? 40 : (y * 255 / 3000);
                const std::uint32_t b = line ? 40 : ((x + y) * 255 / 7000);
                image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                    0xFF000000u | r << 16 | g << 8 | b;
            }
        path = (std::filesystem::temp_directory_path() / "winkyr_bench_photo.jpg").string();
        platform::GetImageCodec().Save(image, path);
    }
    ~Photo() { std::filesystem::remove(path); }

    picture::PictureSettings Settings() const {
        picture::PictureSettings s;
        s.path = path;
        s.rotation = 10.0 * std::numbers::pi / 180.0;
        s.smooth = true;
        return s;
    }

    std::unique_ptr<QGuiApplication> app;
    std::string path;
};

Photo& ThePhoto() {
    static Photo photo;
    return photo;
}

void BM_LoadTurnAndResample(benchmark::State& state) {
    Photo& photo = ThePhoto();
    for (auto _ : state) {
        picture::PictureImage image;
        picture::PictureSettings s = photo.Settings();
        picture::ScreenBox box{960, 540, 800, 600};
        bool changed = false;
        benchmark::DoNotOptimize(image.PrepareMaster(s, box, changed));
        benchmark::DoNotOptimize(image.Master().pixels.data());
    }
}
BENCHMARK(BM_LoadTurnAndResample)->Unit(benchmark::kMillisecond)->Iterations(3);

/// A prepared picture over most of a 1920 x 1080 view, and the view's picture.
struct Painted {
    Painted() : settings(ThePhoto().Settings()), target(kWidth, kHeight, QImage::Format_RGB32) {
        bool changed = false;
        image.PrepareMaster(settings, box, changed);
        target.fill(Qt::white);
    }
    bool Draw() {
        QPainter painter(&target);
        platform::QtDc dc(painter);
        bool changed = false;
        return image.Draw(dc, {0, 0, kWidth, kHeight}, settings, box, changed);
    }

    picture::PictureImage image;
    picture::PictureSettings settings;
    picture::ScreenBox box{960, 540, 800, 600};
    QImage target;
};

void BM_RepaintWithValidCache(benchmark::State& state) {
    Painted painted;
    painted.Draw();
    for (auto _ : state)
        benchmark::DoNotOptimize(painted.Draw());
}
BENCHMARK(BM_RepaintWithValidCache)->Unit(benchmark::kMillisecond);

void BM_CacheAfterAZoomStep(benchmark::State& state) {
    Painted painted;
    painted.Draw();
    bool zoomedIn = false;
    for (auto _ : state) {
        // One zoom step of the editor (a factor of 1.5 either way) leaves the 25 % band.
        zoomedIn = !zoomedIn;
        const double f = zoomedIn ? 1.5 : 1.0;
        const picture::ScreenBox box{960, 540, 800 * f, 600 * f};
        benchmark::DoNotOptimize(painted.image.PrepareCache(painted.settings, box));
        painted.image.ApplyEffect(painted.settings);
    }
}
BENCHMARK(BM_CacheAfterAZoomStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
