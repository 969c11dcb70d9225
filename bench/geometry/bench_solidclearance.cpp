// The clearance of aerial conductors to a civil solid: one golden-section search per conductor
// segment, each step an exact frustum distance; and the transverse moment of a truncated cone at
// the largest slice count the form accepts.

#include <benchmark/benchmark.h>

#include "geometry/frustumdistance.h"
#include "geometry/frustummass.h"
#include "geometry/segmentclearance.h"

namespace {

void BM_GoldenSectionClearanceToFrustum(benchmark::State& state) {
    const PointDistance distance = [](const Point3D& p, Point3D& nearest) {
        return FrustumDistance(3.0, 1.5, 10.0, p, nearest);
    };
    Point3D onSegment, onSolid;
    for (auto _ : state) {
        const double d = GoldenSectionClearance({-20, 5, 4}, {20, -8, 8}, distance, onSegment, onSolid);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_GoldenSectionClearanceToFrustum);

void BM_TruncatedConeMassProperties(benchmark::State& state) {
    const int slices = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto m = ComputeFrustumMassProperties(2.0, 1.0, 3.0, 50.0, slices);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_TruncatedConeMassProperties)->Arg(100)->Arg(kMaxInertiaSlices);

}  // namespace
