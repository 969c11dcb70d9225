// Waveform conditioning of one iteration: channel substitution, smoothing, probe attenuators and
// the window, and the per-channel statistics the case views show.

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/parallelfor.h"
#include "instrument/acquisitionhooks.h"
#include "instrument/kyrdaq.h"
#include "instrument/windowfunction.h"

namespace {

// The voltage channels occupy the first indices, 0 to 5.
constexpr int kVoltageChannels = 6;
// Sizes the weight table of LinearSmoothWaveform, which refuses a larger half-width.
constexpr int kMaxSmoothHalfWidth = 15;
constexpr int kOscilloscopeFunction = 9;
// Marks a cell of the statistics table that has no value.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Takes a long so that a bin from BinOf fits; its -1 has to be excluded before.
std::size_t At(long i) {
    return static_cast<std::size_t>(i);
}

/// The bin of frequency f at the spacing, rounded; -1 when there is none.
long BinOf(double f, double spacing) {
    // The quotient is used after spacing is known to be positive, and the upper limit keeps the
    // cast within range. 180 Hz at 2.5 Hz gives 72.5 and so bin 72.
    const double b = f / spacing + 0.5;
    return spacing > 0 && b < 1e9 ? static_cast<long>(b) : -1;
}

}  // namespace

// Replaces voltage channels by scaled copies of others. CHAN_SUB_ACTIVE counts its sources from 1,
// so 3 means index 2 and 0 means none; a multiplier of 0 also switches a substitution off.
// Calibration has multipliers of its own.
int KyrDaq::ApplyChannelSubstitution() {
    bChannelSubstituted = 0;
    const auto& multiplier = calibr_mode != 0 ? CHAN_SUB_CAL_MULT : CHAN_SUB_MULTIPLIER;
    // The saved copies are the sources of every substitution, so substitutions never chain. The
    // window overwrites them later; without a substitution they are not needed.
    bool any = false;
    for (int j = 0; j < kVoltageChannels; ++j)
        any |= CHAN_SUB_ACTIVE[At(j)] > 0 && multiplier[At(j)] != 0;
    if (any)
        for (int c = 0; c < kVoltageChannels; ++c)
            vWindowed[At(c)] = vTime[At(c)];
    for (int j = 0; j < kVoltageChannels; ++j) {
        const int source = CHAN_SUB_ACTIVE[At(j)];
        const double m = multiplier[At(j)];
        const bool substituted = source > 0 && source <= kVoltageChannels && m != 0;
        if (substituted) {
            // Reading the saved copy lets two channels replace each other: with 1 taking 2 and 2
            // taking 1, both get the other's original samples.
            const auto& saved = vWindowed[At(source - 1)];
            auto& target = vTime[At(j)];
            for (std::size_t i = 0; i < std::min(saved.size(), target.size()); ++i)
                target[i] = saved[i] * m;
            bChannelSubstituted = 1;
        }
        // Recorded for measurements alone; a calibration pass leaves the factors as they were.
        // Writing 1.0 clears the factor of an earlier substitution.
        if (calibr_mode == 0)
            dChannelFactorB[At(j)] = substituted ? m : 1.0;
    }
    return 1;
}

// Smooths the raw waveforms in place, one channel after the other, as both smoothers use the same
// scratch buffer. A code outside 1 to 4 leaves them unchanged.
int KyrDaq::FilterRawWaveforms() {
    const int channels = std::min(nChannelsAll, kChannels);
    for (int c = 0; c < channels; ++c) {
        switch (FLG_MED_FILTER) {
            case 1:
            case 2:
            case 3:
                // The codes 1 to 3 are at the same time the half-width of the smoothing.
                LinearSmoothWaveform(vTime[At(c)], FLG_MED_FILTER);
                break;
            case 4:
                MedianSmoothWaveform(vTime[At(c)]);
                break;
            default:
                break;
        }
    }
    return 1;
}

namespace {

/// y(i) = w0 x(i) + sum over k = 1..n of wk (x(i - k) + x(i + k)) for i = n .. size - n - 1; the
/// half-width as a template parameter lets the inner sum unroll.
template <int N>
void SmoothInterior(const double* x, double* y, int size, const double* w) {
    // The first and last N samples lack neighbours on one side and are not written. x and y must
    // be different buffers, or smoothed values would enter the following sums.
    for (int i = N; i <= size - N - 1; ++i) {
        double v = w[0] * x[i];
        for (int k = 1; k <= N; ++k)
            v += w[k] * (x[i - k] + x[i + k]);
        y[i] = v;
    }
}

// The same sum with the half-width known at run time, used for 4 to 15.
void SmoothInterior(const double* x, double* y, int size, const double* w, int n) {
    for (int i = n; i <= size - n - 1; ++i) {
        double v = w[0] * x[i];
        for (int k = 1; k <= n; ++k)
            v += w[k] * (x[i - k] + x[i + k]);
        y[i] = v;
    }
}

}  // namespace

