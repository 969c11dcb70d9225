// Cost of the conductor physics: one internal-resistance evaluation (Kelvin functions), and one
// conductor look-up, which opens and scans the type's data file on every call (no cache), as the
// solver's segmentation asks once per element.

#include <benchmark/benchmark.h>

#include "common/folders.h"
#include "library/clbe.h"
#include "library/kelvinfunctions.h"

namespace {

void BM_ConductorInternalResistance(benchmark::State& state) {
    double f = 60.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConductorInternalResistance(f, 5.8e7, 0.0066));
        f = f < 1e5 ? f * 1.01 : 60.0;
    }
}
BENCHMARK(BM_ConductorInternalResistance);

void BM_GetConductorDataLastRecord(benchmark::State& state) {
    CLbe lbe;
    lbe.sLibraryDir = common::InstallRoot() + "APPS/LBE/";
    double r = 0, gmr = 0, d = 0, amp = 0, mu = 0;
    if (!lbe.GetConductorData(60.0, "COPPER", "1000KCM", r, gmr, d, amp, mu)) {
        state.SkipWithError("the staged conductor library is missing");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(lbe.GetConductorData(180.0, "COPPER", "1000KCM", r, gmr, d, amp, mu));
    }
}
BENCHMARK(BM_GetConductorDataLastRecord);

}  // namespace
