// Profiles along a voltage profile line: the node runs of the conductors lying on it (gaps,
// terminal nodes, T-junctions), the splines against a natural cubic spline solved here, and the
// through-current and leakage profiles of one buried wire fed at one end.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numeric>
#include <vector>

#include "solver/ccondseg.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"
#include "solver/pathprofile.h"
#include "tests/solver/solvedrod.h"
#include "tests/solver/wireelement.h"

namespace {

using Complex = std::complex<double>;
using solvertest::WireSystem;

/// A natural cubic spline through (x, y), solved by the tridiagonal (Thomas) elimination of the
/// second-derivative equations with zero curvature at both ends.
class NaturalSpline {
public:
    NaturalSpline(std::vector<double> x, std::vector<double> y) : m_x(std::move(x)), m_y(std::move(y)) {
        const std::size_t n = m_x.size();
        m_m.assign(n, 0.0);
        if (n < 3)
            return;
        std::vector<double> diagonal(n), upper(n), rhs(n);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const double h0 = m_x[i] - m_x[i - 1], h1 = m_x[i + 1] - m_x[i];
            diagonal[i] = 2.0 * (h0 + h1);
            upper[i] = h1;
            rhs[i] = 6.0 * ((m_y[i + 1] - m_y[i]) / h1 - (m_y[i] - m_y[i - 1]) / h0);
            if (i > 1) {
                const double factor = h0 / diagonal[i - 1];
                diagonal[i] -= factor * upper[i - 1];
                rhs[i] -= factor * rhs[i - 1];
            }
        }
        for (std::size_t i = n - 2; i >= 1; --i)
            m_m[i] = (rhs[i] - upper[i] * m_m[i + 1]) / diagonal[i];
    }
    double operator()(double x) const {
        std::size_t i = 0;
        while (i + 2 < m_x.size() && x > m_x[i + 1])
            ++i;
        const double h = m_x[i + 1] - m_x[i], a = m_x[i + 1] - x, b = x - m_x[i];
        return m_m[i] * a * a * a / (6 * h) + m_m[i + 1] * b * b * b / (6 * h) +
               (m_y[i] / h - m_m[i] * h / 6) * a + (m_y[i + 1] / h - m_m[i + 1] * h / 6) * b;
    }

private:
    std::vector<double> m_x, m_y, m_m;
};

TEST(PathProfileSplines, RunsFollowANaturalCubicSplineThroughTheirNodes) {
    // One run of five uneven nodes, then a run of two (a straight line).
    ProfileNodes nodes;
    nodes.vNodePositions = {2.0, 2.7, 3.5, 4.9, 6.0, 7.0, 9.0};
    for (double x : {2.0, 2.7, 3.5, 4.9, 6.0})
        nodes.vNodeValues.push_back(Complex(std::sin(x), 0.3 * x * x - 1.0));
    nodes.vNodeValues.push_back(Complex(1.0, 1.0));
    nodes.vNodeValues.push_back(Complex(3.0, -1.0));
    nodes.vRunEnds = {5, 7};
    std::vector<double> x, re, im;
    for (int k = 0; k < 5; ++k) {
        x.push_back(nodes.vNodePositions[k] - 2.0);
        re.push_back(nodes.vNodeValues[k].real());
        im.push_back(nodes.vNodeValues[k].imag());
    }
    const NaturalSpline splineRe(x, re), splineIm(x, im);

    PathProfile profile;
    const Complex integral = SampleProfileRuns(nodes, 2.0, 7.0, profile);
    ASSERT_EQ(profile.nProfilePoints(), 2 * kProfilePoints);
    Complex expectedFirst;
    for (int k = 0; k < kProfilePoints; ++k) {
        const double xk = 4.0 * k / (kProfilePoints - 1);
        EXPECT_NEAR(profile.vProfilePositions[k], xk, 1e-12);
        const Complex v(splineRe(xk), splineIm(xk));
        EXPECT_NEAR(profile.vProfileValues[k], std::abs(v), 1e-9) << "at " << xk;
        expectedFirst += v;
    }
    Complex expectedSecond;
    for (int k = 0; k < kProfilePoints; ++k) {
        // The two-node run is the straight line between its values.
        const double t = static_cast<double>(k) / (kProfilePoints - 1);
        const Complex v = Complex(1.0, 1.0) * (1 - t) + Complex(3.0, -1.0) * t;
        EXPECT_NEAR(profile.vProfilePositions[kProfilePoints + k], 5.0 + 2.0 * t, 1e-12);
        EXPECT_NEAR(profile.vProfileValues[kProfilePoints + k], std::abs(v), 1e-12);
        expectedSecond += v;
    }
    const Complex expected = expectedFirst * (4.0 / kProfilePoints) + expectedSecond * (2.0 / kProfilePoints);
    EXPECT_NEAR(std::abs(integral - expected), 0.0, 1e-9);

    // From a later end 1 and over a shorter line: the samples before it and beyond the line's end
    // are left out.
    PathProfile part;
    SampleProfileRuns(nodes, 3.0, 2.5, part);
    ASSERT_FALSE(part.vProfilePositions.empty());
    EXPECT_GE(part.vProfilePositions.front(), 0.0);
    EXPECT_LE(part.vProfilePositions.back(), 2.5);
    EXPECT_EQ(part.nProfilePoints(), 80) << "samples 32 to 111 of the first run, none of the second";
    EXPECT_NEAR(part.vProfileValues.front(),
                std::abs(Complex(splineRe(part.vProfilePositions.front() + 1.0),
                                 splineIm(part.vProfilePositions.front() + 1.0))),
                1e-9);
}

