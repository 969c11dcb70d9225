/*
 * Solves systems of at most quadratic equations in the weighted least-squares sense by repeated
 * Newton-Gauss steps. The Add methods collect index-tagged terms, and QES_InitState sizes the
 * states, weights and flags from the highest indices among the linear and quadratic ones.
 * QES_UpdateState scales the terms in place when scaling is on, then alternates evaluation,
 * Jacobian pseudo-inversion and a state correction until the correction is small. Start values,
 * fixed flags and state scales must be written between these two calls, because QES_InitState
 * resets them.
 */
#include "analysis/cquadestim.h"

#include <algorithm>
#include <cmath>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/debughooks.h"
#include "common/messagebox.h"

// QES_InitState must run again before the next solve, because the fixed flags are now empty while
// nStates keeps its old value.
void CQuadEstim::ClearTerms() {
    quadraticTerms.clear();
    linearTerms.clear();
    constantTerms.clear();
    scaleTerms.clear();
    weightTerms.clear();
    fixed.clear();
}

// Several constants for one equation add up during evaluation.
void CQuadEstim::AddConstantTerm(int equation, double value) {
    constantTerms.push_back({equation, value});
}

void CQuadEstim::AddLinearTerm(int equation, int state, double coefficient) {
    linearTerms.push_back({equation, state, coefficient});
}

// A product is entered once: the pairs (0,1) and (1,0) would be summed as two separate terms.
void CQuadEstim::AddQuadraticTerm(int equation, int i, int j, double coefficient) {
    quadraticTerms.push_back({equation, i, j, coefficient});
}

// The value must not be zero, since ScaleProblem divides by it; the last value given for an
// equation wins.
void CQuadEstim::AddScaleTerm(int equation, double value) {
    scaleTerms.push_back({equation, value});
}

void CQuadEstim::AddWeightTerm(int equation, double value) {
    weightTerms.push_back({equation, value});
}

// Constant, scale and weight terms do not count towards the size. A single linear term on equation
// 4 and state 2 gives 5 equations and 3 states.
int CQuadEstim::QES_InitState() {
    int lastState = -1, lastEquation = -1;
    for (const LinearTerm& t : linearTerms) {
        lastState = std::max(lastState, t.state);
        lastEquation = std::max(lastEquation, t.equation);
    }
    for (const QuadraticTerm& t : quadraticTerms) {
        lastState = std::max({lastState, t.i, t.j});
        lastEquation = std::max(lastEquation, t.equation);
    }
    if (lastState < 0) {
        KyrMessageBox("No states found CQuadEstim::QES_InitState()");
        return 0;
    }
    if (lastEquation < 0) {
        KyrMessageBox("No equations found CQuadEstim::QES_InitState()");
        return 0;
    }
    nStates = lastState + 1;
    nEquations = lastEquation + 1;
    fixed.assign(nStates, 0);
    stateScales.assign(nStates, 1.0);
    states.Allocate(nStates);
    equationValues.Allocate(nEquations);
    weights.Allocate(nEquations);
    weights.SetAll(1.0);
    // Runs after SetAll so that equations without a weight term keep weight 1; a later duplicate
    // overwrites an earlier one.
    for (const EquationValue& t : weightTerms)
        if (ValidEquation(t.equation))
            weights.entry[t.equation] = t.value;
    return 1;
}

// Substitutes x = scale * x' and divides each equation by its divisor. With coefficient 6, divisor
// 2 and state scale 10 the stored coefficient becomes 30; a state of 50 becomes 5, and 30 * 5 =
// 150 equals 6 * 50 / 2.
void CQuadEstim::ScaleProblem() {
    std::vector<double> divisor(nEquations, 1.0);
    for (const EquationValue& t : scaleTerms)
        if (ValidEquation(t.equation))
            divisor[t.equation] = t.value;
    // Terms naming equations or states outside the problem are left out of every sum.
    for (EquationValue& t : constantTerms)
        if (ValidEquation(t.equation))
            t.value /= divisor[t.equation];
    for (LinearTerm& t : linearTerms)
        if (ValidEquation(t.equation) && ValidState(t.state))
            t.coefficient = t.coefficient / divisor[t.equation] * stateScales[t.state];
    for (QuadraticTerm& t : quadraticTerms)
        if (ValidEquation(t.equation) && ValidState(t.i) && ValidState(t.j))
            t.coefficient = t.coefficient / divisor[t.equation] * stateScales[t.i] * stateScales[t.j];
    // The start values move to the scaled units too, so state scales must be non-zero.
    for (int k = 0; k < nStates; ++k)
        states.entry[k] /= stateScales[k];
}

// Sums go straight into equationValues, which is why it is zeroed first; a solution drives these
// values towards zero.
void CQuadEstim::QES_EvaluateEquations() {
    equationValues.Zero();
    double* f = equationValues.entry;
    const double* x = states.entry;
    for (const EquationValue& t : constantTerms)
        if (ValidEquation(t.equation))
            f[t.equation] += t.value;
    for (const LinearTerm& t : linearTerms)
        if (ValidEquation(t.equation) && ValidState(t.state))
            f[t.equation] += t.coefficient * x[t.state];
    for (const QuadraticTerm& t : quadraticTerms)
        if (ValidEquation(t.equation) && ValidState(t.i) && ValidState(t.j))
            f[t.equation] += t.coefficient * x[t.i] * x[t.j];
}

