// The rolling-sphere analysis of a 200 m x 200 m yard guarded by 30 masts and 20 shield spans,
// over 20 crest steps of the shipped GLOBAL data set (5 to 200 kA, IEEE model), on one core.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ground/clsa.h"
#include "tests/ground/lsatestelements.h"

namespace {

void RollingSphereYard(benchmark::State& state) {
    std::vector<std::unique_ptr<Electrode>> elements;
    std::vector<Point3D> tops;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 6; ++column) {
            const Point3D top(column * 40.0, row * 50.0, 20.0 + (row + column) % 3 * 2.5);
            tops.push_back(top);
            elements.push_back(lsatest::Mast(nullptr, top.x, top.y, top.z));
        }
    for (int span = 0; span < 20; ++span) {  // wires along the rows, between neighbouring masts
        const int row = span / 5;
        const int column = span % 5;
        elements.push_back(lsatest::Wire(nullptr, tops[row * 6 + column], tops[row * 6 + column + 1]));
    }
    std::vector<Electrode*> pointers;
    for (const auto& e : elements)
        pointers.push_back(e.get());

    CLsa lsa;
    const char* sources = std::getenv("WINKYR_SOURCE_DIR");
    std::string message;
    if (!lsa.LoadCrestData(std::string(sources ? sources : ".") + "/data/APPS/LSA/keraunos.lib", message)) {
        state.SkipWithError(message.c_str());
        return;
    }
    std::atomic<int> stop{0};
    std::size_t records = 0;
    for (auto _ : state) {
        LsaResults results;
        lsa.RunAnalysis(pointers, results, stop, message);
        records = results.records.size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(RollingSphereYard)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
