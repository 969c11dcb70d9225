// Opening a stored case as a playback does: the case files (parameter file, model list, ground file
// and the raw data file's header) read into a new acquisition object, its buffers allocated, then
// every one of the 200 raw iterations read back. The unit is a model 4001 (8 channels per record,
// the largest record), with 2^11 and 2^12 samples per channel (the defaults of the measuring and of
// the oscilloscope functions). Target: under 100 ms per case.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "common/appdefaults.h"
#include "elements/elementfactory.h"
#include "instrument/casestate.h"
#include "tests/instrument/plaincase.h"

namespace {

constexpr int kIterations = 200;

using Case = PlainCase;

/// Writes a measured case once per sample count and returns the path of its parameter file.
std::string StoredCase(int powerOf2) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("winkyr_bench_case_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string base = (folder / ("Site" + std::to_string(powerOf2))).string();
    InitAppDefaults();
    InitGroundElements();
    iKyrFunction = 0;
    g_CaseSerialNumber = 60;
    Case c;
    c.daq.InitKyrDaq();
    c.daq.NSAM_POWER_OF_2 = powerOf2;
    c.daq.NITER_MEAS = kIterations;
    c.daq.BuildCaseFileNames(base + ".DTG");
    c.daq.CreateProbeLineElectrodes(10);
    c.daq.WriteFileDT(c.daq.sFileDT);
    c.daq.WriteModelList(c.daq.sFileNMF);
    c.daq.WriteGroundModelFile(c.daq.sFileGround);
    c.daq.AllocateBuffers();
    c.daq.WriteAcquisitionHeader(c.daq.sFileAQ, 1);
    for (int r = 0; r < kIterations; ++r) {
        for (std::size_t i = 0; i < c.daq.pRawBlock.size(); ++i)
            c.daq.pRawBlock[i] = static_cast<std::int16_t>((i * 31 + r) % 4001 - 2000);
        c.daq.WriteRawIteration(c.daq.sFileAQ);
    }
    return c.daq.sFileDT;
}

void OpenCaseWithRawIterations(benchmark::State& state) {
    const std::string path = StoredCase(static_cast<int>(state.range(0)));
    long bytes = 0;
    for (auto _ : state) {
        Case c;
        if (!c.daq.OpenCase(path) || !c.daq.AllocateBuffers()) {
            state.SkipWithError("the case did not open");
            return;
        }
        c.daq.iIteration = 0;
        for (int r = 0; r < kIterations; ++r)
            if (!c.daq.ReadRawIteration(c.daq.sFileAQ)) {
                state.SkipWithError("a raw iteration did not read");
                return;
            }
        bytes += kIterations * (c.daq.RawBlockBytes() + KyrDaq::kRawRecordHeaderBytes);
        benchmark::DoNotOptimize(c.daq.pRawBlock.data());
    }
    state.SetBytesProcessed(bytes);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

BENCHMARK(OpenCaseWithRawIterations)->Arg(11)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
