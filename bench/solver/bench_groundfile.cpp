// Whole solves of ground files as `kyr-ground-file solve` makes them, against one LAPACK LU (dgetrf)
// of the same order measured in the same run, solve and LU interleaved round by round so that a
// change of the machine's load reaches both alike. Each figure is the fastest of its rounds.
//
//   bench_groundfile --benchmark_filter=GroundFileSolve   the tool's solve in this process: the
//                                                         file read, then SolveGroundSystem timed
//                                                         (what the tool's TIME line gives)
//   bench_groundfile --benchmark_filter=GroundFileTool    the tool itself, as a user times it: the
//                                                         wall clock of the process, and its TIME
//   bench_groundfile --benchmark_filter=GroundFileSteps   the steps of the tool's solve, one by one
//
// The files (bench/solver/groundfiles/) are 1 m-mesh grids with a 4 m rod at every crossing of the
// outer lines: 60 m in two-layer soil (8,280 segments) and 40 m in three-layer soil (3,920).
//
// Counters: segments, solve_s (or process_s and time_line_s), dgetrf_s (the faster of one LU of the
// same order on 16, 8 and 4 threads), times_lu (the solve over that LU), load (the machine's
// one-minute load average when the case ended); the steps' seconds in GroundFileSteps.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bench/solver/lapacklu.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "elements/elementfactory.h"
#include "ground/m139data.h"
#include "library/clbe.h"
#include "platform/api/services.h"
#include "platform/testing/recordinguserinteraction.h"
#include "solver/groundsolve.h"
#include "solver/m139slvr.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* const kFiles[] = {WINKYR_BENCH_GROUND_FILES "/grid60-two-layer.dat",
                              WINKYR_BENCH_GROUND_FILES "/grid40-three-layer.dat"};

constexpr int kRounds = 3;

/// OpenBLAS's threads spin for about 0.1 s after each call, on the processors the next solve needs:
/// each side starts after they have gone to sleep.
void LetBlasThreadsSleep() {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

double LoadAverage() {
    double load = 0.0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0.0;
        std::fclose(f);
    }
    return load;
}

/// What the tool sets up before it reads a file, once for the process.
void StartAsTheTool() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::InstallUserInteraction(std::make_unique<platform::testing::RecordingUserInteraction>());
        InitAppDefaults();
        InitGroundElements();
        g_Lbe.Initialize();
    });
}

/// A ground file read as the tool reads it, into a model with its own solver.
struct ReadFile {
    M139Slvr solver;
    M139Data model;
    bool ok = false;

    explicit ReadFile(const char* path) {
        StartAsTheTool();
        model.AttachSolver(&solver);
        ok = model.ReadGroundSystemFile(path) != 0;
    }
};

/// The tool's solve of the file: the seconds of SolveGroundSystem, and the order of its matrix
/// (0 when it failed).
struct ToolSolve {
    double seconds = 0.0;
    int order = 0;
};

ToolSolve SolveAsTheTool(const char* path) {
    ReadFile file(path);
    ToolSolve result;
    if (!file.ok)
        return result;
    GroundSolveRequest request;
    request.modelRevision = file.model.Revision();
    std::string failure;
    const auto start = Clock::now();
    const auto solution = SolveGroundSystem(file.model, request, g_bStopRequested, failure);
    result.seconds = SecondsSince(start);
    if (solution && solution->resistance > 0.0)
        result.order = solution->centreNodes;
    return result;
}

void GroundFileSolve(benchmark::State& state) {
    const char* path = kFiles[state.range(0)];
    double best = 1e300, lu = 1e300;
    int order = 0;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            const ToolSolve solve = SolveAsTheTool(path);
            if (solve.order == 0) {
                state.SkipWithError("the solve failed");
                return;
            }
            order = solve.order;
            best = std::min(best, solve.seconds);
            LetBlasThreadsSleep();
            lu = std::min(lu, benchsolver::BestLapackLuSeconds(order));
            LetBlasThreadsSleep();
        }
    state.counters["segments"] = order;
    state.counters["solve_s"] = best;
    state.counters["dgetrf_s"] = lu;
    state.counters["times_lu"] = best / lu;
    state.counters["load"] = LoadAverage();
}
BENCHMARK(GroundFileSolve)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One run of the tool on the file: the process's wall clock and the TIME and SEGMENTS it printed
/// (segments 0 when it failed).
struct ToolRun {
    double wall = 0.0, timeLine = 0.0;
    int segments = 0;
};