/// Hand-made segment and node tables (nothing solved) along the x axis: nodes 0 to 7 at x = 0 .. 7,
/// node 8 off the line at (6, 5) and node 9 at (2, 5). Segments: 0: 0-1, 1: 2-1 (drawn against the
/// line), 2: 3-4, 3: 4-5, 4: 5-6, 5: 6-7 on the line; 6: 6-8 (a branch) and 7: 2-9 (a turn away)
/// off it. Node 4 is a terminal; between nodes 2 and 3 the conductor leaves the line (a gap).
class NodeRuns : public ::testing::Test {
protected:
    void SetUp() override {
        const Point3D positions[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                                     {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {6, 5, 0}, {2, 5, 0}};
        for (const Point3D& p : positions) {
            GndSegNode node;
            node.ptPosition = p;
            node.iKind = GndSegNode::kBuriedNetwork;
            solution.nodes.push_back(node);
        }
        const int ends[][2] = {{0, 1}, {2, 1}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {6, 8}, {2, 9}};
        const double through[] = {10.0, -8.0, 6.0, 5.0, 4.0, 1.0, 2.0, 0.5};
        for (int k = 0; k < 8; ++k) {
            auto s = std::make_unique<CCondSeg>(nullptr, nullptr);
            s->ptEnd1 = positions[ends[k][0]];
            s->ptEnd2 = positions[ends[k][1]];
            s->dDiameter = 0.01;
            s->iPlacement = CCondSeg::kBuried;
            s->iNode1 = ends[k][0];
            s->iNode2 = ends[k][1];
            s->cThroughCurrent = through[k];
            s->UpdateGeometry(0);
            solution.nodes[static_cast<std::size_t>(ends[k][0])].vSegments.push_back(k);
            solution.nodes[static_cast<std::size_t>(ends[k][1])].vSegments.push_back(k);
            solution.segments.Append(std::move(s));
        }
        solution.endNodes = 10;
        solution.terminals = 1;
        solution.terminalNodes = {4};
    }

    GroundSolution solution;
};

TEST_F(NodeRuns, RunsEndAtGapsTerminalsAndJunctions) {
    const auto aligned = FindAlignedSegments(solution, Point3D(-0.5, 0, 0), Point3D(7.5, 0, 0));
    ASSERT_EQ(aligned.size(), 6u) << "the branch and the turn leave the line";
    for (std::size_t k = 0; k < aligned.size(); ++k)
        EXPECT_EQ(aligned[k], &solution.segments[static_cast<int>(k)]) << "in the order along the line";

    const ProfileNodes nodes = CollectThroughCurrents(solution, aligned, Point3D(1, 0, 0));
    // 0-1-2 | gap | 3-4 | terminal 4 again -4-5-6 | junction 6 again -6-7
    EXPECT_EQ(nodes.vRunEnds, (std::vector<int>{3, 5, 8, 10}));
    EXPECT_EQ(nodes.vNodePositions, (std::vector<double>{0, 1, 2, 3, 4, 4, 5, 6, 6, 7}));
    // Segment 1 carries -8 A from node 2 to node 1, that is 8 A along the line; node 1 takes the
    // mean of its two segments, node 5 that of segments 3 and 4.
    const std::vector<Complex> expected = {10.0, 9.0, 8.0, 6.0, 6.0, 5.0, 4.5, 4.0, 1.0, 1.0};
    ASSERT_EQ(nodes.vNodeValues.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(std::abs(nodes.vNodeValues[k] - expected[k]), 0.0, 1e-12) << "node " << k;

    // Run the other way, the currents change sign and the runs come in the reverse order.
    const auto back = FindAlignedSegments(solution, Point3D(7.5, 0, 0), Point3D(-0.5, 0, 0));
    const ProfileNodes reversed = CollectThroughCurrents(solution, back, Point3D(-1, 0, 0));
    EXPECT_EQ(reversed.vRunEnds, (std::vector<int>{2, 5, 7, 10}));
    EXPECT_NEAR(std::abs(reversed.vNodeValues.back() - Complex(-10.0)), 0.0, 1e-12);
}

TEST_F(NodeRuns, LeakageAndVoltageNodesAverageTheSegmentsTheSolutionHolds) {
    // Centre nodes after the ten end nodes: segments 0 to 7 are rows 0 to 7 of the solution.
    solution.centreNodes = 8;
    solution.groups = 1;
    const Complex group(400.0, 300.0);
    solution.groupVoltages = {group};
    for (int k = 0; k < 8; ++k) {
        CCondSeg& segment = *solution.segments.At(k);
        segment.iCentreNode = 10 + k;
        segment.cEarthCurrent = 0.1 * (k + 1);  // per metre too: every segment is 1 m long
    }
    const auto aligned = FindAlignedSegments(solution, Point3D(-0.5, 0, 0), Point3D(7.5, 0, 0));
    const ProfileNodes leakage = CollectLeakageCurrents(solution, aligned, Point3D(1, 0, 0));
    // Node 2 joins segment 1 (0.2 A/m) and the 5 m turn (0.16 A/m); node 6 segments 4, 5 and the
    // 5 m branch.
    EXPECT_NEAR(leakage.vNodeValues[2].real(), 0.18, 1e-12);
    EXPECT_NEAR(leakage.vNodeValues[7].real(), (0.5 + 0.6 + 0.14) / 3, 1e-12);
    const ProfileNodes voltage = CollectConductorVoltages(solution, aligned, Point3D(1, 0, 0));
    for (const Complex& v : voltage.vNodeValues)
        EXPECT_NEAR(std::abs(v - group), 0.0, 1e-9) << "model A: every conductor at its group's voltage";
}

/// A 10 m wire 0.5 m deep in 100 ohm-m soil, drawn as two halves meeting at x = 5 (the second one
/// from x = 10 back to x = 5), solved at 1000 V under ground model A: its earth currents.
struct SolvedWire {
    WireSystem system{{{0.0, 100.0, 10.0}}};
    /// The solution the profiles read; the tests may change its currents.
    std::shared_ptr<GroundSolution> solution;
    SolvedWire() {
        system.model.options.iDiscretization = 0;
        system.model.options.dDiscrMaxLength = 0.5;
        system.Add("wire", "WIRE",
                   {{Point3D(0, 0, -0.5), Point3D(5, 0, -0.5)}, {Point3D(10, 0, -0.5), Point3D(5, 0, -0.5)}});
        solvertest::SolveByHand(system.solver, 1000.0);
        solution = GroundSolution::Take(system.solver, 0);
    }
    PathProfileRequest Along(int mode) const {
        PathProfileRequest r;
        r.mode = mode;
        r.end1 = Point3D(0, 0, -0.5);
        r.end2 = Point3D(10, 0, -0.5);
        return r;
    }
};

TEST(WireProfiles, ThroughCurrentOfAWireFedAtOneEndFallsAsItLeaks) {
    SolvedWire wire;
    GroundSolution& s = *wire.solution;
    const auto aligned = FindAlignedSegments(s, Point3D(0, 0, -0.5), Point3D(10, 0, -0.5));
    ASSERT_GE(aligned.size(), 10u);
    // Fed at x = 0 with the whole earth current, each segment carries at its centre what leaks
    // beyond it: the current a terminal solution would give, counted from end 1 to end 2.
    Complex total;
    for (const CCondSeg* seg : aligned)
        total += seg->cEarthCurrent;
    Complex beyond = total;
    std::vector<double> nodeCurrent = {std::abs(total)};  // at x = 0, 0.5, ... 10
    int reversed = 0;
    for (const CCondSeg* seg : aligned) {
        CCondSeg& segment = const_cast<CCondSeg&>(*seg);
        const Complex atCentre = beyond - 0.5 * segment.cEarthCurrent;
        const bool backwards = segment.ptDirection.x < 0.0;
        reversed += backwards ? 1 : 0;
        segment.cThroughCurrent = backwards ? -atCentre : atCentre;
        beyond -= segment.cEarthCurrent;
        nodeCurrent.push_back(std::abs(beyond));
    }
    EXPECT_GT(reversed, 0) << "the second half runs against the line";

    std::string failure;
    EXPECT_FALSE(ComputeConductorProfile(s, wire.Along(kProfileThroughCurrent), &failure));
    EXPECT_EQ(failure, "Conductor through currents are not available with Grounding Model A");

    s.groundModel = 1;  // a terminal model solves currents along the conductors
    const auto profile = ComputeConductorProfile(s, wire.Along(kProfileThroughCurrent), &failure);
    ASSERT_TRUE(profile) << failure;
    EXPECT_EQ(profile->sProfileTitle, "Through Current");
    EXPECT_EQ(profile->nProfilePoints(), kProfilePoints) << "one run from end to end";
    // At every node the profile holds the current leaking beyond it, to a quarter of a segment's
    // leakage (the mean of the two centre values beside the node).
    double largestLeak = 0.0;
    for (const CCondSeg* seg : aligned)
        largestLeak = std::max(largestLeak, std::abs(seg->cEarthCurrent));
    for (std::size_t k = 0; k < nodeCurrent.size(); ++k) {
        double value = 0.0;
        ASSERT_TRUE(profile->ValueNearest(0.5 * static_cast<double>(k), value));
        // The mean of the two centre values beside an inner node is within a quarter of a leak of
        // the node's current, an end node's one centre value within a half; the nearest sample
        // lies up to 0.04 m off the node.
        const double slack = (k == 0 || k + 1 == nodeCurrent.size() ? 0.5 : 0.25) + 0.1;
        EXPECT_NEAR(value, nodeCurrent[k], slack * largestLeak) << "x = " << 0.5 * static_cast<double>(k);
    }
    for (int k = 1; k < profile->nProfilePoints(); ++k)
        EXPECT_LE(profile->vProfileValues[k], profile->vProfileValues[k - 1] + 1e-3 * std::abs(total))
            << "it only falls";
}

TEST(WireProfiles, LeakageProfileIntegratesToTheWiresEarthCurrent) {
    SolvedWire wire;
    GroundSolution& s = *wire.solution;
    std::string failure;
    const auto profile = ComputeConductorProfile(s, wire.Along(kProfileLeakageCurrent), &failure);
    ASSERT_TRUE(profile) << failure;
    Complex total;
    for (const CCondSeg& segment : wire.system.solver.ConductorSegments())
        total += segment.cEarthCurrent;
    EXPECT_NEAR(std::abs(profile->cPathTotal - total), 0.0, 1e-9 * std::abs(total));
    // The trapezoidal integral of the sampled profile; the scaling makes the rectangle sum exact.
    double integral = 0.0;
    for (int k = 1; k < profile->nProfilePoints(); ++k)
        integral += 0.5 * (profile->vProfileValues[k] + profile->vProfileValues[k - 1]) *
                    (profile->vProfilePositions[k] - profile->vProfilePositions[k - 1]);
    EXPECT_NEAR(integral, std::abs(total), 0.01 * std::abs(total));
    // A wire leaks most at its ends.
    EXPECT_GT(profile->vProfileValues.front(), profile->vProfileValues[kProfilePoints / 2]);
    EXPECT_GT(profile->vProfileValues.back(), profile->vProfileValues[kProfilePoints / 2]);

    const auto voltage = ComputeConductorProfile(s, wire.Along(kProfileConductorVoltage), &failure);
    ASSERT_TRUE(voltage) << failure;
    for (double v : voltage->vProfileValues)
        EXPECT_NEAR(v, 1000.0, 1e-9);

    // Without earth current there is nothing to scale the profile by: no profile, and why.
    for (int k = 0; k < s.segments.Count(); ++k)
        s.segments.At(k)->cEarthCurrent = 0.0;
    EXPECT_FALSE(ComputeConductorProfile(s, wire.Along(kProfileLeakageCurrent), &failure));
    EXPECT_EQ(failure,
              "The leakage current profile of Plot Path Element #1 cannot be scaled: its conductors carry "
              "no earth current.");
}

TEST(WireProfiles, ConductorsMustLieOnTheLineBetweenItsEnds) {
    SolvedWire wire;
    const GroundSolution& s = *wire.solution;
    struct Case {
        const char* name;
        Point3D a, b;
        const char* failure;
    };
    const Case cases[] = {
        {"0.3 m beside",
         {0, 0.3, -0.5},
         {10, 0.3, -0.5},
         "Plot Path Element #3 is not aligned with any ground conductors."},
        {"on the surface above",
         {0, 0, 0},
         {10, 0, 0},
         "Plot Path Element #3 is not aligned with any ground conductors."},
        {"beyond its end",
         {12, 0, -0.5},
         {20, 0, -0.5},
         "No ground conductor lies between the ends of Plot Path Element #3."},
        {"0.2 m beside", {0, 0.2, -0.5}, {10, 0.2, -0.5}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathProfileRequest r;
        r.mode = kProfileConductorVoltage;
        r.end1 = c.a;
        r.end2 = c.b;
        r.pathNumber = 3;
        std::string failure;
        const auto profile = ComputeConductorProfile(s, r, &failure);
        EXPECT_EQ(profile.has_value(), *c.failure == '\0');
        EXPECT_EQ(failure, c.failure);
    }
}

}  // namespace
