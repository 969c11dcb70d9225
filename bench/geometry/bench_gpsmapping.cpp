// The GPS-to-local mapping as the forms and the reference update use it: every conversion checks
// the two reference points again, so one call costs the checks plus the point. Also the texts of a
// coordinate read back by the validating parser.
//
//   bench_geometry --benchmark_filter=Gps

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/gpsangletext.h"
#include "geometry/gpsmapping.h"

namespace {

const std::vector<GpsRefPoint> kReferences{{0, 0, -1.418, 0.563}, {120, 35, -1.41798, 0.56302}};

void BM_GpsToLocal(benchmark::State& state) {
    GpsRefPoint point{0, 0, -1.4179, 0.5631};
    double error = 0, north = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertGpsToLocal(kReferences, point, error, north, 0));
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(BM_GpsToLocal);

void BM_LocalToGps(benchmark::State& state) {
    GpsRefPoint point{800, -450, 0, 0};
    double error = 0, north = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertLocalToGps(kReferences, point, error, north, 0));
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(BM_LocalToGps);

void BM_GpsParseDms(benchmark::State& state) {
    const std::vector<std::string> texts{"w 81", "14", "40.1234"};
    double angle = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadGpsAngle(GpsCoordFormat::Dms, GpsAxis::Longitude, texts, angle));
        benchmark::DoNotOptimize(angle);
    }
}
BENCHMARK(BM_GpsParseDms);

}  // namespace
