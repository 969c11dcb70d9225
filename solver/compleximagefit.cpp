// Matrix-pencil fit of the kernel components of a complex-image record: each component is
// approximated by its asymptote plus a short sum of complex exponentials in λ, and every exponential
// becomes an image term.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/speechvoice.h"
#include "numeric/eigenrealgeneral.h"
#include "numeric/rawarrays.h"
#include "solver/compleximagerecord.h"
#include "solver/leastsquarespseudoinverse.h"
#include "solver/rowmatrix.h"
#include "solver/solverglobals.h"

namespace {

using Complex = std::complex<double>;

/// The samples are scaled to this rms before the pencil is built.
constexpr double kScaledRms = 100.0;
constexpr int kLargestOrder = 20;
constexpr int kSmallestOrder = 5;
/// Fewer significant samples than this are padded back to it from the trimmed tail.
constexpr int kFewestSamples = 20;
/// Thinning keeps the pencil below this many samples.
constexpr int kThinningSpan = 200;
/// Samples closer to the asymptote than this fraction of the largest deviation are tail.
constexpr double kTailFraction = 1e-4;
/// A pole is real when |Im α| < this · |Re α|; conjugates match within this · (|Re α| + |Re α'|).
constexpr double kPairTolerance = 1e-4;
constexpr double kSmallestPole = 1e-8;
/// Terms of smaller amplitude are dropped; an asymptote below this · rms gets no constant term.
constexpr double kSmallestAmplitude = 1e-6;
constexpr double kPositiveExponent = 1e-14;
/// Fit error (percent) above which the fit is retried once and then counted as poor.
constexpr double kLargestFitError = 0.25;

struct Pole {
    Complex z;
    Complex alpha;
};

/// Keeps the poles that are real or have a conjugate partner later in the list (the partner is kept
/// with them); a lone complex pole cannot give a real kernel.
std::vector<Pole> PairedPoles(const std::vector<Pole>& poles) {
    std::vector<char> marked(poles.size(), 0);
    for (std::size_t i = 0; i < poles.size(); ++i) {
        const Complex a = poles[i].alpha;
        if (std::fabs(a.imag()) < kPairTolerance * std::fabs(a.real())) {
            marked[i] = 1;
            continue;
        }
        for (std::size_t j = i + 1; j < poles.size(); ++j) {
            const Complex b = poles[j].alpha;
            if (std::fabs(b.imag() + a.imag()) <
                kPairTolerance * (std::fabs(b.real()) + std::fabs(a.real()))) {
                marked[i] = marked[j] = 1;
                break;
            }
        }
    }
    std::vector<Pole> kept;
    for (std::size_t i = 0; i < poles.size(); ++i)
        if (marked[i])
            kept.push_back(poles[i]);
    return kept;
}

/// The eigenvalues of the pencil P = Z·Y2 of the Hankel matrices Y1[r][k] = x(r + k) and
/// Y2[r][k] = x(r + k + 1) of the first n samples x, Z the pseudo-inverse of Y1; false when Y1 is
/// singular or a stop was asked for. Eigenvalues that did not converge are left 0.
bool PencilEigenvalues(const std::vector<double>& x, int n, int order, int& tinyPivots,
                       std::vector<Complex>& eigenvalues) {
    const int rows = n - order;
    RowMatrix<double> y1(rows, order);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < order; ++k)
            y1[r][k] = x[static_cast<std::size_t>(r + k)];
    RowMatrix<double> z(order, rows);
    if (!LeastSquaresPseudoInverse(y1.Pointers(), nullptr, z.Pointers(), rows, order, tinyPivots))
        return false;
    // P goes into the numeric kernels' own array, which the eigenvalue routine needs.
    const std::unique_ptr<double*[], void (*)(double**)> pencil(NewRealSquareArray(order), FreeRealArray2D);
    for (int i = 0; i < order; ++i)
        for (int j = 0; j < order; ++j) {
            double sum = 0.0;
            for (int r = 0; r < rows; ++r)
                sum += z[i][r] * x[static_cast<std::size_t>(r + j + 1)];
            pencil[i][j] = sum;
        }
    eigenvalues.assign(static_cast<std::size_t>(order), Complex{});
    // The eigenvalues that did not converge fall out with the tiny poles; the fit goes on with the
    // others and its error decides.
    return EigenRealGeneral(pencil.get(), eigenvalues.data(), nullptr, order) == 0 ||
           g_bStopRequested.load(std::memory_order_relaxed) == 0;
}

