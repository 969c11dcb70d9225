// Reducing one acquisition of the largest record: a model 4001 (six probes, the current and the
// external CT, all transformed) with 2^12 samples per channel and the widest noise bandwidth
// (2463 bins), 32 iterations of the per-iteration chain from the raw block to the statistics:
// raw conversion, substitution, smoothing, attenuators, window, cross-spectral transfer functions
// with their error correction, probe correction, data reduction (flags and the three model fits
// per probe), channel statistics. The records come from the unit emulator's scenario, synthesised
// before the clock runs. Target: under 50 ms per acquisition.
//
// One acquisition transforms 8 x 32 real waveforms of 4096 samples, each by a complex transform of
// 2048 points; the chain spreads the transforms, the probes' spectra and their reductions over the
// process's worker threads. Counters: best_ms the best wall time of an acquisition, cpu_ms the
// processor time of all threads for one acquisition, fft_ms the acquisition's 256 transforms of
// 2048 points timed alone on one thread, fftw_ms the same work done by FFTW in
// the same run (FFTW_ESTIMATE plan, one thread), fft_share = fft_ms / cpu_ms, fft_ratio_to_fftw.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "common/appdefaults.h"
#include "common/fft.h"
#include "common/parallelfor.h"
#include "tests/instrument/plaincase.h"
#include "tools/kyr-unit-emulator/unitscenario.h"

namespace {

constexpr int kIterations = 32;
constexpr int kPower = 12;
constexpr int kTransformOrder = kPower - 1;  // a real waveform by a complex transform of half its length
constexpr int kPoints = 1 << kTransformOrder;
constexpr int kTransformsPerIteration = 8;  // the current, six probes and the CT

/// One raw record as the download leaves it: the samples and the channels' gain exponents.
struct Record {
    std::vector<std::int16_t> block;
    std::array<std::int16_t, KyrDaq::kChannels> exponents{};
};

/// A case of unit 60 (model 4001) set up for the largest record, and its raw records.
struct Acquisition {
    PlainCase c;
    std::vector<Record> records;

    Acquisition() {
        InitAppDefaults();
        iKyrFunction = 0;
        g_CaseSerialNumber = 60;
        KyrDaq& daq = c.daq;
        daq.InitKyrDaq();
        daq.NSAM_POWER_OF_2 = kPower;
        daq.NOISE_BW_CODE = 5;
        daq.SOURCE_WAVEFORM = 2;
        daq.PHASE_CAL_FREQ = 512;
        daq.AllocateBuffers();

        const kyremu::GroundingScenario scenario = kyremu::DefaultScenario(4001);
        kyremu::AcquisitionState state;
        state.model = 4001, state.samples = daq.nspchn, state.sourceOn = true;
        std::mt19937 random(3);
        const double fmax = std::min(daq.dMaxSourceFreq, 1.5 * 4000.0);
        const int chip = std::max(1, daq.nspchn / static_cast<int>(fmax / daq.dDeltaF));
        for (int r = 0; r < kIterations; ++r) {
            std::vector<std::int16_t> sequence(static_cast<std::size_t>(daq.nspchn));
            std::int16_t polarity = 1;
            for (int k = 0; k < daq.nspchn; ++k) {
                if (k % chip == 0)
                    polarity = random() % 2 ? 1 : -1;
                sequence[static_cast<std::size_t>(k)] = polarity;
            }
            const auto words = kyremu::SynthesizeRecord(scenario, state, sequence, random);
            Record record;
            for (int ch = 0; ch < daq.nChannels; ++ch) {
                const auto& w = words[static_cast<std::size_t>(ch)];
                const int sign = ch == daq.iCurrentChannel ? -1 : 1;  // the download inverts the current
                for (int k = 0; k < daq.nspchn; ++k)
                    record.block.push_back(static_cast<std::int16_t>(sign * w[static_cast<std::size_t>(k)]));
                record.exponents[static_cast<std::size_t>(ch)] = w[static_cast<std::size_t>(daq.nspchn)];
            }
            records.push_back(std::move(record));
        }
    }

