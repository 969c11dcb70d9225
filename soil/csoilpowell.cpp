// Powell's direction-set method: golden-section line searches along each direction of the set, an
// extrapolated point, and the direction of largest decrease replaced by the overall move when that
// promises a better set.

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "soil/csoil.h"
#include "soil/soilstatustext.h"

namespace {

/// Direction components smaller than this do not bound the line search.
constexpr double kNegligibleComponent = 1e-10;
// Golden-section fraction, (3 - sqrt(5)) / 2, of the longer side of the bracket.
constexpr double kBrentGolden = 0.381966;
// Upper bound on the passes of LineMinimzation, which then settles for its best point.
constexpr int kBrentIterations = 100;

}  // namespace

// Needs kMaxSoilState entries in state, not just the nSoilState in use, and leaves dSoilState at
// that point.
int CSoil::EvaluateAtState(const double* state, double* objective) {
    std::copy(state, state + kMaxSoilState, dSoilState);
    return EvaluateObjective(objective);
}

// Evaluates the point step times dSoilDirection away from dSoilStateOrigin. The origin stays put,
// but dSoilState is left at the point tried, so callers must not take it for the best one.
int CSoil::EvaluateAlongPowellDirection(double step, double* objective) {
    for (int i = 0; i < kMaxSoilState; ++i)
        dSoilState[i] = dSoilStateOrigin[i] + step * dSoilDirection[i];
    ++nLineSearchSteps;
    return EvaluateObjective(objective);
}

// dSoilStateOrigin is the best point so far, moved by the line searches; dSoilStateBase is where
// the current iteration began. Their difference is the overall move. Returns 0 on a stop request
// or a failed evaluation, otherwise 1, also when the iterations run out.
int CSoil::PowellMinimization() {
    const int n = nSoilState;
    nLineSearchSteps = 0;
    nSoilIteration = 0;
    // Directions are the columns of the set. The first n start as unit vectors, so the first
    // iteration searches along one component at a time.
    for (int i = 0; i < kMaxSoilState; ++i)
        for (int k = 0; k < kMaxSoilState; ++k)
            dSoilDirectionSet[i][k] = i == k && i < n ? 1.0 : 0.0;
    double f = 0.0;
    // A copy is needed because each evaluation overwrites dSoilState.
    const double start[kMaxSoilState] = {dSoilState[0], dSoilState[1], dSoilState[2], dSoilState[3],
                                         dSoilState[4], dSoilState[5], dSoilState[6]};
    if (!EvaluateAtState(start, &f))
        return 0;
    std::copy(std::begin(start), std::end(start), dSoilStateOrigin);
    std::copy(std::begin(start), std::end(start), dSoilStateBase);

    while (nSoilIteration < nMaxIterations) {
        const double fStart = f;
        double largest = 0.0;
        int largestIndex = 0;
        for (int k = 0; k < n; ++k) {
            // Copied out of the set because PowellLineSearch rescales dSoilDirection in place.
            for (int i = 0; i < kMaxSoilState; ++i)
                dSoilDirection[i] = i < n ? dSoilDirectionSet[i][k] : 0.0;
            const double before = f;
            // The search changes f only when it finds something lower, so before - f is the gain
            // of this direction.
            if (!PowellLineSearch(&f))
                return 0;
            if (before - f > largest) {
                largest = before - f;
                largestIndex = k;
            }
        }
        for (CSoilMeasurement& m : vSoilMeas)
            m.dBestModelOhms = m.dSoilModelOhms;
        // The last point tried in a line search need not be the best one, so the state is taken
        // back from the origin before the layers are set.
        std::copy(std::begin(dSoilStateOrigin), std::end(dSoilStateOrigin), dSoilState);
        StateToLayers(vSoilLayers);
        dSoilObjective = f;
        iModelComputed = 1;
        // Ends when the iteration gained too little beside the objective itself. With tolerance
        // 0.01, fStart = 2.0 and f = 1.9997, the bound is about 0.0004 and the gain of 0.0003
        // stops the run. The 1e-25 lets it end when both are zero.
        if (dSoilTolerance * 0.01 * (std::fabs(fStart) + std::fabs(f)) + 1e-25 >= fStart - f)
            return 1;

        // The extrapolated point repeats the overall move once more, within the limits: base 10
        // and origin 14 give 18, or 16 if that is the maximum. The base is overwritten last, since
        // both lines before it need the old value.
        for (int i = 0; i < kMaxSoilState; ++i) {
            dSoilStateTrial[i] = i < n ? std::clamp(2.0 * dSoilStateOrigin[i] - dSoilStateBase[i],
                                                    dSoilStateMin[i], dSoilStateMax[i])
                                       : dSoilStateOrigin[i];
            dSoilDirection[i] = dSoilStateOrigin[i] - dSoilStateBase[i];
            dSoilStateBase[i] = dSoilStateOrigin[i];
        }
        double fExtrapolated = 0.0;
        if (!EvaluateAtState(dSoilStateTrial, &fExtrapolated))
            return 0;
        if (fExtrapolated < fStart &&
            2.0 * (fStart - 2.0 * f + fExtrapolated) * std::sqrt(fStart - f - largest) -
                    largest * std::sqrt(fStart - fExtrapolated) <
                0.0) {
            // Starts from the origin, not from the extrapolated point, and goes along the overall
            // move held in dSoilDirection.
            if (!PowellLineSearch(&f))
                return 0;
            // The last direction fills the column of largest decrease and the overall move,
            // rescaled by the search, becomes the last. For n = 3 and largestIndex 0, columns 0,
            // 1, 2 become old 2, old 1, new.
            for (int i = 0; i < n; ++i) {
                dSoilDirectionSet[i][largestIndex] = dSoilDirectionSet[i][n - 1];
                dSoilDirectionSet[i][n - 1] = dSoilDirection[i];
            }
        }
        // Both requests are looked at once per iteration; a stop gives the run up, a finish ends
        // it as a success.
        if (iSoilStop.load() != 0)
            return 0;
        if (iSoilFinish.load() != 0)
            return 1;
        ++nSoilIteration;
        SetSoilStatusText(
            common::CFormat("Soil Interpretation Iteration %d, (%d)", nSoilIteration, nLineSearchSteps));
    }
    return 1;
}

