// Data reduction: each probe's corrected transfer spectrum becomes the smooth spectrum of the model
// that fits its usable bins best (or their mean), thinned to about 256 bins.

#include <algorithm>
#include <limits>
#include <vector>

#include "common/appdefaults.h"
#include "common/messagebox.h"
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

}  // namespace

int KyrDaq::DataReduction(int first, int end) {
    iMaxReductionOrder = 0;
    const int m = nBins;
    if (m <= 0 || first < 0 || end > kChannels) {
        KyrMessageBox("Spectrum buffers not allocated in DataReduction()");
        return 0;
    }
    const double x = 5.0 / m;
    const int minUsable = m / 5;
    std::vector<int> flags(At(m));

    for (int k = first; k < end; ++k) {
        const std::span<const Complex> h(vTransferCorrected[At(k)].data(), At(m));
        std::fill(flags.begin(), flags.end(), 0);
        if (BAD_DATA_CRIT != 0) {
            FlagHarmonicBins(flags, HARMONIC_BANDWIDTH * g_BaseFrequency, dDeltaF, g_BaseFrequency);
        } else {
            FlagLowMagnitudeSamples(std::span<const double>(vCoherence[At(k)].data(), At(m)), flags,
                                    COHERENCE_THRESHOLD);
            FlagSampleJumps(h, flags);
        }
        WidenSampleFlags(flags, 1);
        const int usable = CountUnflagged(flags);
        dUsableBins[At(k)] = usable;

        // Coefficients live for this probe only: a model that was not fitted here is never
        // evaluated with values of an earlier probe or call.
        double polyResidual = kInfinity, rational22Residual = kInfinity, rational42Residual = kInfinity;
        PolyModel3Coefficients poly{};
        RationalModel22Coefficients rational22{};
        RationalModel42Coefficients rational42{};
        bool polyFitted = false, rational22Fitted = false, rational42Fitted = false;
        if (REDUCTION_METHOD < 0 || REDUCTION_METHOD > 3) {
            KyrMessageBox("Invalid reduction_method in DataReduction()");
            return 0;
        }
        if (usable > minUsable) {
            if (REDUCTION_METHOD == 0 || REDUCTION_METHOD == 1) {
                polyFitted = FitPolyModel3(h, flags, x, poly) != 0;
                if (polyFitted)
                    polyResidual = PolyModel3Residual(h, flags, x, poly);
            }
            if (REDUCTION_METHOD == 0 || REDUCTION_METHOD == 2) {
                rational22Fitted = FitRationalModel22(h, flags, x, rational22) != 0;
                if (rational22Fitted)
                    rational22Residual = RationalModel22Residual(h, flags, x, rational22);
            }
            if (REDUCTION_METHOD == 0 || REDUCTION_METHOD == 3) {
                rational42Fitted = FitRationalModel42(h, flags, x, rational42) != 0;
                if (rational42Fitted)
                    rational42Residual = RationalModel42Residual(h, flags, x, rational42);
            }
        }

        // Strict comparisons: ties and NaN residuals choose no model.
        ModelCode chosen = kMean;
        const double e = polyResidual, w = rational22Residual, d = rational42Residual;
        switch (REDUCTION_METHOD) {
            case 0:
                if (e < w && e < d)
                    chosen = kPolynomial;
                else if (w < e && w < d)
                    chosen = kRational22;
                else if (d < e && d < w)
                    chosen = kRational42;
                break;
            case 1:
                chosen = polyFitted ? kPolynomial : kMean;
                break;
            case 2:
                chosen = rational22Fitted ? kRational22 : kMean;
                break;
            case 3:
                chosen = rational42Fitted ? kRational42 : kMean;
                break;
        }

        auto& reduced = vTransferReduced[At(k)];
        int order = 0;
        double residual = 0.0;
        switch (chosen) {
            case kPolynomial:
                for (int i = 0; i < m; ++i)
                    reduced[At(i)] = EvalPolyModel3(poly, i * x);
                residual = e, order = 2;
                break;
            case kRational22:
                for (int i = 0; i < m; ++i)
                    reduced[At(i)] = EvalRationalModel22(rational22, i * x);
                residual = w, order = 3;
                break;
            case kRational42:
                for (int i = 0; i < m; ++i)
                    reduced[At(i)] = EvalRationalModel42(rational42, i * x);
                residual = d, order = 4;
                break;
            case kMean: {
                Complex mean;
                for (const Complex& v : h)
                    mean += v;
                mean /= static_cast<double>(m);
                std::fill(reduced.begin(), reduced.begin() + m, mean);
                // A method that names its model but could not fit it keeps "no fit made".
                residual = REDUCTION_METHOD == 0 ? 0.0 : kInfinity;
                break;
            }
        }
        dReductionResidual[At(k)] = residual;
        iReductionModel[At(k)] = chosen;
        iMaxReductionOrder = std::max(iMaxReductionOrder, order);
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
