// Data reduction: each probe's corrected transfer spectrum becomes the smooth spectrum of the model
// that fits its usable bins best (or their mean), thinned to about 256 bins.

#include <algorithm>
#include <limits>
#include <vector>

#include "common/appdefaults.h"
#include "common/messagebox.h"
#include "common/parallelfor.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"
#include "instrument/reductionflags.h"
#include "instrument/reductionmodels.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kThinnedBins = 256;

enum ModelCode { kMean = 0, kPolynomial = 3, kRational22 = 5, kRational42 = 6 };

std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

/// What the reduction leaves for one probe.
struct ProbeReduction {
    int usable = 0;
    ModelCode model = kMean;
    double residual = 0.0;
    int order = 0;  ///< 2 polynomial, 3 rational 2/2, 4 rational 4/2, 0 mean
};

/// Flags the unusable bins of one probe, fits the models the method asks for (the three for
/// method 0) and writes the chosen model's values at every bin into `reduced`.
ProbeReduction ReduceProbe(const KyrDaq& daq, std::span<const Complex> h, std::span<const double> coherence,
                           std::span<Complex> reduced) {
    const int m = static_cast<int>(h.size());
    const double x = 5.0 / m;
    std::vector<int> flags(At(m), 0);
    if (daq.BAD_DATA_CRIT != 0) {
        FlagHarmonicBins(flags, daq.HARMONIC_BANDWIDTH * g_BaseFrequency, daq.dDeltaF, g_BaseFrequency);
    } else {
        FlagLowMagnitudeSamples(coherence, flags, daq.COHERENCE_THRESHOLD);
        FlagSampleJumps(h, flags);
    }
    WidenSampleFlags(flags, 1);
    ProbeReduction result;
    result.usable = CountUnflagged(flags);

    // The coefficients live for this probe only: a model that was not fitted here is never
    // evaluated with values of another probe or call.
    const int method = daq.REDUCTION_METHOD;
    PolyModel3Coefficients poly{};
    RationalModel22Coefficients rational22{};
    RationalModel42Coefficients rational42{};
    bool polyFitted = false, rational22Fitted = false, rational42Fitted = false;
    ReductionResiduals r{kInfinity, kInfinity, kInfinity};
    if (result.usable > m / 5) {
        const ReductionSums sums = SumReductionBins(h, flags, x);
        polyFitted = (method == 0 || method == 1) && FitPolyModel3(sums, poly);
        rational22Fitted = (method == 0 || method == 2) && FitRationalModel22(sums, rational22);
        rational42Fitted = (method == 0 || method == 3) && FitRationalModel42(sums, rational42);
        r = ReductionModelResiduals(h, flags, x, polyFitted ? &poly : nullptr,
                                    rational22Fitted ? &rational22 : nullptr,
                                    rational42Fitted ? &rational42 : nullptr);
    }

    // Strict comparisons: ties and NaN residuals choose no model.
    switch (method) {
        case 0:
            if (r.poly < r.rational22 && r.poly < r.rational42)
                result.model = kPolynomial;
            else if (r.rational22 < r.poly && r.rational22 < r.rational42)
                result.model = kRational22;
            else if (r.rational42 < r.poly && r.rational42 < r.rational22)
                result.model = kRational42;
            break;
        case 1:
            result.model = polyFitted ? kPolynomial : kMean;
            break;
        case 2:
            result.model = rational22Fitted ? kRational22 : kMean;
            break;
        default:
            result.model = rational42Fitted ? kRational42 : kMean;
            break;
    }

    switch (result.model) {
        case kPolynomial:
            for (int i = 0; i < m; ++i)
                reduced[At(i)] = EvalPolyModel3(poly, i * x);
            result.residual = r.poly, result.order = 2;
            break;
        case kRational22:
            for (int i = 0; i < m; ++i)
                reduced[At(i)] = EvalRationalModel22(rational22, i * x);
            result.residual = r.rational22, result.order = 3;
            break;
        case kRational42:
            for (int i = 0; i < m; ++i)
                reduced[At(i)] = EvalRationalModel42(rational42, i * x);
            result.residual = r.rational42, result.order = 4;
            break;
        case kMean: {
            // The mean of the usable bins: the flagged ones are those the measurement spoilt. Only
            // when every bin is flagged is there nothing better than the mean of them all.
            Complex mean;
            int count = 0;
            for (int i = 0; i < m; ++i) {
                if (flags[At(i)] == 0 || result.usable == 0) {
                    mean += h[At(i)];
                    ++count;
                }
            }
            mean /= static_cast<double>(count);
            std::fill(reduced.begin(), reduced.end(), mean);
            // A method that names its model but could not fit it keeps "no fit made".
            result.residual = method == 0 ? 0.0 : kInfinity;
            break;
        }
    }
    return result;
}

}  // namespace

int KyrDaq::DataReduction(int first, int end) {
    iMaxReductionOrder = 0;
    const int m = nBins;
    bool ready = m > 0 && first >= 0 && end <= kChannels;
    for (int k = first; ready && k < end; ++k)
        ready = vTransferCorrected[At(k)].size() >= At(m) && vCoherence[At(k)].size() >= At(m) &&
                vTransferReduced[At(k)].size() >= At(m);
    if (!ready) {
        KyrMessageBox("Spectrum buffers not allocated in DataReduction()");
        return 0;
    }
    if (first < end && (REDUCTION_METHOD < 0 || REDUCTION_METHOD > 3)) {
        KyrMessageBox("Invalid reduction_method in DataReduction()");
        return 0;
    }

    // The probes are independent of each other.
    std::vector<ProbeReduction> results(At(std::max(end - first, 0)));
    static ParallelCost cost;
    ParallelFor(cost, end - first, [&](int j) {
        const int k = first + j;
        results[At(j)] = ReduceProbe(*this, std::span(vTransferCorrected[At(k)]).first(At(m)),
                                     std::span(vCoherence[At(k)]).first(At(m)),
                                     std::span(vTransferReduced[At(k)]).first(At(m)));
    });
    for (int k = first; k < end; ++k) {
        const ProbeReduction& r = results[At(k - first)];
        dUsableBins[At(k)] = r.usable;
        dReductionResidual[At(k)] = r.residual;
        iReductionModel[At(k)] = r.model;
        iMaxReductionOrder = std::max(iMaxReductionOrder, r.order);
    }

    // Thinning, of the probes reduced in this call only: a spectrum thinned before must not be
    // decimated again.
    int step = (m - 1) / kThinnedBins;
    step = step <= 0 ? 2 : step + 1;
    nReducedBins = m / step;
    dReducedDeltaF = step * dDeltaF;
    for (int k = first; k < end; ++k) {
        auto& reduced = vTransferReduced[At(k)];
        for (int j = 0; j < nReducedBins; ++j)
            reduced[At(j)] = reduced[At(j * step)];
    }
    if (pAnal != nullptr)
        pAnal->SetReducedSpectrum(nReducedBins, dReducedDeltaF);
    return 1;
}
