// A full measurement of a model 4001 case against the unit emulator at the link's highest rate,
// with the program's own waits and time-outs (time scale 1): the auto-calibration of both probe
// sets, NITER_MEAS records and their reduction. The run waits for the link most of its time: the
// unit's charge, the source on-time and the transfer of every channel at the line's byte rate.
// Counters: wall_s the run's wall time, worker_cpu_s the processor time of the measurement worker
// (commands, conversions, spectra, reduction: what the host adds to the protocol), host_share =
// worker_cpu_s / wall_s, the share spent outside waiting for the link; process_cpu_s the processor
// time of the whole process over the run (with the reduction's helper threads, the link monitor and
// the emulator's thread), an upper bound of the host's work.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "instrument/kyrdaq.h"
#include "instrument/measurementhooks.h"
#include "platform/api/services.h"
#include "platform/testing/ptyserialports.h"
#include "platform/testing/recordinguserinteraction.h"
#include "tools/kyr-acquire/acquiresession.h"
#include "tools/kyr-unit-emulator/unitemulator.h"

namespace {

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_Measurement4001(benchmark::State& state) {
    platform::InstallUserInteraction(std::make_unique<platform::testing::RecordingUserInteraction>());
    platform::InstallSerialPorts(std::make_unique<platform::testing::PtySerialPorts>());
    kyremu::UnitOptions options;
    options.model = 4001;
    options.serialNumber = 60;
    options.scenario = kyremu::DefaultScenario(4001);
    auto unit = kyremu::UnitEmulator::Start(options);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_measurement";
    std::filesystem::create_directories(folder);
    double wall = 0, cpu = 0, processCpu = 0;
    for (auto _ : state) {
        kyracquire::AcquireSession session;
        if (!unit || !session.Connect(unit->Path()) || !session.NewCase((folder / "SITE1").string(), 0)) {
            state.SkipWithError("no emulated unit");
            break;
        }
        // The analysis hand-over runs last on the worker: the worker's processor time is read there.
        double workerCpu = 0;
        MeasurementHooks hooks = GetMeasurementHooks();
        hooks.runAnalysis = [&workerCpu](KyrDaq&) {
            workerCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            return 1;
        };
        InstallMeasurementHooks(hooks);
        const auto start = std::chrono::steady_clock::now();
        const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        if (!session.Measure()) {
            state.SkipWithError("the measurement failed");
            break;
        }
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = workerCpu;
        processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        state.SetIterationTime(wall);
    }
    state.counters["wall_s"] = wall;
    state.counters["worker_cpu_s"] = cpu;
    state.counters["process_cpu_s"] = processCpu;
    state.counters["host_share"] = wall > 0 ? cpu / wall : 0;
    std::filesystem::remove_all(folder);
    platform::InstallSerialPorts(nullptr);
    platform::InstallUserInteraction(nullptr);
}

BENCHMARK(BM_Measurement4001)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