// Smooths x in place with symmetrical weights over 2 n + 1 samples; the n samples at either end
// stay as they are. Returns 0 just for a half-width above the limit; a width of 0 or less, or too
// short a waveform, changes nothing and returns 1.
int KyrDaq::LinearSmoothWaveform(std::span<double> x, int n) {
    if (n > kMaxSmoothHalfWidth)
        return 0;
    if (n <= 0)
        return 1;
    const int size = static_cast<int>(x.size());
    // With 2 n samples or fewer, none has n neighbours on both sides.
    if (size - n <= n)
        return 1;
    double w[kMaxSmoothHalfWidth + 1];
    // The weights follow sin(u) / u and would reach zero at k = n + 1, the first sample outside.
    // For n = 1 they are 1 and 0.637 before scaling, 0.440 and 0.280 after.
    const double a = 3.141592654 / (n + 1);
    w[0] = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= n; ++k) {
        w[k] = std::sin(k * a) / (k * a);
        sum += 2.0 * w[k];
    }
    // Makes the weights add up to 1 over both sides, so that a constant level passes unchanged.
    for (int k = 0; k <= n; ++k)
        w[k] /= sum;
    // The buffer is never shrunk here and may be longer than x, so ranges are taken from the size
    // of x.
    if (pScratch.size() < x.size())
        pScratch.resize(x.size());
    switch (n) {
        case 1:
            SmoothInterior<1>(x.data(), pScratch.data(), size, w);
            break;
        case 2:
            SmoothInterior<2>(x.data(), pScratch.data(), size, w);
            break;
        case 3:
            SmoothInterior<3>(x.data(), pScratch.data(), size, w);
            break;
        default:
            SmoothInterior(x.data(), pScratch.data(), size, w, n);
            break;
    }
    // Copies the interior alone: the ends of the buffer hold leftovers of earlier use.
    std::copy(pScratch.begin() + n, pScratch.begin() + (size - n), x.begin() + n);
    return 1;
}

// Replaces each inner sample by the median of itself and its two neighbours, which removes a spike
// one sample wide without spreading it.
int KyrDaq::MedianSmoothWaveform(std::span<double> x) {
    const std::size_t size = x.size();
    if (size < 2)
        return 1;
    if (pScratch.size() < size)
        pScratch.resize(size);
    // The end samples have one neighbour and take its value.
    pScratch[0] = x[1];
    pScratch[size - 1] = x[size - 2];
    // The results go to the buffer, so each median is formed from unsmoothed samples.
    for (std::size_t i = 1; i + 1 < size; ++i) {
        const double a = x[i - 1], b = x[i], c = x[i + 1];
        // The median of three without sorting: for 1, 9, 3 it is max(1, min(9, 3)) = 3.
        pScratch[i] = std::max(std::min(a, b), std::min(std::max(a, b), c));
    }
    std::copy(pScratch.begin(), pScratch.begin() + static_cast<std::ptrdiff_t>(size), x.begin());
    return 1;
}

// Divides the voltage channels by their attenuation factor, the first half by entry 0 and the
// second half by entry 1. Calling it twice would scale the samples twice.
int KyrDaq::ApplyVoltageProbeAttenuators() {
    if (VOLTAGE_PROBE_ATTENUATORS == 0)
        return 1;
    const int half = nVoltageChannels / 2;
    auto attenuate = [&](int from, int to, double factor) {
        // A factor that is zero, negative or not a number leaves its half unscaled, so no division
        // by zero reaches the samples.
        if (!(factor > 0))
            return;
        for (int c = from; c < to && c < kChannels; ++c)
            for (double& v : vTime[At(c)])
                v *= 1.0 / factor;
    };
    attenuate(0, half, dProbeAttenuation[0]);
    // With an odd number of channels this half has one more: 5 channels split into 2 and 3.
    attenuate(half, nVoltageChannels, dProbeAttenuation[1]);
    return 1;
}