/// Amplitudes of the poles by least squares over the n samples d: V[i][m] = z_m^i, A = V⁺·d, with
/// the powers z_m^i kept in `powers` (p rows of n); false when V is singular.
bool PoleAmplitudes(const std::vector<Pole>& poles, const std::vector<double>& d, int n, int& tinyPivots,
                    RowMatrix<Complex>& powers, std::vector<Complex>& amplitudes) {
    const int p = static_cast<int>(poles.size());
    for (int m = 0; m < p; ++m) {
        Complex power = 1.0;
        for (int i = 0; i < n; ++i) {
            powers[m][i] = power;
            power *= poles[static_cast<std::size_t>(m)].z;
        }
    }
    RowMatrix<Complex> v(n, p);
    for (int i = 0; i < n; ++i)
        for (int m = 0; m < p; ++m)
            v[i][m] = powers[m][i];
    RowMatrix<Complex> w(p, n);
    if (!LeastSquaresPseudoInverse(v.Pointers(), nullptr, w.Pointers(), n, p, tinyPivots))
        return false;
    amplitudes.assign(static_cast<std::size_t>(p), Complex{});
    for (int m = 0; m < p; ++m)
        for (int i = 0; i < n; ++i)
            amplitudes[static_cast<std::size_t>(m)] += w[m][i] * d[static_cast<std::size_t>(i)];
    return true;
}

/// The order of the pencil over n samples.
int PencilOrder(int n) {
    return std::min(std::max(n / 4, kSmallestOrder), kLargestOrder);
}

/// The first n samples' deviations from the asymptote, scaled by `gain`: what the pencil is built of.
std::vector<double> ScaledDeviations(const std::vector<double>& y, int n, double asymptote, double gain) {
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = (y[static_cast<std::size_t>(i)] - asymptote) * gain;
    return x;
}

/// The term of the asymptote, λ → ∞.
ImageTerm ConstantTerm(double asymptote, int type, double depthShift) {
    ImageTerm constant;
    constant.cPole = 1.0;
    constant.cAmplitude = asymptote;
    constant.cDepth = depthShift;
    constant.iType = type;
    return constant;
}

}  // namespace

double ComplexImageRecord::DepthShift(int type) const {
    switch (type) {
        case 2:
            return -2.0 * dSrcBottom;
        case 3:
            return 2.0 * dObsTop;
        case 4:
            return 2.0 * (dObsTop - dSrcBottom);
        default:
            return 0.0;
    }
}

double EvalComplexImageSeries(const std::vector<ImageTerm>& terms, double x) {
    double sum = 0.0;
    for (const ImageTerm& term : terms)
        sum += (term.cAmplitude * std::exp(term.cExponent * x)).real();
    return sum;
}

int ComplexImageRecord::FitAllComponents() {
    vTerms.clear();
    vComponentStart.clear();
    sFitMessage.clear();
    vComponentStart.push_back(0);
    iStatus = 0;
    if (iCase < 0 || iCase > 5)
        return 1;
    int result = 1;
    // The sizes weigh the whole fit over further samplings; without them the first fit is all.
    if (!dLevelSteps.empty())
        MeasureKernelScale();
    for (int c = 0; c < ComponentCount(); ++c)
        if (!FitComponent(c, ComponentType(c)))
            result = 0;
    return result;
}

