#pragma once

#include <vector>

#include "numeric/cmatrix.h"
#include "numeric/cvector.h"

/// Weighted least-squares solver of an over-determined system of equations that are at most
/// quadratic in the states, by Newton-Gauss steps with a weighted pseudo-inverse. The user adds the
/// terms, calls QES_InitState, writes the initial states (and may fix states or give them scales),
/// then calls QES_UpdateState. Indices are 0-based. Scaling changes the stored terms, so the terms
/// are cleared and added again before every further solve. Failures show their message and give 0.
class CQuadEstim {
public:
    struct QuadraticTerm {
        int equation, i, j;
        double coefficient;
    };
    struct LinearTerm {
        int equation, state;
        double coefficient;
    };
    struct EquationValue {
        int equation;
        double value;
    };

    std::vector<QuadraticTerm> quadraticTerms;
    std::vector<LinearTerm> linearTerms;
    std::vector<EquationValue> constantTerms;
    std::vector<EquationValue> scaleTerms;   ///< the equation is divided by the value
    std::vector<EquationValue> weightTerms;  ///< weight of the equation in the least-squares step
    CMatrix jacobian;                        ///< equations x free states, then its pseudo-inverse
    CVector equationValues;
    CVector weights;
    int scalingOn = 1;
    int maxIterations = 50;
    int nStates = 0;
    int nEquations = 0;
    double stepNorm = 0.0;  ///< largest magnitude of the last step
    double tolerance = 1e-6;
    CVector states;
    std::vector<int> fixed;  ///< 1 = the state is held fixed
    std::vector<double> stateScales;

    /// Empties the five term lists and the fixed flags.
    void ClearTerms();
    void AddConstantTerm(int equation, double value);
    void AddLinearTerm(int equation, int state, double coefficient);
    void AddQuadraticTerm(int equation, int i, int j, double coefficient);
    void AddScaleTerm(int equation, double value);
    void AddWeightTerm(int equation, double value);

    /// Sizes the problem from the linear and quadratic terms; states 0, flags 0, scales and weights 1
    /// (then the weight terms).
    int QES_InitState();
    /// Iterates until the largest step is below the tolerance; 1 = the states hold the solution.
    int QES_UpdateState();
    /// Consistency check of the terms; writes the problem size to the debug output.
    int QES_ValidateTerms();
    /// The equation values at the current states into equationValues.
    void QES_EvaluateEquations();
    /// Jacobian at the current states without the fixed columns, replaced by its pseudo-inverse.
    int QES_EvaluateJacobianMatrix();

private:
    void ScaleProblem();
    bool ValidEquation(int e) const { return e >= 0 && e < nEquations; }
    bool ValidState(int s) const { return s >= 0 && s < nStates; }
};