// Writes the weighted samples to vWindowed and leaves vTime unweighted, which
// UpdateChannelStatistics reads. It also overwrites the copies saved by ApplyChannelSubstitution,
// so it has to run after that.
int KyrDaq::ApplyWindowFunction() {
    const int code = ForceHanning4Window() ? 4 : WINDOW_FUNCTION;
    // The weights of the last window used on this thread, kept for the iterations that follow.
    thread_local struct {
        // No length is -1, so the first call on a thread computes the weights.
        int code = -1, n = -1;
        std::vector<double> weights;
    } last;
    if (last.code != code || last.n != nspchn) {
        last.weights = WindowWeights(code, nspchn);
        last.code = code, last.n = nspchn;
    }
    const std::vector<double>& w = last.weights;
    for (int c = 0; c < std::min(nChannelsAll, kChannels); ++c) {
        const auto& source = vTime[At(c)];
        auto& target = vWindowed[At(c)];
        // The shortest of the three lengths limits the loop; samples of vWindowed beyond it keep
        // their contents.
        const std::size_t n = std::min({w.size(), source.size(), target.size()});
        for (std::size_t i = 0; i < n; ++i)
            target[i] = w[i] * source[i];
    }
    return 1;
}

// Adds one iteration to the table: rows 0 to 5 hold the waveform statistics, the rows from 6 on
// the harmonics. Layer 0 sums over the iterations, with nIterResult as their count, layer 1 holds
// the latest values and layer 2 the angles.
int KyrDaq::UpdateChannelStatistics() {
    ++nIterResult;
    const bool oscilloscope = iKyrFunction == kOscilloscopeFunction;
    auto& sums = dIterResult[0];
    auto& latest = dIterResult[1];
    auto& phase = dIterResult[2];
    constexpr int kHarmonics[6] = {1, 3, 5, 7, 9, 11};
    // Each channel fills its own column of the table.
    static ParallelCost cost;
    ParallelFor(cost, std::min(nChannelsAll, kChannels), [&](int c) {
        const std::size_t ch = At(c);
        const auto& x = vTime[ch];
        const double n = static_cast<double>(x.size());
        double sum = 0, squares = 0, peak = 0;
        // Started from the first sample: from 0, a waveform that stays positive would report a
        // minimum of 0.
        double minimum = x.empty() ? 0 : x[0], maximum = minimum;
        for (double v : x) {
            sum += v;
            squares += v * v;
            peak = std::max(peak, std::fabs(v));
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
        const double mean = x.empty() ? 0 : sum / n;
        double deviation = 0;
        // A second pass, since the mean must be known first.
        for (double v : x)
            deviation += (v - mean) * (v - mean);
        // The order fixes the rows. For the samples 1 and 3: RMS 2.236, RMS about the mean 1, peak
        // 3, mean 2, minimum 1, maximum 3.
        const double values[6] = {x.empty() ? 0 : std::sqrt(squares / n),
                                  x.empty() ? 0 : std::sqrt(deviation / n),
                                  peak,
                                  mean,
                                  minimum,
                                  maximum};
        for (int r = 0; r < 6; ++r) {
            sums[At(r)][ch] += values[r];
            latest[At(r)][ch] = values[r];
            phase[At(r)][ch] = kInfinity;
        }

        // Harmonic rows at the bins of 60 Hz as written, not of the case's base frequency.
        auto setHarmonic = [&](int row, double value, double angle) {
            // Harmonics are not summed over the iterations; their sum cells are marked as having
            // no value.
            sums[At(row)][ch] = kInfinity;
            latest[At(row)][ch] = value;
            phase[At(row)][ch] = angle;
        };
        for (int h = 0; h < 6; ++h) {
            // Odd harmonics from 60 to 660 Hz, one row each.
            const double f = 60.0 * kHarmonics[h];
            // The oscilloscope fills rows 6 to 11 with the auto power, which has no angle, and
            // rows 12 to 17 with the corrected transfer. Other functions fill just rows 6 to 11,
            // from the reduced transfer, and leave them untouched when there is no reduced
            // spacing.
            if (oscilloscope) {
                const long bin = BinOf(f, dDeltaF);
                const auto& power = vAutoPower[ch];
                setHarmonic(6 + h,
                            bin >= 0 && bin < static_cast<long>(power.size()) ? power[At(bin)] : kInfinity,
                            kInfinity);
                const auto& corrected = vTransferCorrected[ch];
                if (bin >= 0 && bin < static_cast<long>(corrected.size()))
                    setHarmonic(12 + h, std::abs(corrected[At(bin)]), std::arg(corrected[At(bin)]));
                else
                    setHarmonic(12 + h, kInfinity, kInfinity);
            } else if (dReducedDeltaF > 0) {
                const long bin = BinOf(f, dReducedDeltaF);
                const auto& reduced = vTransferReduced[ch];
                // The vector may be longer than the bins in use, so the smaller count limits the
                // lookup.
                const long count = std::min<long>(nReducedBins, static_cast<long>(reduced.size()));
                if (bin >= 0 && bin < count)
                    setHarmonic(6 + h, std::abs(reduced[At(bin)]), std::arg(reduced[At(bin)]));
                else
                    setHarmonic(6 + h, kInfinity, kInfinity);
            }
        }
    });
    return 1;
}