int CQuadEstim::QES_EvaluateJacobianMatrix() {
    jacobian.Allocate(nEquations, nStates);
    double** jac = jacobian.entry;
    const double* x = states.entry;
    for (const LinearTerm& t : linearTerms)
        if (ValidEquation(t.equation) && ValidState(t.state))
            jac[t.equation][t.state] += t.coefficient;
    // Product rule, one part per factor. It also covers i == j: for 3 * x * x at x = 2 the two
    // additions of 6 give the derivative 12.
    for (const QuadraticTerm& t : quadraticTerms)
        if (ValidEquation(t.equation) && ValidState(t.i) && ValidState(t.j)) {
            jac[t.equation][t.i] += t.coefficient * x[t.j];
            jac[t.equation][t.j] += t.coefficient * x[t.i];
        }
    // Goes from the last column to the first, so that a removal does not shift the columns still
    // to be checked. With states 1 and 3 fixed, column 3 goes before column 1.
    for (int k = nStates - 1; k >= 0; --k)
        if (fixed[k] != 0)
            jacobian.RemoveColumn(k);
    if (!jacobian.PsInvert(weights, false)) {
        // A requested stop also returns 0, but without the message.
        if (g_bStopRequested.load() == 0)
            KyrMessageBox("Singular Jacobian in CQuadEstim::QES_EvaluateJacobianMatrix()");
        return 0;
    }
    return 1;
}

// Each pass subtracts pseudo-inverse times equation values. For x * x - 4 at x = 3 the value is 5
// and the derivative 6, so x moves by 0.833 to 2.167.
int CQuadEstim::QES_UpdateState() {
    if (scalingOn != 0)
        ScaleProblem();
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        QES_EvaluateEquations();
        if (!QES_EvaluateJacobianMatrix())
            return 0;
        // The pseudo-inverse is free states x equations; k counts the free states only.
        stepNorm = 0.0;
        // Fixed states have no row in the pseudo-inverse, so k advances only for free ones; using
        // s as the row would pair states with the wrong corrections.
        int k = 0;
        for (int s = 0; s < nStates; ++s) {
            if (fixed[s] != 0)
                continue;
            double d = 0.0;
            for (int e = 0; e < nEquations; ++e)
                d += jacobian.entry[k][e] * equationValues.entry[e];
            stepNorm = std::max(stepNorm, std::abs(d));
            states.entry[s] -= d;
            ++k;
        }
        // The correction has already been applied when it is tested, and with scaling on the
        // tolerance applies to scaled states. They are multiplied back before success is returned.
        if (tolerance > stepNorm) {
            if (scalingOn != 0)
                for (int s = 0; s < nStates; ++s)
                    states.entry[s] *= stateScales[s];
            return 1;
        }
    }
    KyrMessageBox("Algorithm did not converge in CQuadEstim::QES_UpdateState()");
    return 0;
}

// Needs the sizes set by QES_InitState, since the weight, scale and constant terms are checked
// against nEquations.
int CQuadEstim::QES_ValidateTerms() {
    const auto fail = [](const char* text) {
        KyrMessageBox(text);
        return 0;
    };
    for (const EquationValue& t : weightTerms)
        if (!ValidEquation(t.equation))
            return fail(
                "Invalid equation index found in an Equation Weight Term - CQuadEstim::QES_InitState()");
    for (const EquationValue& t : scaleTerms)
        if (!ValidEquation(t.equation))
            return fail(
                "Invalid equation index found in an Equation Scale Term - CQuadEstim::QES_InitState()");
    for (const EquationValue& t : constantTerms)
        if (!ValidEquation(t.equation))
            return fail("Invalid equation index found in a constant term - CQuadEstim::QES_InitState()");
    std::vector<int> stateUsed(std::max(nStates, 0), 0), equationUsed(std::max(nEquations, 0), 0);
    // Grows the list when an index lies beyond the current size, so the index must already be
    // known to be non-negative.
    const auto mark = [](std::vector<int>& used, int index) {
        if (index >= static_cast<int>(used.size()))
            used.resize(index + 1, 0);
        used[index] = 1;
    };
    for (const LinearTerm& t : linearTerms) {
        if (t.equation < 0)
            return fail("Invalid equation index found in a Linear Term - CQuadEstim::QES_InitState()");
        if (t.state < 0)
            return fail("Invalid state index found in a Linear Term - CQuadEstim::QES_InitState()");
        mark(equationUsed, t.equation);
        mark(stateUsed, t.state);
    }
    for (const QuadraticTerm& t : quadraticTerms) {
        if (t.equation < 0)
            return fail("Invalid equation index found in a Quadratic term - CQuadEstim::QES_InitState()");
        if (t.i < 0)
            return fail("Invalid state index i found in a Quadratic term - CQuadEstim::QES_InitState()");
        if (t.j < 0)
            return fail("Invalid state index j found in a Quadratic term - CQuadEstim::QES_InitState()");
        mark(equationUsed, t.equation);
        mark(stateUsed, t.i);
        mark(stateUsed, t.j);
    }
    // A gap is an index below the highest one that no linear or quadratic term uses, such as state
    // 1 when only 0 and 2 occur.
    for (int used : stateUsed)
        if (used == 0)
            KyrMessageBox("State index set is not contiguous - CQuadEstim::QES_InitState()");
    for (int used : equationUsed)
        if (used == 0)
            return fail("Equation index set is not contiguous - CQuadEstim::QES_InitState()");
    DebugWrite(common::CFormat("\n%d Equations, %d States\n", nEquations, nStates));
    return 1;
}