// Minimises along dSoilDirection from dSoilStateOrigin. On a lower value both the origin and
// *objective move; otherwise both stay. Returns 0 only when the search itself reports failure.
int CSoil::PowellLineSearch(double* objective) {
    const int n = nSoilState;
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::fabs(dSoilDirection[i]));
    // An origin that did not move gives no direction: the search is skipped, state and objective
    // stay.
    if (!(largest > 0.0))
        return 1;
    // The largest component becomes 1 in size, so the step t is measured in units of that
    // component.
    for (int i = 0; i < n; ++i)
        dSoilDirection[i] /= largest;
    // Narrows t to the steps that keep all components within their limits. Origin 30 in 10..100
    // with d = 1 allows -20..70; origin 5 in 1..9 with d = -0.5 allows -8..8, and the result is
    // -8..8. The min and max sort the ends when d is negative. The component of size 1 is never
    // skipped, so the range does get bounded.
    double tLow = -std::numeric_limits<double>::infinity();
    double tHigh = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const double d = dSoilDirection[i];
        if (std::fabs(d) < kNegligibleComponent)
            continue;
        const double a = (dSoilStateMin[i] - dSoilStateOrigin[i]) / d;
        const double b = (dSoilStateMax[i] - dSoilStateOrigin[i]) / d;
        tLow = std::max(tLow, std::min(a, b));
        tHigh = std::min(tHigh, std::max(a, b));
    }
    // The count shown in the status text is thus that of the latest line search.
    nLineSearchSteps = 0;
    double t = 0.0, value = 0.0;
    auto evaluate = [this](double step, double* result) {
        return EvaluateAlongPowellDirection(step, result);
    };
    if (!GoldenSection(tLow, tHigh, evaluate, &t, &value))
        return 0;
    if (value < *objective) {
        *objective = value;
        for (int i = 0; i < kMaxSoilState; ++i)
            dSoilStateOrigin[i] += t * dSoilDirection[i];
    }
    return 1;
}

// Brent's method on the bracket a..c, with b inside it. dSoilState ends at the last point tried,
// so the caller has to move to *xmin itself.
int CSoil::LineMinimzation(double a, double b, double c, double* xmin, double* fmin) {
    double left = std::min(a, c), right = std::max(a, c);
    // x is the best point, w the second best and v the previous w; they coincide until enough
    // points are known.
    double x = b, w = b, v = b;
    double fx = 0.0;
    if (!EvaluateAlongPowellDirection(x, &fx))
        return 0;
    double fw = fx, fv = fx;
    // e is the step before last; at zero it forces a golden-section step on the first pass.
    double d = 0.0, e = 0.0;
    nLineSearchSteps = 0;
    for (int iteration = 0; iteration < kBrentIterations; ++iteration) {
        const double middle = 0.5 * (left + right);
        // The 1e-15 keeps the tolerance above zero when x is 0.
        const double tol1 = dSoilTolerance * 0.01 * std::fabs(x) + 1e-15;
        const double tol2 = 2.0 * tol1;
        if (std::fabs(x - middle) <= tol2 - 0.5 * (right - left)) {
            *xmin = x;
            *fmin = fx;
            return 1;
        }
        bool golden = true;
        if (std::fabs(e) > tol1) {
            // A parabola through x, w and v, taken when it falls inside the bracket and shrinks.
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            // The sign is moved into p, so the bracket tests can multiply by q instead of
            // dividing. A q of zero fails them and falls back to the golden section.
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double previous = e;
            e = d;
            if (std::fabs(p) < std::fabs(0.5 * q * previous) && p > q * (left - x) && p < q * (right - x)) {
                d = p / q;
                const double u = x + d;
                if (u - left < tol2 || right - u < tol2)
                    d = middle >= x ? tol1 : -tol1;
                golden = false;
            }
        }
        // Steps into the longer side: in 0..10 with x = 4, e is 6, d about 2.29 and the next point
        // 6.29.
        if (golden) {
            e = x >= middle ? left - x : right - x;
            d = kBrentGolden * e;
        }
        // Never steps by less than tol1, since closer points could not be told apart from x.
        const double u = std::fabs(d) >= tol1 ? x + d : x + (d > 0.0 ? tol1 : -tol1);
        double fu = 0.0;
        if (!EvaluateAlongPowellDirection(u, &fu))
            return 0;
        // A point no worse than x becomes the new x, and the old one closes the bracket behind it;
        // a worse point becomes the bracket end on its own side.
        if (fu <= fx) {
            (u >= x ? left : right) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            (u < x ? left : right) = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    // Running out of passes is reported but not treated as failure: the best point so far is
    // returned.
    KyrMessageBox("Too many iterations in LineMinimzation()");
    *xmin = x;
    *fmin = fx;
    return 1;
}