ToolRun RunTool(const char* path) {
    ToolRun run;
    const std::string command = std::string(WINKYR_GROUND_FILE_TOOL) + " solve " + path + " 2>/dev/null";
    const auto start = Clock::now();
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::sscanf(line, "SEGMENTS %d", &run.segments);
        std::sscanf(line, "TIME %lf", &run.timeLine);
    }
    if (pclose(pipe) != 0)
        run.segments = 0;
    run.wall = SecondsSince(start);
    return run;
}

void GroundFileTool(benchmark::State& state) {
    const char* path = kFiles[state.range(0)];
    double wall = 1e300, timeLine = 1e300, lu = 1e300;
    int segments = 0;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            const ToolRun run = RunTool(path);
            if (run.segments == 0) {
                state.SkipWithError("the tool failed");
                return;
            }
            // Every segment of these grids is buried: the order is the segment count.
            segments = run.segments;
            wall = std::min(wall, run.wall);
            timeLine = std::min(timeLine, run.timeLine);
            lu = std::min(lu, benchsolver::BestLapackLuSeconds(segments));
            LetBlasThreadsSleep();
        }
    state.counters["segments"] = segments;
    state.counters["process_s"] = wall;
    state.counters["time_line_s"] = timeLine;
    state.counters["dgetrf_s"] = lu;
    state.counters["times_lu"] = wall / lu;
    state.counters["time_line_times_lu"] = timeLine / lu;
    state.counters["load"] = LoadAverage();
}
BENCHMARK(GroundFileTool)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The steps SolveGroundSystem takes, each timed: the segmentation with its checks, the soil model,
/// the fill (which sets the soil model up again), the factorisation, the group matrix and unit
/// solutions, the tied system and the taking of the solution.
void GroundFileSteps(benchmark::State& state) {
    const char* path = kFiles[state.range(0)];
    double segmentation = 0, soil = 0, fill = 0, factor = 0, groups = 0, tied = 0, take = 0;
    int order = 0;
    for (auto _ : state) {
        ReadFile file(path);
        M139Slvr& s = file.solver;
        if (!file.ok) {
            state.SkipWithError("the file could not be read");
            return;
        }
        auto start = Clock::now();
        s.DropSolution();
        const bool segmented = s.GroundSegmentation(1) != 0;
        segmentation = SecondsSince(start);
        start = Clock::now();
        const bool soilBuilt = segmented && s.SetupSoilModel(-1.0, 1, 1) != 0;
        soil = SecondsSince(start);
        start = Clock::now();
        const bool filled = soilBuilt && s.AllocateAnalysisData() && s.ComputeFullVDFmatrix(1);
        fill = SecondsSince(start);
        start = Clock::now();
        const bool factored = filled && s.GroundLUfactorization();
        factor = SecondsSince(start);
        start = Clock::now();
        const bool solved = factored && s.ComputeGroundGroupMatrix() && s.ComputeTerminalAdmittance() &&
                            s.ComputeGroupUnitSolutions();
        groups = SecondsSince(start);
        if (!solved) {
            state.SkipWithError("the solve failed");
            return;
        }
        SolverState(s).bSolved = 1;
        start = Clock::now();
        const M139Slvr::TiedSolution system = s.SolveTiedSystem();
        tied = SecondsSince(start);
        start = Clock::now();
        const auto solution = GroundSolution::Take(s, file.model.Revision());
        take = SecondsSince(start);
        benchmark::DoNotOptimize(system.resistance);
        order = SolverState(s).nGndNodes;
    }
    state.counters["segments"] = order;
    state.counters["segmentation_s"] = segmentation;
    state.counters["soil_s"] = soil;
    state.counters["fill_s"] = fill;
    state.counters["factor_s"] = factor;
    state.counters["groups_s"] = groups;
    state.counters["tied_s"] = tied;
    state.counters["take_s"] = take;
    state.counters["load"] = LoadAverage();
}
BENCHMARK(GroundFileSteps)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