    /// One acquisition: the chain over every record; false when a step failed.
    bool Reduce() {
        KyrDaq& daq = c.daq;
        daq.ClearBuffers();
        for (const Record& record : records) {
            std::memcpy(daq.pRawBlock.data(), record.block.data(),
                        record.block.size() * sizeof(std::int16_t));
            daq.iGainExponent = record.exponents;
            if (!daq.RetrieveRawData() || !daq.ApplyChannelSubstitution() || !daq.FilterRawWaveforms() ||
                !daq.ApplyVoltageProbeAttenuators() || !daq.ApplyWindowFunction() ||
                !daq.ComputeTransferFunctions() || !daq.ApplyProbeCorrection() ||
                !daq.DataReduction(0, daq.nVoltageChannels) || !daq.UpdateChannelStatistics())
                return false;
        }
        return true;
    }
};

std::vector<DComplex> TransformInput() {
    std::mt19937 random(4096);
    std::uniform_real_distribution<double> value(-1, 1);
    std::vector<DComplex> x(kPoints);
    for (auto& v : x)
        v = {value(random), 0.0};
    return x;
}

/// Best seconds of the transforms of one acquisition, by the program's transform.
double OwnTransformSeconds() {
    const auto input = TransformInput();
    std::vector<DComplex> data(kPoints);
    double best = 1e9;
    for (int repeat = 0; repeat < 20; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kIterations * kTransformsPerIteration; ++i) {
            std::memcpy(data.data(), input.data(), sizeof(DComplex) * kPoints);
            FastFourierTransform(data.data(), kTransformOrder);
            benchmark::ClobberMemory();
        }
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

/// The same by FFTW.
double FftwTransformSeconds() {
    const auto input = TransformInput();
    fftw_complex* data = fftw_alloc_complex(kPoints);
    fftw_plan plan = fftw_plan_dft_1d(kPoints, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
    double best = 1e9;
    for (int repeat = 0; repeat < 20; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kIterations * kTransformsPerIteration; ++i) {
            std::memcpy(data, input.data(), sizeof(fftw_complex) * kPoints);
            fftw_execute(plan);
            benchmark::ClobberMemory();
        }
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    fftw_destroy_plan(plan);
    fftw_free(data);
    return best;
}

/// Processor time of every thread of the process, in seconds.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_ReduceOneAcquisition(benchmark::State& state) {
    Acquisition acquisition;
    double best = 1e9, cpu = 0.0;
    long runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessSeconds();
        if (!acquisition.Reduce()) {
            state.SkipWithError("a step of the chain failed");
            return;
        }
        cpu += ProcessSeconds() - cpuStart;
        ++runs;
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(acquisition.c.daq.vTransferReduced[0].data());
    }
    const double own = OwnTransformSeconds(), fftw = FftwTransformSeconds();
    cpu /= static_cast<double>(std::max(runs, 1L));
    state.counters["best_ms"] = best * 1e3;
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["fft_ms"] = own * 1e3;
    state.counters["fft_share"] = own / cpu;
    state.counters["fftw_ms"] = fftw * 1e3;
    state.counters["fft_ratio_to_fftw"] = own / fftw;
}
BENCHMARK(BM_ReduceOneAcquisition)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

namespace {

// The same acquisition on the calling thread alone, for comparison (a shared machine's load hurts
// the spread work most): the chain runs inside a body of the worker pool, where every nested call
// runs in order on its own thread.
void BM_ReduceOneAcquisitionOnOneThread(benchmark::State& state) {
    Acquisition acquisition;
    for (auto _ : state) {
        bool ok = true;
        ParallelFor(2, [&](int i) {
            if (i == 0)
                ok = acquisition.Reduce();
        });
        if (!ok) {
            state.SkipWithError("a step of the chain failed");
            return;
        }
    }
}
BENCHMARK(BM_ReduceOneAcquisitionOnOneThread)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
