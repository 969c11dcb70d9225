/*
 * Exercises a least-squares estimator that is built term by term from linear, quadratic, constant,
 * weight and scale entries, each addressed by equation and state index. Terms are added first,
 * then QES_InitState derives the numbers of states and equations from them, and only then may
 * start values, fixed flags and state scales be set before QES_UpdateState iterates. Equations are
 * written as residuals equal to zero, so a right-hand side goes in as a negative constant.
 * Failures return 0 and leave a message, which the tests read through a recording user
 * interaction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/cquadestim.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"

namespace {

class QuadEstimTest : public ::testing::Test {
protected:
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : recorder->Messages())
            texts.push_back(m.text);
        return texts;
    }

    // The recorder is installed for the lifetime of the fixture, so messages from estimators local
    // to a test are collected here along with those of q.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> recorder;
    CQuadEstim q;
};

TEST_F(QuadEstimTest, LinearSystemConvergesOnTheSecondStep) {
    // x0 + x1 = 3, x0 - x1 = 1, 2 x0 + x1 = 5: exactly x = (2, 1).
    const double rows[3][3] = {{1, 1, -3}, {1, -1, -1}, {2, 1, -5}};
    for (int e = 0; e < 3; ++e) {
        q.AddLinearTerm(e, 0, rows[e][0]);
        q.AddLinearTerm(e, 1, rows[e][1]);
        q.AddConstantTerm(e, rows[e][2]);
    }
    ASSERT_EQ(q.QES_InitState(), 1);
    EXPECT_EQ(q.nStates, 2);
    EXPECT_EQ(q.nEquations, 3);
    // The first step lands on the solution, and the second is needed only to find a step size
    // below the tolerance. Two iterations are therefore the least that can report convergence on
    // this system.
    q.maxIterations = 2;
    ASSERT_EQ(q.QES_UpdateState(), 1);
    EXPECT_NEAR(q.states.entry[0], 2.0, 1e-12);
    EXPECT_NEAR(q.states.entry[1], 1.0, 1e-12);
    EXPECT_LT(q.stepNorm, q.tolerance);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(QuadEstimTest, WeightsPullTheLeastSquaresSolution) {
    // x = 1 with weight 1 and x = 2 with weight 3: the weighted mean 1.75.
    q.AddLinearTerm(0, 0, 1.0);
    q.AddConstantTerm(0, -1.0);
    q.AddLinearTerm(1, 0, 1.0);
    q.AddConstantTerm(1, -2.0);
    // The weight multiplies the squared residual, and the equation without a weight term counts as
    // 1: (1 * 1 + 3 * 2) / 4 = 1.75.
    q.AddWeightTerm(1, 3.0);
    ASSERT_EQ(q.QES_InitState(), 1);
    ASSERT_EQ(q.QES_UpdateState(), 1);
    EXPECT_NEAR(q.states.entry[0], 1.75, 1e-9);
}

// a b = 6, a + b = 5, a a = 4 with a third state c that is held fixed: c a = 2 c.
void AddQuadraticSystem(CQuadEstim& q, double scale) {
    q.AddQuadraticTerm(0, 0, 1, 1.0);
    q.AddConstantTerm(0, -6.0);
    q.AddLinearTerm(1, 0, 1.0);
    q.AddLinearTerm(1, 1, 1.0);
    q.AddConstantTerm(1, -5.0);
    q.AddQuadraticTerm(2, 0, 0, 1.0);
    q.AddConstantTerm(2, -4.0);
    // At a = 2 this equation holds for whatever value c has, so its derivative with respect to c
    // vanishes there and c cannot be estimated. That is why the caller has to fix c.
    q.AddQuadraticTerm(3, 2, 0, scale);
    q.AddLinearTerm(3, 2, -2.0 * scale);
    // The coefficients of equation 3 were multiplied by the same factor that is passed as its
    // scale, so both cases describe the same system.
    q.AddScaleTerm(3, scale);
}

TEST_F(QuadEstimTest, QuadraticSystemWithFixedAndScaledStates) {
    struct Case {
        const char* name;
        double stateScale, equationScale;
    } cases[] = {{"unscaled", 1.0, 1.0}, {"scaled", 1000.0, 1e4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQuadEstim e;
        AddQuadraticSystem(e, c.equationScale);
        ASSERT_EQ(e.QES_InitState(), 1);
        // The start lies near the root (2, 3). The other root of a a = 4 gives a = -2, which
        // cannot satisfy both a b = 6 and a + b = 5.
        e.states.entry[0] = 1.6;
        e.states.entry[1] = 3.5;
        e.states.entry[2] = 0.7;
        e.fixed[2] = 1;
        e.stateScales[0] = e.stateScales[1] = c.stateScale;
        ASSERT_EQ(e.QES_UpdateState(), 1);
        EXPECT_NEAR(e.states.entry[0], 2.0, 1e-7);
        EXPECT_NEAR(e.states.entry[1], 3.0, 1e-7);
        // Compared exactly, because a fixed state must not be touched at all, not even by
        // rounding.
        EXPECT_EQ(e.states.entry[2], 0.7);
        EXPECT_EQ(e.jacobian.nrows, 2);  // one row of the pseudo-inverse per free state
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(QuadEstimTest, FailuresShowTheirMessage) {
    // An estimator without terms fails in the same way as one with only a constant, so two equal
    // messages are expected below.
    EXPECT_EQ(q.QES_InitState(), 0);  // constant terms alone size nothing
    q.AddConstantTerm(0, 1.0);
    EXPECT_EQ(q.QES_InitState(), 0);

    // A state that only a zero coefficient names makes the step singular unless it is fixed.
    CQuadEstim singular;
    singular.AddLinearTerm(0, 0, 1.0);
    singular.AddLinearTerm(1, 1, 0.0);
    ASSERT_EQ(singular.QES_InitState(), 1);
    EXPECT_EQ(singular.nStates, 2);
    EXPECT_EQ(singular.QES_UpdateState(), 0);

    CQuadEstim held;
    held.AddLinearTerm(0, 0, 1.0);
    held.AddConstantTerm(0, -4.0);
    held.AddLinearTerm(1, 1, 0.0);
    ASSERT_EQ(held.QES_InitState(), 1);
    // Fixing the state takes its zero column out of the step, leaving x - 4 = 0 to solve. This
    // success adds no message to the list.
    held.fixed[1] = 1;
    EXPECT_EQ(held.QES_UpdateState(), 1);
    EXPECT_NEAR(held.states.entry[0], 4.0, 1e-12);

    // x x = -1 has no real root: the steps never settle.
    CQuadEstim diverging;
    diverging.AddQuadraticTerm(0, 0, 0, 1.0);
    diverging.AddConstantTerm(0, 1.0);
    ASSERT_EQ(diverging.QES_InitState(), 1);
    // The start must not be 0, where the derivative 2x vanishes and the step would be singular.
    // From 0.3 the first step goes to 0.3 - 1.09 / 0.6, about -1.52, and the steps keep jumping
    // until the iterations run out.
    diverging.states.entry[0] = 0.3;
    EXPECT_EQ(diverging.QES_UpdateState(), 0);

    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "No states found CQuadEstim::QES_InitState()",
                              "No states found CQuadEstim::QES_InitState()",
                              "Singular Jacobian in CQuadEstim::QES_EvaluateJacobianMatrix()",
                              "Algorithm did not converge in CQuadEstim::QES_UpdateState()",
                          }));
}

// Each case adds one term to a base that uses equations 0 and 1 and states 0 and 1. QES_InitState
// accepts them all, so the index faults come to light only in QES_ValidateTerms. A gap in the
// states is reported but still returns 1, whereas a gap in the equations returns 0.
TEST_F(QuadEstimTest, ValidationNamesTheFirstFaultyTerm) {
    struct Case {
        const char* name;
        void (*add)(CQuadEstim&);
        int result;
        std::vector<std::string> messages;
    } cases[] = {
        {"sound", [](CQuadEstim&) {}, 1, {}},
        {"weight",
         [](CQuadEstim& e) { e.AddWeightTerm(5, 1.0); },
         0,
         {"Invalid equation index found in an Equation Weight Term - CQuadEstim::QES_InitState()"}},
        {"scale",
         [](CQuadEstim& e) { e.AddScaleTerm(-1, 1.0); },
         0,
         {"Invalid equation index found in an Equation Scale Term - CQuadEstim::QES_InitState()"}},
        {"constant",
         [](CQuadEstim& e) { e.AddConstantTerm(2, 1.0); },
         0,
         {"Invalid equation index found in a constant term - CQuadEstim::QES_InitState()"}},
        {"linear state",
         [](CQuadEstim& e) { e.AddLinearTerm(0, -1, 1.0); },
         0,
         {"Invalid state index found in a Linear Term - CQuadEstim::QES_InitState()"}},
        {"quadratic j",
         [](CQuadEstim& e) { e.AddQuadraticTerm(0, 0, -2, 1.0); },
         0,
         {"Invalid state index j found in a Quadratic term - CQuadEstim::QES_InitState()"}},
        {"state gap",
         [](CQuadEstim& e) { e.AddLinearTerm(1, 3, 1.0); },
         1,
         {"State index set is not contiguous - CQuadEstim::QES_InitState()"}},
        {"equation gap",
         [](CQuadEstim& e) { e.AddLinearTerm(3, 0, 1.0); },
         0,
         {"Equation index set is not contiguous - CQuadEstim::QES_InitState()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->Clear();
        CQuadEstim e;
        e.AddLinearTerm(0, 0, 1.0);
        // The constant term on equation 2 is out of range because constants do not extend the
        // system; this term and the linear one above set its size.
        e.AddQuadraticTerm(1, 0, 1, 1.0);
        c.add(e);
        ASSERT_EQ(e.QES_InitState(), 1);
        EXPECT_EQ(e.QES_ValidateTerms(), c.result);
        EXPECT_EQ(Messages(), c.messages);
    }
}

}  // namespace
