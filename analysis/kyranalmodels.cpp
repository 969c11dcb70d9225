/*
 * Fits a rational function of frequency, scaled by a resistivity-like state x0, to the measured
 * probe impedances by damped, weighted Gauss-Newton steps. The set-up turns rho_var into starting
 * states and limits; the fit then sizes its arrays, sets weights and repeats Jacobian, model,
 * mismatch, convergence test, step and clamping. A table of model shapes lets one set of equations
 * serve seven models. The routines pass data through members such as dGrState, m_terms and
 * pGrMismatch, so their order matters. After the loop the fitted states yield error figures, a
 * confidence and the ground impedance in pGroundModelZ.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "analysis/scaleddivide.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/debughooks.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "instrument/kyrdaq.h"
#include "numeric/pseudoinverse.h"
#include "numeric/rawarrays.h"

namespace {

using Complex = std::complex<double>;

/// The shape of one rational model: which states are the numerator and denominator coefficients
/// and, for the models with a free ground factor, the states that multiply T3 (xa) and T4 (xb).
struct ModelShape {
    // Counts x0 as well; the indices in the other fields lie between 1 and states - 1, and
    // together they cover that range without gaps.
    int states;
    int numerator[3];  ///< state of the coefficient of s^k, -1 when absent
    // Coefficients of s and s^2, -1 when absent; the constant term is fixed at 1 and is no state.
    int denominator[2];
    int xa, xb;           ///< -1 for the models whose factor is T3 + x0 T4
    bool firstOrderPole;  ///< model 7: x1 (1 + s') with s' = s / (pi f0)
};

// Row iGrEstModel - 1 belongs to a model. C1, for example, has numerator x1 + x2 s + x3 s^2,
// denominator 1 + x4 s + x5 s^2, and x6 and x7 as its free factors.
constexpr ModelShape kShapes[7] = {
    {6, {1, 2, 3}, {4, 5}, -1, -1, false},     // A1
    {4, {1, 2, 3}, {-1, -1}, -1, -1, false},   // B1
    {8, {1, 2, 3}, {4, 5}, 6, 7, false},       // C1
    {6, {1, 2, 3}, {-1, -1}, 4, 5, false},     // D1
    {3, {1, 2, -1}, {-1, -1}, -1, -1, false},  // E1
    {5, {1, 2, -1}, {-1, -1}, 3, 4, false},    // F1
    {2, {1, -1, -1}, {-1, -1}, -1, -1, true},  // G1
};

// Does no range check, so model must already be known to lie in 1..7.
const ModelShape& Shape(int model) {
    return kShapes[model - 1];
}

}  // namespace

const char* KyrAnal::ModelLabel(int model) {
    // Labels exist for 1 to 14, although the fit accepts only models 1 to 7.
    static constexpr const char* kLabels[15] = {"?",  "A1", "B1", "C1", "D1", "E1", "F1", "G1",
                                                "A2", "B2", "C2", "D2", "E2", "F2", "G2"};
    return model >= 0 && model < 15 ? kLabels[model] : "?";
}

// Returns 0 when there is no callback or no solver. KyrModel_ComputeTerms then gets a zero length,
// and its g stays real and constant over frequency.
double KyrAnal::GroundSystemSize() const {
    const MeasurementModelSteps& steps = m_modelSteps;
    return steps.groundSystemSize && pM139Slvr != nullptr ? steps.groundSystemSize(*pM139Slvr) : 0.0;
}

// Returns 0 so that a caller can report the error and fail in one statement.
int KyrAnal::ModelFailure(const char* routine) {
    KyrMessageBox(std::string("invalid iGrEstModel in KyrAnal::") + routine + "()");
    return 0;
}

// --- Initial states and limits ------------------------------------------------------------------

int KyrAnal::KyrModel_InitKyrEstimationModel() {
    // The functions that fit an estimation model, and the set-up of each one's model.
    static constexpr std::pair<int, int (KyrAnal::*)()> kModelSetUps[] = {
        {0, &KyrAnal::KyrModel_InitEstimationModel_GR},
        {2, &KyrAnal::KyrModel_InitEstimationModel_TR},
        {5, &KyrAnal::KyrModel_InitEstimationModel_GM},
        {6, &KyrAnal::KyrModel_InitEstimationModel_XV},
        {10, &KyrAnal::KyrModel_InitEstimationModel_PG}};
    // The listed set-ups all lead to InitEstimationModel and differ only in the routine name they
    // pass for its error message.
    for (const auto& [function, setUp] : kModelSetUps)
        if (function == iKyrFunction)
            return (this->*setUp)();
    KyrMessageBox("Invalid iKyrFunction in KyrModel_InitKyrEstimationModel");
    return 0;
}

int KyrAnal::KyrModel_InitEstimationModel_GR() {
    return InitEstimationModel("KyrModel_InitEstimationModel_GR");
}
int KyrAnal::KyrModel_InitEstimationModel_TR() {
    return InitEstimationModel("KyrModel_InitEstimationModel_TR");
}
int KyrAnal::KyrModel_InitEstimationModel_GM() {
    return InitEstimationModel("KyrModel_InitEstimationModel_GM");
}
int KyrAnal::KyrModel_InitEstimationModel_XV() {
    return InitEstimationModel("KyrModel_InitEstimationModel_XV");
}
int KyrAnal::KyrModel_InitEstimationModel_PG() {
    return InitEstimationModel("KyrModel_InitEstimationModel_GR");
}

// Needs rho_var from ComputeInitialGuess. Fills the starting values and limits that the fit steps
// from, clamps to and uses in its range equations.
int KyrAnal::InitEstimationModel(const char* routine) {
    if (iGrEstModel < 1 || iGrEstModel > 7)
        return ModelFailure(routine);
    const double rho0 = rho_var;
    m_rho0 = rho0;
    // Models 1 and 3 are the two whose shape has denominator coefficients.
    const bool small = iGrEstModel == 1 || iGrEstModel == 3;
    const Complex a = small ? Complex(0.1, 0.1) : Complex(10.1, 10.1);
    const double b = small ? 15.0 : 105.0;
    // The fraction solves z^2 = a z + a b, the impedance of an endless ladder with series a and
    // shunt b. For the small case, a = 0.1 + 0.1i and b = 15 give z of about 1.90 + 1.11i after
    // the offset.
    const Complex z = (a + std::sqrt(a * a + 4.0 * a * b)) / 2.0 + Complex(0.5, 0.5);
    const ModelShape& shape = Shape(iGrEstModel);
    // States 1 and 2 are multiplied by x0 in the model, so the starting z is divided by it. With
    // rho0 = 100, x0 starts at 200 within 20..1000.
    const double x0 = 2.0 * rho0;
    auto set = [&](int k, double value, double lower, double upper) {
        dGrState[k] = value;
        dGrStateLower[k] = lower;
        dGrStateUpper[k] = upper;
    };
    set(0, x0, 0.2 * rho0, 10.0 * rho0);
    set(1, z.real() / x0, 0.001 / x0, 100.0);
    if (shape.numerator[1] >= 0)
        set(2, z.imag() / x0, -100.0 / x0, 100.0);
    if (shape.numerator[2] >= 0)
        set(3, 0.0, -10.0, 10.0);
    // The fixed indices 4 and 5 fit both shapes that have a denominator. In D1 the same indices
    // are xa and xb, so this must stay conditional.
    if (shape.denominator[0] >= 0) {
        set(4, 0.0, -100.0, 100.0);
        set(5, 0.0, -10.0, 10.0);
    }
    // Starting at xa = 1 and xb = x0 satisfies the extra equation xb = xa x0 from the first
    // iteration.
    if (shape.xa >= 0) {
        set(shape.xa, 1.0, 0.1, 10.0);
        set(shape.xb, 2.0 * rho0, 0.1 * rho0, 10.0 * rho0);
    }
    nGrStates = shape.states;
    return 1;
}

// --- Terms, equations and model -----------------------------------------------------------------

int KyrAnal::KyrModel_ComputeTerms(int sample, int probe) {
    // Fills m_terms for one sample and probe, overwriting the previous set, so the terms have to
    // be used before the next call.
    const MeasurementModelResult& model = measurementModel;
    const double f = sample * dFreqStep;
    // Applies to functions that neither branch below names.
    double length = 10.0;
    if (iKyrFunction == 0 || iKyrFunction == 5 || iKyrFunction == 6)
        length = std::pow(GroundSystemSize() / 1.1, 1.4);
    else if (iKyrFunction == 2 || iKyrFunction == 10)
        length = std::pow(0.5 * GroundSystemSize(), 1.4);
    const double r0 = model.dGrdResFreOvRho;
    const double tau = length * 1.12e-4 * r0 / std::sqrt(std::numbers::pi);
    const double x = 0.5 * f * tau;
    // At sample 0 x is zero and g equals r0; with rising frequency the real part grows with x
    // squared and the imaginary part with x.
    const Complex g = r0 * Complex(1.0 + x * x, x);
    const double beta = 2.0 * 2.0 * std::numbers::pi * f / 2.997925e8;
    // Gives a factor p a phase proportional to frequency and distance. At sample 0 the phase is
    // zero and the plain factor is left.
    const auto wave = [beta](double p, double d) {
        return p * Complex(std::cos(beta * d), std::sin(beta * d));
    };
    const Complex w1 = wave(model.pseudo_cg[probe], model.dGrdCreDistance);
    const Complex w2 = wave(model.pseudo_ge[probe], model.dAveGrdPrbDist[probe]);
    const Complex w3 = wave(model.pseudo_ce[probe], model.dAveCrePrbDist[probe]);
    const Complex zm = pProbeMeasZ[probe][sample];
    m_terms[0] = g;
    m_terms[1] = zm;
    m_terms[2] = w1 - w3;
    m_terms[3] = ScaledDivide(zm, g);
    // Comes before term 4, which is this quotient minus 1.
    m_terms[6] = ScaledDivide(w1 + w2 - w3, g);
    m_terms[4] = m_terms[6] - 1.0;
    m_terms[5] = g - w2;
    for (int k = 0; k < 7; ++k) {
        dModelTermRe[k] = m_terms[k].real();
        dModelTermIm[k] = m_terms[k].imag();
    }
    return 1;
}

namespace {

/// Numerator, denominator and ground factor of a model at sample b, with what their derivatives
/// need.
struct ModelValues {
    // s is purely imaginary, j times the normalised frequency u; numerator, denominator and factor
    // are the parts from which the equation and its derivatives are built.
    Complex s, numerator, denominator, factor;
    Complex powers[3];  ///< s^0, s^1, s^2 (model 7: 1 + s' in place of s^0)
};

// The array t must hold the terms of the same sample and probe that u and the caller's equation
// refer to.
ModelValues Evaluate(const ModelShape& shape, const double* x, const Complex* t, double u,
                     double piBaseFreq) {
    ModelValues v;
    v.s = Complex(0.0, u);
    v.powers[0] = 1.0;
    v.powers[1] = v.s;
    v.powers[2] = v.s * v.s;
    // Only the constant term changes, so model 7 has the numerator x1 (1 + j u / piBaseFreq) and a
    // denominator of 1.
    if (shape.firstOrderPole)
        v.powers[0] = 1.0 + Complex(0.0, u / piBaseFreq);
    v.numerator = 0.0;
    for (int k = 0; k < 3; ++k)
        if (shape.numerator[k] >= 0)
            v.numerator += x[shape.numerator[k]] * v.powers[k];
    v.denominator = 1.0;
    // Index k holds the coefficient of s^(k+1), hence the shifted power.
    for (int k = 0; k < 2; ++k)
        if (shape.denominator[k] >= 0)
            v.denominator += x[shape.denominator[k]] * v.powers[k + 1];
    // With a free ground factor, xa and xb enter as independent states; EvaluateEquations ties
    // them to x0 with an extra row.
    v.factor = shape.xa >= 0 ? x[shape.xa] * t[3] + x[shape.xb] * t[4] - x[0] : t[3] + x[0] * t[4];
    return v;
}

}  // namespace

// Fills either pGrMismatch or pGrJacobian with the same row order: a real and an imaginary row per
// sample and active probe, then the xa/xb row if the shape has one, then one row per state.
// KyrModel__SetWeights relies on this order, and KyrModel_Allocate on the row count.
void KyrAnal::EvaluateEquations(bool jacobian) {
    const ModelShape& shape = Shape(iGrEstModel);
    const int n = nFreqSamples;
    const double* x = dGrState.data();
    int row = 0;
    // The rows after the measurements set only a few entries, so the others have to be zero
    // beforehand.
    if (jacobian)
        for (int i = 0; i < nGrEquations; ++i)
            std::fill(pGrJacobian[i], pGrJacobian[i] + nGrStates, 0.0);
    for (int b = 0; b < n; ++b) {
        const double u = 2.0 * std::numbers::pi * b * dFreqStep / dWrefNorm;
        for (int j = 0; j < nProbes; ++j) {
            if (iProbeActive[j] != 1)
                continue;
            KyrModel_ComputeTerms(b, j);
            const ModelValues v = Evaluate(shape, x, m_terms, u, dPiBaseFreq);
            const Complex a = m_terms[1] + x[0] * m_terms[2];
            if (!jacobian) {
                // For shapes without xa this is the formula of KyrModel__ComputeModel multiplied
                // out and divided by g. It is zero when the model equals the measurement, and its
                // coefficients enter without a quotient, which keeps the derivatives simple.
                const Complex e = a * v.denominator + v.factor * v.numerator;
                pGrMismatch[row] = e.real();
                pGrMismatch[row + 1] = e.imag();
            } else {
                Complex d[kStateCapacity];
                // Derivative by x0, which occurs in a and in the factor. With a free factor, x0
                // enters the latter only as -x0, hence the -1.
                d[0] = m_terms[2] * v.denominator + (shape.xa >= 0 ? -1.0 : m_terms[4]) * v.numerator;
                for (int k = 0; k < 3; ++k)
                    if (shape.numerator[k] >= 0)
                        d[shape.numerator[k]] = v.factor * v.powers[k];
                for (int k = 0; k < 2; ++k)
                    if (shape.denominator[k] >= 0)
                        d[shape.denominator[k]] = a * v.powers[k + 1];
                if (shape.xa >= 0) {
                    d[shape.xa] = m_terms[3] * v.numerator;
                    d[shape.xb] = m_terms[4] * v.numerator;
                }
                for (int k = 0; k < nGrStates; ++k) {
                    pGrJacobian[row][k] = d[k].real();
                    pGrJacobian[row + 1][k] = d[k].imag();
                }
            }
            row += 2;
        }
    }
    if (shape.xa >= 0) {
        if (!jacobian) {
            // Draws the two free states towards xb = xa x0; the three entries in the other branch
            // are the derivatives of this difference.
            pGrMismatch[row] = x[shape.xb] - x[shape.xa] * x[0];
        } else {
            pGrJacobian[row][0] = -x[shape.xa];
            pGrJacobian[row][shape.xa] = -x[0];
            pGrJacobian[row][shape.xb] = 1.0;
        }
        ++row;
    }
    // Scales each state to -1 at its lower and +1 at its upper limit, which pulls it weakly
    // towards the middle. For x0 = 200 within 20..1000 the row is (200 - 510) / 490, about -0.63.
    for (int k = 0; k < nGrStates; ++k, ++row) {
        const double middle = (dGrStateUpper[k] + dGrStateLower[k]) / 2.0;
        const double half = (dGrStateUpper[k] - dGrStateLower[k]) / 2.0;
        if (!jacobian)
            pGrMismatch[row] = (x[k] - middle) / half;
        else
            pGrJacobian[row][k] = 1.0 / half;
    }
}

int KyrAnal::KyrModel_Allocate() {
    if (iGrEstModel < 1 || iGrEstModel > 7) {
        KyrMessageBox("invalid iGrModel in KyrAnal::KyrModel_Allocate()");
        return 0;
    }
    // The array pointers are overwritten below, so the arrays of an earlier fit are released
    // first.
    FreeFitArrays();
    const ModelShape& shape = Shape(iGrEstModel);
    nGrStates = shape.states;
    // Must equal the rows EvaluateEquations writes, so nActiveProbes has to agree with
    // iProbeActive. Model 3 with 6 active probes and 100 samples has 1200 + 8 + 1 = 1209
    // equations.
    nGrEquations = 2 * nActiveProbes * nFreqSamples + nGrStates + (shape.xa >= 0 ? 1 : 0);
    pGrMismatch.assign(nGrEquations, 0.0);
    pGrWeights.assign(nGrEquations, 0.0);
    pGrJacobian = NewRealArray2D(nGrEquations, nGrStates);
    pGrJacobian2 = NewRealArray2D(nGrEquations, nGrStates);
    pGrPsInverse = NewRealArray2D(nGrStates, nGrEquations);
    return 1;
}

int KyrAnal::KyrModel__SetWeights() {
    if (iGrEstModel < 1 || iGrEstModel > 7)
        return ModelFailure("KyrModel__SetWeights");
    // The largest active measurement sets the scale of the weights and is a divisor, so at least
    // one must be nonzero.
    double largest = 0.0;
    for (int j = 0; j < nProbes; ++j)
        if (iProbeActive[j] == 1)
            for (int b = 0; b < nFreqSamples; ++b)
                largest = std::max(largest, std::abs(pProbeMeasZ[j][b]));
    const int data = 2 * nActiveProbes * nFreqSamples;
    int row = 0;
    for (; row < data; ++row)
        pGrWeights[row] = 1.0 / largest;
    // Makes the single xa/xb row count like many measurement rows, and the range rows below count
    // very little. With largest = 2, 100 samples and 6 probes the weights are 0.5, 300 and 0.0005.
    if (Shape(iGrEstModel).xa >= 0)
        pGrWeights[row++] = nFreqSamples * nActiveProbes / largest;
    for (; row < nGrEquations; ++row)
        pGrWeights[row] = 1.0 / (1000.0 * largest);
    return 1;
}

int KyrAnal::KyrModel_ComputeJacobian() {
    if (iGrEstModel < 1 || iGrEstModel > 7)
        return ModelFailure("KyrModel_ComputeJacobian");
    EvaluateEquations(true);
    return 1;
}

int KyrAnal::KyrModel_ComputeMismatch() {
    if (iGrEstModel < 1 || iGrEstModel > 7)
        return ModelFailure("KyrModel_ComputeMismatch");
    EvaluateEquations(false);
    return 1;
}

int KyrAnal::KyrModel__ComputeModel() {
    if (iGrEstModel < 1 || iGrEstModel > 7)
        return ModelFailure("KyrModel__ComputeModel");
    const ModelShape& shape = Shape(iGrEstModel);
    const double* x = dGrState.data();
    double sum = 0.0;
    for (int b = 0; b < nFreqSamples; ++b) {
        const double u = 2.0 * std::numbers::pi * b * dFreqStep / dWrefNorm;
        // Inactive probes are modelled too, so pProbeModelZ is complete, but they add nothing to
        // the error sum.
        for (int j = 0; j < nProbes; ++j) {
            KyrModel_ComputeTerms(b, j);
            const ModelValues v = Evaluate(shape, x, m_terms, u, dPiBaseFreq);
            const Complex h = ScaledDivide(v.numerator, v.denominator);
            const Complex g = shape.xa >= 0 ? m_terms[0] / x[shape.xa] : m_terms[0];
            const Complex r = ScaledDivide(h, h + g);
            const Complex model = x[0] * (m_terms[5] * r - m_terms[2]);
            pProbeModelZ[j][b] = model;
            if (iProbeActive[j] != 0)
                sum += std::norm(pProbeMeasZ[j][b] - model);
        }
    }
    // Mean squared distance between measurement and model per sample and active probe.
    dGrFitError = sum / nFreqSamples / nActiveProbes;
    return 1;
}

int KyrAnal::KyrModel_XferModel() {
    if (iGrEstModel < 1 || iGrEstModel > 7)
        return ModelFailure("KyrModel_XferModel");
    if (iKyrFunction != 0 && iKyrFunction != 10 && iKyrFunction != 2 && iKyrFunction != 5 &&
        iKyrFunction != 6) {
        KyrMessageBox(common::CFormat("Invalid iKyrFunction in KyrModel_%d_XferModel", iGrEstModel));
        return 0;
    }
    const ModelShape& shape = Shape(iGrEstModel);
    const double* x = dGrState.data();
    for (int b = 0; b < nFreqSamples; ++b) {
        const double u = 2.0 * std::numbers::pi * b * dFreqStep / dWrefNorm;
        // The terms of probe 0 serve for every sample because g, numerator and denominator don't
        // depend on the probe.
        KyrModel_ComputeTerms(b, 0);
        const ModelValues v = Evaluate(shape, x, m_terms, u, dPiBaseFreq);
        const Complex g = shape.xa >= 0 ? m_terms[0] / x[shape.xa] : m_terms[0];
        // Functions 0 and 10 get g and h in parallel, scaled by x0; the others get g alone. With
        // x0 = 100 and g = h = 0.02 that is 1 against 2.
        if (iKyrFunction == 0 || iKyrFunction == 10) {
            const Complex h = ScaledDivide(v.numerator, v.denominator);
            pGroundModelZ[b] = ScaledDivide(x[0] * g * h, g + h);
        } else {
            pGroundModelZ[b] = x[0] * g;
            if (iKyrFunction == 2 && b == 0)
                dGrLowFreqR = x[0] * g.real();
        }
    }
    return 1;
}

// --- Damped Gauss-Newton fit --------------------------------------------------------------------

int KyrAnal::KyrModel_TestConvergence() {
    // Compares the weighted rms mismatch with the best so far. A worse result restores the
    // previous states and halves the step factor; otherwise the result is kept and the factor
    // grows by half, up to 1. One rejection and two acceptances give 1, 0.5, 0.75, 1.
    double sum = 0.0;
    for (int i = 0; i < nGrEquations; ++i)
        sum += pGrWeights[i] * pGrMismatch[i] * pGrMismatch[i];
    const double m = std::sqrt(sum / nGrEquations);
    if (m > dGrBestMismatch * (1.0 + kEqualShare)) {
        dGrMismatch = dGrBestMismatch;
        dGrAccelFactor *= 0.5;
        dGrState = dGrStatePrev;
    } else {
        dGrMismatch = dGrBestMismatch = m;
        if (dGrAccelFactor < 1.0)
            dGrAccelFactor = std::min(1.0, dGrAccelFactor * 1.5);
    }
    // Stops on a small mismatch or when steps have become tiny; from 1, eleven rejections in a row
    // bring the factor to about 0.00049.
    return dGrAccelFactor < 5e-4 || dGrMismatch < 5e-4 ? 1 : 0;
}

int KyrAnal::KyrModel_Step(int* singular) {
    *singular = 0;
    // A failure while a stop is requested ends the fit with 0. Any other failure is reported
    // through singular with a result of 1, so the caller can tell the two apart.
    if (!PseudoInverse(pGrJacobian, pGrWeights.data(), pGrPsInverse, nGrEquations, nGrStates)) {
        if (g_bStopRequested.load() != 0)
            return 0;
        *singular = 1;
        return 1;
    }
    // Saved before the change so that KyrModel_TestConvergence can undo the step.
    dGrStatePrev = dGrState;
    for (int k = 0; k < nGrStates; ++k) {
        double step = 0.0;
        for (int i = 0; i < nGrEquations; ++i)
            step += pGrPsInverse[k][i] * pGrMismatch[i];
        dGrState[k] -= dGrAccelFactor * step;
    }
    return 1;
}

int KyrAnal::KyrModel_ClampStates() {
    for (int k = 0; k < nGrStates; ++k) {
        if (dGrState[k] < dGrStateLower[k])
            dGrState[k] = dGrStateLower[k];
        else if (dGrState[k] > dGrStateUpper[k])
            dGrState[k] = dGrStateUpper[k];
    }
    return 1;
}

void KyrAnal::KyrModel_ReportProgress(int iteration) {
    SetStatusText(common::CFormat("Model #%d, Iter#%d, MisM:%.3f, Rho:%.2f, AcF:%.5f", iGrEstModel, iteration,
                                  dGrMismatch, dGrState[0], dGrAccelFactor));
}

// Expects states and limits from the model set-up. Returns 0 on abort or failure; a singular
// system returns 1 with dGrFitError set to kInfinity, so that value has to be looked at as well.
// Running through all 100 iterations still counts as a finished fit.
int KyrAnal::KyrModel_GaussNewtonFit() {
    // An infinite best value makes the first mismatch acceptable whatever its size.
    dGrBestMismatch = kInfinity;
    dGrAccelFactor = 1.0;
    dGrMismatch = 0.0;
    // Reduces u in the equations to b / sqrt(nFreqSamples), so sample 50 of 100 has u = 5 and the
    // powers of s stay moderate.
    dWrefNorm = std::sqrt(static_cast<double>(nFreqSamples)) * 2.0 * std::numbers::pi * dFreqStep;
    dPiBaseFreq = std::numbers::pi * dBaseFreq;
    // Must precede the allocation, which sizes the equations by nActiveProbes.
    UpdateActiveProbeList();
    if (!KyrModel_Allocate())
        return 0;
    if (!KyrModel__SetWeights())
        return 0;
    dGrStatePrev = dGrState;
    const AnalysisHooks hooks = GetAnalysisHooks();
    for (int k = 0; k < 100; ++k) {
        if (pKyrDaq != nullptr && !pKyrDaq->CheckAbort())
            return 0;
        if (!RefreshTransferData())
            return 0;
        // The convergence test below reads the mismatch, and the step reads both mismatch and
        // Jacobian, so these come first in each iteration.
        if (!KyrModel_ComputeJacobian() || !KyrModel__ComputeModel() || !KyrModel_ComputeMismatch())
            return 0;
        if (KyrModel_TestConvergence())
            break;
        if (hooks.redrawCaseViews)
            hooks.redrawCaseViews(*this);
        KyrModel_ReportProgress(k);
        int singular = 0;
        if (!KyrModel_Step(&singular))
            return 0;
        if (singular) {
            dGrFitError = kInfinity;
            return 1;
        }
        KyrModel_ClampStates();
    }
    // The test or the last step may have changed the states since the model was calculated, and
    // the error and confidence routines read pProbeModelZ.
    if (!KyrModel__ComputeModel())
        return 0;
    dGrRho = dGrState[0];
    if (!ComputeProbeFitErrors() || !ComputeFitConfidence() || !KyrModel_XferModel())
        return 0;
    return 1;
}

// --- Fit confidence -----------------------------------------------------------------------------

void KyrAnal::SetProbeNoiseWeights(double level) {
    // Leaves out the lowest fifth of the samples. Mean squares of 4 and 3 at level 0.04 become
    // 0.0064 and 0.0048, so r = 0.008 and the weight is 375. The weights replace those that
    // ComputeProbeWeights stores in the same members.
    const int first = nFreqSamples / 5;
    for (int j = 0; j < nProbes; ++j) {
        double a = 0.0, b = 0.0;
        for (int k = first; k < nFreqSamples; ++k) {
            const Complex y = XferRed(j, k);
            a += y.real() * y.real();
            b += y.imag() * y.imag();
        }
        const int count = std::max(nFreqSamples - first, 1);
        a = a / count * level * level;
        b = b / count * level * level;
        const double r = std::sqrt(a * a + b * b);
        prb_wr[j] = prb_wi[j] = r < 1e-6 ? 1e6 : 3.0 / r;
    }
}

// Sums the weighted squared residuals of active probes, with coherence scaling each residual. A
// sample adds a real and an imaginary part but counts once in nValidData, from which
// ComputeFitConfidence takes the degrees of freedom.
void KyrAnal::ComputeChiSquareSum() {
    const double threshold = pKyrDaq != nullptr ? pKyrDaq->COHERENCE_THRESHOLD : 0.0;
    double sum = 0.0;
    int count = 0;
    for (int b = 0; b < nFreqSamples; ++b)
        for (int j = 0; j < nProbes; ++j) {
            const double q = pProbeCoherence[j][b];
            if (iProbeActive[j] != 1 || !(q > threshold))
                continue;
            const Complex d = pProbeMeasZ[j][b] - pProbeModelZ[j][b];
            sum += (q * d.real()) * (q * d.real()) * prb_wr[j] + (q * d.imag()) * (q * d.imag()) * prb_wi[j];
            ++count;
        }
    m_chiSquareSum = sum;
    nValidData = count;
}

// --- Development check of the Jacobian ----------------------------------------------------------

void KyrAnal::KyrModel_NumericJacobian() {
    // Fills pGrJacobian2 with central differences for comparison with the analytic matrix. A state
    // of 200 is evaluated at 200.1 and 199.9; the minimum step keeps h above zero for a state of
    // 0.
    std::vector<double> plus(nGrEquations);
    for (int k = 0; k < nGrStates; ++k) {
        const double saved = dGrState[k];
        const double h = std::max(0.001 * std::abs(saved), 1e-6);
        dGrState[k] = saved + h / 2;
        EvaluateEquations(false);
        plus = pGrMismatch;
        dGrState[k] = saved - h / 2;
        EvaluateEquations(false);
        for (int i = 0; i < nGrEquations; ++i)
            pGrJacobian2[i][k] = (plus[i] - pGrMismatch[i]) / h;
        dGrState[k] = saved;
    }
    // The differences overwrote pGrMismatch, so it is calculated again for the restored states.
    EvaluateEquations(false);
}

// Returns the largest deviation in percent, skipping entries whose analytic value is exactly zero.
// An exact 2 against 1.98 counts as 1%. Both matrices must belong to the same states.
double KyrAnal::KyrModel_CheckJacobian() {
    double worst = 0.0;
    for (int i = 0; i < nGrEquations; ++i)
        for (int k = 0; k < nGrStates; ++k) {
            const double exact = pGrJacobian[i][k], approx = pGrJacobian2[i][k];
            if (exact == 0.0)
                continue;
            const double error =
                std::abs(approx - exact) * 100.0 / std::max(std::abs(approx), std::abs(exact));
            worst = std::max(worst, error);
        }
    return worst;
}
