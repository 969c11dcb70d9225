// The whole fit of a kernel component over all its samplings. The images of the first sampling alone
// miss what the kernel does near λ = 0 (the far field of deep interfaces, thick layers and strong
// contrasts) and far out in λ (the near field of points close to an interface). Candidate poles come
// from the first fit and, where the fit still misses, from a matrix pencil of each sampling that it
// misses; they join the fit one at a time, the one that takes most of the weighted residual first
// (orthogonal matching pursuit), until no sample misses by more than a small fraction of the size
// the kernel has there (ComplexImageRecord::MeasureKernelScale). Candidates that add little new to
// the columns taken are passed over: their amplitudes would cancel each other, and the segment
// integrals, which take distant images as points, would lose that cancellation. The component is
// fitted as the points it reaches most strongly see it, grown by its reach, so that every image
// stays clear of the points of both layers.

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <vector>

#include "numeric/eigenrealgeneral.h"
#include "numeric/rawarrays.h"
#include "numeric/svd.h"
#include "solver/compleximagerecord.h"
#include "solver/rowmatrix.h"

namespace {

using Complex = std::complex<double>;

/// The fit holds when no sample's residual exceeds this fraction of the kernel's size there.
constexpr double kTolerance = 1e-4;
/// Singular values of a sampling's Hankel matrix below this fraction of the largest are rounding.
constexpr double kPencilRank = 1e-12;
/// A pencil takes about this many samples of its sampling.
constexpr std::size_t kPencilSamples = 64;
/// A candidate whose columns keep less than this fraction of their norm after the columns taken
/// adds too little new.
constexpr double kDependent = 1e-6;
/// At most this many columns (a pair takes two) join the fit.
constexpr int kMostColumns = 60;
constexpr double kSmallestPole = 1e-8;
/// A pole is real when |Im α| is below this fraction of |Re α|.
constexpr double kRealPole = 1e-8;
/// exp of this much is the most the reach may grow a sample by before its rounding shows.
constexpr double kLargestReachGrowth = 20.0;

/// One exponential of the model; a complex one stands for itself and its conjugate, the pair's two
/// real columns being Re and Im of exp(α·λ).
struct ModelPole {
    Complex alpha;
    bool Pair() const { return alpha.imag() != 0.0; }
};

/// One uniform sampling from λ = 0: the values to fit and the weight of each.
struct Sampling {
    double step = 0.0;
    std::vector<double> values, weights;
};

/// The weighted columns Re and (when `im` is not null) Im of exp(α·λ) over every row, the powers of
/// exp(α·step) on each sampling.
void WeightedColumns(const std::vector<Sampling>& samplings, Complex alpha, double* re, double* im) {
    std::size_t row = 0;
    for (const Sampling& s : samplings) {
        const Complex z = std::exp(alpha * s.step);
        Complex power = 1.0;
        for (std::size_t i = 0; i < s.values.size(); ++i, ++row) {
            re[row] = s.weights[i] * power.real();
            if (im != nullptr)
                im[row] = s.weights[i] * power.imag();
            power *= z;
        }
    }
}

/// The decaying poles of the uniformly sampled x (step `step`, from λ = 0) by the matrix pencil of
/// the dominant right singular vectors of its Hankel matrix, one of each conjugate pair, those that
/// do not oscillate faster than they decay.
std::vector<ModelPole> PencilPoles(const std::vector<double>& x, double step) {
    const int n = static_cast<int>(x.size());
    const int l = n / 3;
    const int m = n - l;
    std::vector<ModelPole> found;
    if (l < 2 || m < l + 1)
        return found;
    RowMatrix<double> hankel(m, l + 1), v(l + 1, l + 1);
    for (int r = 0; r < m; ++r)
        for (int k = 0; k <= l; ++k)
            hankel[r][k] = x[static_cast<std::size_t>(r + k)];
    std::vector<double> sigma(static_cast<std::size_t>(l + 1));
    if (!SvdDecompose(hankel.Pointers(), sigma.data(), v.Pointers(), m, l + 1))
        return found;
    std::vector<int> order(static_cast<std::size_t>(l + 1));
    for (int i = 0; i <= l; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::sort(order.begin(), order.end(), [&sigma](int a, int b) {
        return sigma[static_cast<std::size_t>(a)] > sigma[static_cast<std::size_t>(b)];
    });
    const double largest = sigma[static_cast<std::size_t>(order[0])];
    if (!(largest > 0.0))
        return found;
    int rank = 0;
    while (rank < l &&
           sigma[static_cast<std::size_t>(order[static_cast<std::size_t>(rank)])] > kPencilRank * largest)
        ++rank;
    // V1·X = V2 for the signal subspace without its last and without its first row; the eigenvalues
    // of X are the poles. V1 lacks only the last row u of orthonormal columns, so V1ᵀV1 = I − u·uᵀ
    // and X = (I + u·uᵀ / (1 − uᵀu))·V1ᵀ·V2.
    auto signal = [&](int r, int c) { return v[r][order[static_cast<std::size_t>(c)]]; };
    std::vector<double> u(static_cast<std::size_t>(rank));
    double uu = 0.0;
    for (int c = 0; c < rank; ++c) {
        u[static_cast<std::size_t>(c)] = signal(l, c);
        uu += u[static_cast<std::size_t>(c)] * u[static_cast<std::size_t>(c)];
    }
    if (!(uu < 1.0 - 1e-12))
        return found;
    RowMatrix<double> product(rank, rank);
    for (int i = 0; i < rank; ++i)
        for (int j = 0; j < rank; ++j) {
            double sum = 0.0;
            for (int r = 0; r < l; ++r)
                sum += signal(r, i) * signal(r + 1, j);
            product[i][j] = sum;
        }
    const std::unique_ptr<double*[], void (*)(double**)> pencil(NewRealSquareArray(rank), FreeRealArray2D);
    for (int j = 0; j < rank; ++j) {
        double ux = 0.0;
        for (int i = 0; i < rank; ++i)
            ux += u[static_cast<std::size_t>(i)] * product[i][j];
        for (int i = 0; i < rank; ++i)
            pencil[i][j] = product[i][j] + u[static_cast<std::size_t>(i)] * ux / (1.0 - uu);
    }
    std::vector<Complex> z(static_cast<std::size_t>(rank));
    EigenRealGeneral(pencil.get(), z.data(), nullptr, rank);
    for (const Complex& e : z) {
        if (std::abs(e) < kSmallestPole || e.imag() < 0.0)
            continue;
        Complex alpha = std::log(e) / step;
        if (e.imag() == 0.0 || std::fabs(alpha.imag()) < kRealPole * std::fabs(alpha.real()))
            alpha = Complex(alpha.real(), 0.0);
        if (alpha.real() < 0.0 && std::fabs(alpha.imag()) <= std::fabs(alpha.real()))
            found.push_back({alpha});
    }
    return found;
}

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

/// Orthogonal matching pursuit over candidate poles, by modified Gram-Schmidt on the weighted
/// columns: each step takes the candidate whose columns (what is new in them) take most of the
/// weighted residual. Candidates may be added between runs; the amplitudes come from the triangular
/// factor of the columns taken.
class PolePursuit {
public:
    explicit PolePursuit(const std::vector<Sampling>& samplings) : samplings_(samplings) {
        for (const Sampling& s : samplings)
            for (std::size_t i = 0; i < s.values.size(); ++i)
                residual_.push_back(s.weights[i] * s.values[i]);
        rows_ = residual_.size();
    }

    void Add(const std::vector<ModelPole>& poles) {
        for (const ModelPole& p : poles) {
            if (std::any_of(seen_.begin(), seen_.end(), [&p](const ModelPole& c) {
                    return std::abs(c.alpha - p.alpha) < 1e-6 * std::abs(p.alpha);
                }))
                continue;
            seen_.push_back(p);
            Candidate c;
            c.pole = p;
            c.parts.resize(p.Pair() ? 2 : 1);
            for (Part& part : c.parts)
                part.column.resize(rows_);
            WeightedColumns(samplings_, p.alpha, c.parts[0].column.data(),
                            p.Pair() ? c.parts[1].column.data() : nullptr);
            double squares = 0.0;
            for (Part& part : c.parts) {
                squares += Dot(part.column, part.column);
                for (const std::vector<double>& q : basis_)
                    Project(q, part);
            }
            c.norm = std::sqrt(squares);
            candidates_.push_back(std::move(c));
        }
    }

    void Run() {
        while (Worst() > kTolerance && static_cast<int>(basis_.size()) < kMostColumns) {
            Candidate* best = Best();
            if (best == nullptr)
                return;
            Take(*best);
        }
    }

    double Worst() const { return WorstOf(0, rows_); }

    /// The samplings (not among `done`) some of whose samples miss by more than the tolerance.
    std::vector<int> MissingSamplings(const std::vector<char>& done) const {
        std::vector<int> missing;
        std::size_t row = 0;
        for (std::size_t s = 0; s < samplings_.size(); ++s) {
            const std::size_t count = samplings_[s].values.size();
            if (!done[s] && WorstOf(row, row + count) > kTolerance)
                missing.push_back(static_cast<int>(s));
            row += count;
        }
        return missing;
    }

    bool Full() const { return static_cast<int>(basis_.size()) >= kMostColumns; }

    /// The poles taken and the coefficients of their columns (Re, then Im for a pair).
    void Result(std::vector<ModelPole>& poles, std::vector<double>& coefficients) const {
        const std::size_t n = basis_.size();
        std::vector<double> x(n, 0.0);
        for (std::size_t k = n; k-- > 0;) {
            double sum = projections_[k];
            for (std::size_t j = k + 1; j < n; ++j)
                sum -= factor_[j][k] * x[j];
            x[k] = sum / factor_[k][k];
        }
        poles = taken_;
        coefficients = x;
    }

private:
    struct Part {
        std::vector<double> column;       // orthogonalized against the basis so far
        std::vector<double> projections;  // on each vector of the basis
    };
    struct Candidate {
        ModelPole pole;
        std::vector<Part> parts;  // Re, and Im for a pair
        double norm = 0.0;        // of the original columns
        bool taken = false;
    };

    double WorstOf(std::size_t from, std::size_t to) const {
        double w = 0.0;
        for (std::size_t i = from; i < to; ++i)
            w = std::max(w, std::fabs(residual_[i]));
        return w;
    }

    static void Project(const std::vector<double>& q, Part& part) {
        const double f = Dot(q, part.column);
        for (std::size_t i = 0; i < q.size(); ++i)
            part.column[i] -= f * q[i];
        part.projections.push_back(f);
    }

    Candidate* Best() {
        double bestScore = 0.0;
        Candidate* best = nullptr;
        for (Candidate& c : candidates_) {
            if (c.taken)
                continue;
            const std::vector<double>& re = c.parts[0].column;
            const double a = Dot(re, re), g1 = Dot(re, residual_);
            const double floor = kDependent * c.norm;
            double score = 0.0;
            if (c.parts.size() == 1) {
                if (!(a > floor * floor))
                    continue;
                score = g1 * g1 / a;
            } else {
                const std::vector<double>& im = c.parts[1].column;
                const double b = Dot(re, im), d = Dot(im, im), g2 = Dot(im, residual_);
                const double det = a * d - b * b;
                if (!(det > floor * floor * floor * floor))
                    continue;
                score = (d * g1 * g1 - 2.0 * b * g1 * g2 + a * g2 * g2) / det;
            }
            if (score > bestScore) {
                bestScore = score;
                best = &c;
            }
        }
        return best;
    }

    void Take(Candidate& chosen) {
        chosen.taken = true;
        taken_.push_back(chosen.pole);
        for (Part& part : chosen.parts) {
            // Once more against the basis, for columns that were nearly in it.
            for (std::size_t k = 0; k < basis_.size(); ++k) {
                const double f = Dot(basis_[k], part.column);
                for (std::size_t i = 0; i < rows_; ++i)
                    part.column[i] -= f * basis_[k][i];
                part.projections[k] += f;
            }
            const double length = std::sqrt(Dot(part.column, part.column));
            std::vector<double> q = part.column;
            for (double& v : q)
                v /= length;
            std::vector<double> column = part.projections;
            column.push_back(length);
            factor_.push_back(std::move(column));
            const double f = Dot(q, residual_);
            projections_.push_back(f);
            for (std::size_t i = 0; i < rows_; ++i)
                residual_[i] -= f * q[i];
            for (Candidate& c : candidates_) {
                if (c.taken && &c != &chosen)
                    continue;
                for (Part& other : c.parts)
                    if (&other != &part && (!c.taken || other.projections.size() == basis_.size()))
                        Project(q, other);
            }
            basis_.push_back(std::move(q));
        }
    }

    const std::vector<Sampling>& samplings_;
    std::size_t rows_ = 0;
    std::vector<double> residual_;
    std::vector<std::vector<double>> basis_;   // orthonormal, in the order taken
    std::vector<double> projections_;          // of the weighted values on the basis
    std::vector<std::vector<double>> factor_;  // factor_[k][j]: column k on basis vector j <= k
    std::vector<ModelPole> taken_;
    std::vector<Candidate> candidates_;
    std::vector<ModelPole> seen_;
};

}  // namespace

double ComplexImageRecord::FitLevels(int component, int type, double constant,
                                     const std::vector<double>& first, double firstStep,
                                     std::vector<ImageTerm>& terms) const {
    const auto& levels = vLevelSamples[static_cast<std::size_t>(component)];
    if (levels.empty())
        return 0.0;
    const ComponentScale& scale = vComponentScale[static_cast<std::size_t>(component)];
    // The component as the points that it reaches most strongly see it. Far out in λ the samples'
    // rounding, grown by the reach, would outweigh what is left of them: there the component has
    // died out at those points, and so must its images.
    const double reach = std::max(NearestReach(type), 0.0);
    const double lastLambda =
        reach > 0.0 ? kLargestReachGrowth / reach : std::numeric_limits<double>::infinity();
    auto sampling = [&](double step, const std::vector<double>& values, const std::vector<double>& sizes,
                        std::size_t stride = 1) {
        Sampling s;
        s.step = step * static_cast<double>(stride);
        for (std::size_t i = 0; i < values.size(); i += stride) {
            const double lambda = static_cast<double>(i) * step;
            s.values.push_back(lambda <= lastLambda ? (values[i] - constant) * std::exp(lambda * reach)
                                                    : 0.0);
            s.weights.push_back(i < sizes.size() && sizes[i] > 0.0 ? 1.0 / sizes[i] : 1.0);
        }
        return s;
    };
    // The first sampling, much denser than the others, is thinned to about as many samples.
    std::vector<Sampling> samplings{
        sampling(firstStep, first, scale.first, first.size() / kPencilSamples + 1)};
    for (std::size_t level = 0; level < levels.size(); ++level)
        samplings.push_back(sampling(dLevelSteps[level], levels[level], scale.levels[level]));

    // Candidates: the first fit's poles, moved up by the reach; where the fit still misses, those
    // of a pencil of each sampling that it misses.
    PolePursuit pursuit(samplings);
    std::vector<ModelPole> start;
    for (const ImageTerm& term : terms) {
        const Complex alpha = term.cExponent + reach;
        if (term.cExponent == Complex{} || !(alpha.real() < 0.0) || alpha.imag() < 0.0 ||
            std::fabs(alpha.imag()) > std::fabs(alpha.real()))
            continue;
        start.push_back({std::fabs(alpha.imag()) < kRealPole * std::fabs(alpha.real())
                             ? Complex(alpha.real(), 0.0)
                             : alpha});
    }
    pursuit.Add(start);
    pursuit.Run();
    std::vector<char> pencilled(samplings.size(), 0);
    while (pursuit.Worst() > kTolerance && !pursuit.Full()) {
        // Every sampling that still misses gives its pencil's poles at once.
        const std::vector<int> missing = pursuit.MissingSamplings(pencilled);
        if (missing.empty())
            break;
        for (int index : missing) {
            pencilled[static_cast<std::size_t>(index)] = 1;
            const Sampling& sampling = samplings[static_cast<std::size_t>(index)];
            const std::size_t stride = sampling.values.size() / kPencilSamples + 1;
            std::vector<double> thinned;
            for (std::size_t i = 0; i < sampling.values.size(); i += stride)
                thinned.push_back(sampling.values[i]);
            pursuit.Add(PencilPoles(thinned, sampling.step * static_cast<double>(stride)));
        }
        pursuit.Run();
    }
    std::vector<ModelPole> chosen;
    std::vector<double> coefficients;
    pursuit.Result(chosen, coefficients);
    const double worst = pursuit.Worst();
    const double depthShift = DepthShift(type);
    std::vector<ImageTerm> fitted;
    std::size_t c = 0;
    for (const ModelPole& p : chosen) {
        Complex amplitude = coefficients[c++];
        if (p.Pair())
            amplitude -= Complex(0.0, coefficients[c++]);
        if (amplitude == Complex{})
            continue;
        ImageTerm term;
        term.cExponent = p.alpha - reach;
        term.cPole = std::exp(term.cExponent * dSampleStep[static_cast<std::size_t>(component)]);
        term.cAmplitude = amplitude;
        term.cDepth = Complex(term.cExponent.real() + depthShift, term.cExponent.imag());
        term.iType = type;
        fitted.push_back(term);
    }
    for (const ImageTerm& term : terms)
        if (term.cExponent == Complex{})
            fitted.push_back(term);
    terms = std::move(fitted);
    return worst;
}