int ComplexImageRecord::FitComponent(int component, int type) {
    auto fail = [this](const char* text) {
        sFitMessage = text;
        vComponentStart.push_back(static_cast<int>(vTerms.size()));
        return 0;
    };
    if (type < 1 || type > 4 || component < 0 || component >= kMaxComponents)
        return fail("Invalid iType");
    const char* const kSingularY = "Prony Method Failed - Singular Y1 Matrix";
    std::vector<double>& y = vSamples[static_cast<std::size_t>(component)];
    if (y.empty())
        return fail(kSingularY);
    const double depthShift = DepthShift(type);

    // The last sample holds the asymptote (λ → ∞); the exponentials fit the deviation from it.
    const double asymptote = y.back();
    y.pop_back();
    // The finer levels refit every amplitude to the whole first sampling, tail included.
    const std::vector<double> first = y;
    const double firstStep = dSampleStep[component];
    const bool finerLevels = !vLevelSamples[static_cast<std::size_t>(component)].empty();
    const int total = static_cast<int>(y.size());
    double largestDeviation = 0.0, squares = 0.0;
    for (double v : y) {
        const double d = std::fabs(v - asymptote);
        largestDeviation = std::max(largestDeviation, d);
        squares += d * d;
    }
    const double rms = total > 0 ? std::sqrt(squares / total) : 0.0;

    // Trim the tail that has reached the asymptote, and thin long kernels to fewer than 200 samples.
    int n = 0;
    for (int i = total - 1; i >= 0; --i)
        if (std::fabs(y[static_cast<std::size_t>(i)] - asymptote) > kTailFraction * largestDeviation) {
            n = i + 1;
            break;
        }
    // A component that settles within a few samples of the first range (the far side of a thick
    // layer) has its structure on the further samplings alone.
    const bool firstSettled = n < kFewestSamples;
    if (n < kFewestSamples) {
        n = std::min(kFewestSamples, total);
        y.resize(static_cast<std::size_t>(n));
    } else {
        y.resize(static_cast<std::size_t>(n));
        const int thinning = n / kThinningSpan + 1;
        if (thinning > 1) {
            dSampleStep[component] *= thinning;
            n /= thinning;
            for (int i = 0; i < n; ++i)
                y[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i) * thinning];
            y.resize(static_cast<std::size_t>(n));
        }
    }
    const double step = dSampleStep[component];
    const double gain = rms > 0.0 ? kScaledRms / rms : 0.0;

    bool retriedForPole = false, retriedForError = false, countedPole = false, poorFit = false;
    bool hasConstant = std::fabs(asymptote) > rms * kSmallestAmplitude;
    std::vector<ImageTerm> terms;
    if (finerLevels) {
        // The whole fit over every sampling takes the first pencil's poles as its first candidates
        // and fits all amplitudes itself.
        const int order = PencilOrder(n);
        if (!firstSettled && n - order >= order) {
            const std::vector<double> x = ScaledDeviations(y, n, asymptote, gain);
            std::vector<Complex> eigenvalues;
            if (PencilEigenvalues(x, n, order, nTinyPivotsY[component], eigenvalues))
                for (const Complex& e : eigenvalues)
                    if (std::abs(e) >= kSmallestPole) {
                        ImageTerm pole;
                        pole.cPole = e;
                        pole.cExponent = std::log(e) / step;
                        terms.push_back(pole);
                    }
        }
        if (hasConstant)
            terms.push_back(ConstantTerm(asymptote, type, depthShift));
    }
    // Without further samplings the first one is fitted alone, retried once for a growing
    // exponential and once for a poor fit.
    while (!finerLevels) {
        terms.clear();
        std::vector<int> kept;  // the pole of each exponential term
        const int order = PencilOrder(n);
        if (n - order < order)
            return fail(kSingularY);
        const std::vector<double> x = ScaledDeviations(y, n, asymptote, gain);
        std::vector<Complex> eigenvalues;
        if (!PencilEigenvalues(x, n, order, nTinyPivotsY[component], eigenvalues))
            return fail(kSingularY);

        // Poles of decaying (or at most slowly growing) exponentials, the slowest first.
        const double growthLimit = 1.0 / (n * step);
        std::vector<Pole> poles;
        for (const Complex& e : eigenvalues) {
            if (std::abs(e) < kSmallestPole)
                continue;
            const Complex alpha = std::log(e) / step;
            if (alpha.real() <= growthLimit)
                poles.push_back({e, alpha});
        }
        std::stable_sort(poles.begin(), poles.end(),
                         [](const Pole& a, const Pole& b) { return std::abs(a.alpha) < std::abs(b.alpha); });
        if (static_cast<int>(poles.size()) > nMaxImages)
            poles.resize(static_cast<std::size_t>(std::max(nMaxImages, 0)));
        poles = PairedPoles(poles);

        // Amplitudes by least squares with the poles fixed: V[i][m] = z_m^i, A = V⁺·(y - y∞).
        const int p = static_cast<int>(poles.size());
        RowMatrix<Complex> powers(p, n);
        if (p > 0) {
            std::vector<double> deviations(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                deviations[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)] - asymptote;
            std::vector<Complex> amplitudes;
            if (!PoleAmplitudes(poles, deviations, n, nTinyPivotsZ[component], powers, amplitudes))
                return fail("Prony Method Failed - Singular Z Matrix");
            for (int m = 0; m < p; ++m) {
                const Complex amplitude = amplitudes[static_cast<std::size_t>(m)];
                if (std::abs(amplitude) < kSmallestAmplitude)
                    continue;
                ImageTerm term;
                term.cPole = poles[static_cast<std::size_t>(m)].z;
                term.cAmplitude = amplitude;
                term.cExponent = poles[static_cast<std::size_t>(m)].alpha;
                term.iType = type;
                terms.push_back(term);
                kept.push_back(m);
            }
        }
        if (hasConstant)
            terms.push_back(ConstantTerm(asymptote, type, depthShift));
        for (ImageTerm& term : terms)
            term.cDepth = Complex(term.cExponent.real() + depthShift, term.cExponent.imag());

        // A growing exponential is retried once without the last sample, then kept and counted.
        const bool growing = std::any_of(terms.begin(), terms.end(), [](const ImageTerm& t) {
            return t.cExponent.real() > kPositiveExponent;
        });
        if (growing) {
            if (!retriedForPole) {
                retriedForPole = true;
                --n;
                continue;
            }
            if (!countedPole) {
                countedPole = true;
                if (g_ImageMethodDiagnostics.load() != 0) {
                    SpeakStatus(common::CFormat("Positive Pole, Function %d", component + 1), 0);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                }
            }
        }

        // The fitted series at sample i, exp(α·iΔ) being z^i.
        double residual = 0.0, largest = 0.0;
        const double constant = hasConstant ? asymptote : 0.0;
        for (int i = 0; i < n; ++i) {
            double fitted = constant;
            for (std::size_t t = 0; t < kept.size(); ++t)
                fitted += (terms[t].cAmplitude * powers[kept[t]][i]).real();
            const double yi = y[static_cast<std::size_t>(i)];
            residual += (yi - fitted) * (yi - fitted);
            largest = std::max(largest, std::fabs(yi));
        }
        const double error = largest > 0.0 ? 100.0 * std::sqrt(residual / n) / largest : 0.0;
        dFitError[component] = error;
        if (error > kLargestFitError) {
            if (!retriedForError) {
                retriedForError = true;
                --n;
                continue;
            }
            poorFit = true;
        }
        break;
    }
    y.resize(static_cast<std::size_t>(n));
    if (finerLevels) {
        // The fit error becomes that of the whole fit, in percent of the kernel's size where it
        // misses most.
        dFitError[component] =
            100.0 * FitLevels(component, type, hasConstant ? asymptote : 0.0, first, firstStep, terms);
        poorFit = dFitError[component] > kLargestFitError;
        countedPole = std::any_of(terms.begin(), terms.end(),
                                  [](const ImageTerm& t) { return t.cExponent.real() > kPositiveExponent; });
    }
    // A growing exponential or a poor fit stays in use and is counted.
    if (countedPole)
        ++g_NumericalCorrections;
    if (poorFit)
        ++g_NumericalCorrections;
    vTerms.insert(vTerms.end(), terms.begin(), terms.end());
    vComponentStart.push_back(static_cast<int>(vTerms.size()));
    return 1;
}
