// The VDF matrix, its factorisation and the group admittances: the parallel fill against the serial
// one, symmetry, the corrections and their warning, progress texts and stops, and the resistances of
// rods and grids against an independent thin-wire boundary-element computation.

#include <gtest/gtest.h>

#include <map>

#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <string>

#include "common/appglobals.h"
#include "platform/api/services.h"
#include "platform/api/userinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/solverglobals.h"
#include "tests/solver/hankelreference.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/thinwirebem.h"
#include "tests/solver/wireelement.h"

namespace {

using solvertest::Grid;
using solvertest::RecordedUser;
using solvertest::Rod;
using solvertest::ThinWireBem;
using solvertest::WireSystem;

const std::vector<SoilLayer> kUniform{{0.0, 100.0, 10.0}};
const std::vector<SoilLayer> kTwoLayer{{3.0, 100.0, 10.0}, {0.0, 400.0, 10.0}};
const std::vector<SoilLayer> kThreeLayer{{1.0, 100.0, 10.0}, {2.0, 30.0, 10.0}, {0.0, 500.0, 10.0}};

/// A small grid with rods, finely divided.
void BuildGridWithRods(WireSystem& system) {
    system.model.options.dDiscrMinLength = 0.5;
    system.model.options.nMinSegments = 60;
    system.model.controls.iRangeSearch =
        0;  // the kernel range of the defaults; the search is tested elsewhere
    system.Add("grid", "MAIN-GND", Grid(0, 0, 10, 2, 0.5));
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}})
        system.Add("rod", "MAIN-GND", Rod(x, y, 0.5, 2.0), 0.016);
    system.Add("return", "REMOTE", Rod(40, 0, 0, 2), 0.016);
}

/// Segments the system and fills its matrix, serially or in parallel.
void Fill(WireSystem& system, int parallel) {
    ASSERT_EQ(system.solver.GroundSegmentation(1), 1);
    system.solver.FreeAnalysisData();
    ASSERT_EQ(system.solver.AllocateModelAArrays(), 1);
    SolverState(system.solver).bParallelFill = parallel;
    ASSERT_EQ(system.solver.ComputeFullVDFmatrix(0), 1);
}

struct SoilCase {
    const char* name;
    std::vector<SoilLayer> layers;
};

void PrintTo(const SoilCase& c, std::ostream* os) {
    *os << c.name;
}

class ParallelFill : public ::testing::TestWithParam<SoilCase> {};

// The rows computed on the workers are the serial rows, bit for bit, and the mirrored matrix that
// the LU factorisation reads is symmetric.
TEST_P(ParallelFill, MatchesTheSerialFillAndIsSymmetric) {
    WireSystem serial(GetParam().layers), parallel(GetParam().layers);
    BuildGridWithRods(serial);
    BuildGridWithRods(parallel);
    ASSERT_NO_FATAL_FAILURE(Fill(serial, 0));
    ASSERT_NO_FATAL_FAILURE(Fill(parallel, 1));
    const int n = SolverState(parallel.solver).nGndNodes;
    ASSERT_EQ(SolverState(serial.solver).nGndNodes, n);
    ASSERT_GT(n, 50);
    for (int r = 0; r < n; ++r)
        for (int s = 0; s < n; ++s) {
            ASSERT_EQ(SolverState(parallel.solver).rmat_vdf[r][s], SolverState(serial.solver).rmat_vdf[r][s])
                << r << ", " << s;
            ASSERT_EQ(SolverState(parallel.solver).rmat_vdf[r][s],
                      SolverState(parallel.solver).rmat_vdf[s][r])
                << r << ", " << s;
        }
    EXPECT_EQ(SolverState(parallel.solver).nCorrectedVdfs, 0);
}

INSTANTIATE_TEST_SUITE_P(Soils, ParallelFill,
                         ::testing::Values(SoilCase{"TwoLayerSeries", kTwoLayer},
                                           SoilCase{"ThreeLayerImages", kThreeLayer}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VdfMatrix, SegmentsThickerThanLongStandApartUnderCholesky) {
    WireSystem system(kUniform);
    system.model.options.iCholeskySetting = 1;
    system.model.options.iDiscretization = 0;
    system.Add("rod", "G", Rod(0, 0, 0.5, 2.0));
    system.Add("stub", "G", {{Point3D(3, 0, -0.5), Point3D(3, 0, -0.52)}}, 0.05);
    ASSERT_NO_FATAL_FAILURE(Fill(system, 1));
    M139Slvr& s = system.solver;
    int stub = -1;
    for (const CCondSeg& segment : s.ConductorSegments())
        if (segment.dDiameter > segment.dLength)
            stub = segment.iCentreNode - s.EndNodeCount();
    ASSERT_GE(stub, 0);
    EXPECT_EQ(SolverState(s).rmat_vdf[stub][stub], 1e10);
    for (int r = 0; r < SolverState(s).nGndNodes; ++r) {
        if (r != stub) {
            EXPECT_EQ(SolverState(s).rmat_vdf[std::min(r, stub)][std::max(r, stub)], 0.0);
        }
    }
}

// The admittance matrix is made only when asked for, and is then the inverse of the VDF matrix under
// either factorisation.
TEST(VdfMatrix, AdmittanceIsMadeOnRequestAsTheInverse) {
    for (const int cholesky : {0, 1}) {
        WireSystem system(kUniform);
        system.model.options.iCholeskySetting = cholesky;
        system.model.options.iDiscretization = 0;
        system.Add("rod", "G", Rod(0, 0, 0.5, 2.0));
        system.Add("wire", "G", {{Point3D(0, 0, -0.5), Point3D(4, 0, -0.5)}});
        ASSERT_NO_FATAL_FAILURE(Fill(system, 1));
        M139Slvr& s = system.solver;
        const int n = SolverState(s).nGndNodes;
        ASSERT_GT(n, 1);
        // The upper triangle is what both factorisations read.
        std::vector<std::vector<double>> upper;
        for (int r = 0; r < n; ++r)
            upper.emplace_back(SolverState(s).rmat_vdf[r], SolverState(s).rmat_vdf[r] + n);
        auto a = [&](int i, int j) {
            return upper[static_cast<std::size_t>(std::min(i, j))][static_cast<std::size_t>(std::max(i, j))];
        };
        ASSERT_EQ(s.GroundLUfactorization(), 1);
        EXPECT_EQ(SolverState(s).rmat_gadm, nullptr) << "no admittance matrix before it is asked for";
        ASSERT_EQ(s.InvertFactoredVdfMatrix(), 1);
        ASSERT_NE(SolverState(s).rmat_gadm, nullptr);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double product = 0.0;
                for (int k = 0; k < n; ++k)
                    product += a(i, k) * SolverState(s).rmat_gadm[k][j];
                EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-9)
                    << "cholesky " << cholesky << " at " << i << "," << j;
            }
    }
}

TEST(VdfMatrix, ReplacedPivotsAndValuesAreShownWithTheSolution) {
    // Regression: numerical repairs of the matrix were counted and then hidden from the user.
    RecordedUser user;
    WireSystem system(kUniform);
    system.model.options.iDiscretization = 0;
    system.Add("a", "G", Rod(0, 0, 0.5, 2.0));
    system.Add("b", "G", Rod(3, 0, 0.5, 2.0));
    ASSERT_NO_FATAL_FAILURE(Fill(system, 1));
    M139Slvr& s = system.solver;
    // Two identical rows make the LU factorisation meet a zero pivot.
    for (int j = 0; j < SolverState(s).nGndNodes; ++j)
        SolverState(s).rmat_vdf[1][j] = SolverState(s).rmat_vdf[0][j];
    for (int j = 0; j < SolverState(s).nGndNodes; ++j)
        SolverState(s).rmat_vdf[j][1] = SolverState(s).rmat_vdf[j][0];
    ASSERT_EQ(s.GroundLUfactorization(), 1) << "a replaced pivot does not fail";
    EXPECT_EQ(SolverState(s).nReplacedPivots, 1);
    s.ReportNumericalCorrections();
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_NE(user->Messages()[0].text.find("1 near-zero pivots were replaced"), std::string::npos);
}

TEST(VdfMatrix, GroupAdmittanceIsSymmetricAndZeroForAGroupWithoutEarthedSegments) {
    WireSystem system(kUniform);
    system.model.options.iDiscretization = 0;
    system.Add("a", "A", Rod(0, 0, 0.5, 2.0));
    system.Add("b", "B", Rod(5, 0, 0.5, 2.0));
    system.Add("c", "C", {{Point3D(9, 0, 1), Point3D(9, 0, 3)}}).placement = CCondSeg::kAerial;
    ASSERT_NO_FATAL_FAILURE(Fill(system, 1));
    M139Slvr& s = system.solver;
    ASSERT_EQ(s.GroundLUfactorization(), 1);
    ASSERT_EQ(s.ComputeGroupAdmittanceMatrix(), 1);
    EXPECT_GT(SolverState(s).GrGrpAdmittance[0][0], 0.0);
    EXPECT_LT(SolverState(s).GrGrpAdmittance[0][1], 0.0)
        << "a neighbour at 0 V takes current from the group at 1 V";
    EXPECT_NEAR(SolverState(s).GrGrpAdmittance[0][1], SolverState(s).GrGrpAdmittance[1][0],
                1e-12 * SolverState(s).GrGrpAdmittance[0][0]);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(SolverState(s).GrGrpAdmittance[2][k], 0.0);
        EXPECT_EQ(SolverState(s).GrGrpAdmittance[k][2], 0.0);
    }
}

/// Records status texts and message boxes, and raises the stop request when a status text starts
/// with `trigger`.
class StoppingUser final : public platform::UserInteraction {
public:
    explicit StoppingUser(std::string trigger) : m_trigger(std::move(trigger)) {}
    platform::MessageResult ShowMessage(std::string_view text, std::string_view,
                                        platform::MessageButtons buttons, platform::MessageIcon) override {
        std::lock_guard lock(m_mutex);
        messages.emplace_back(text);
        return platform::DefaultAnswer(buttons);
    }
    void SetStatus(platform::StatusTarget, std::string_view text) override {
        std::lock_guard lock(m_mutex);
        texts.emplace_back(text);
        if (!m_trigger.empty() && text.starts_with(m_trigger))
            g_bStopRequested = 1;
    }
    void SetIndicator(platform::Indicator, int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void Beep() override {}

    std::vector<std::string> messages;
    std::vector<std::string> texts;

private:
    std::mutex m_mutex;
    std::string m_trigger;
};

/// Installs a StoppingUser and clears the stop request afterwards.
class StopOn : public platform::testing::ScopedService<StoppingUser> {
public:
    explicit StopOn(std::string trigger) : ScopedService(std::move(trigger)) {}
    ~StopOn() { g_bStopRequested = 0; }
};

std::vector<std::string> ProgressTexts(const StoppingUser* user, std::string_view prefix) {
    std::vector<std::string> texts;
    for (const std::string& text : user->texts)
        if (text.starts_with(prefix))
            texts.push_back(text);
    return texts;
}

struct CadenceCase {
    const char* name;
    int segments;
    std::size_t texts;
};

void PrintTo(const CadenceCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgressCadence : public ::testing::TestWithParam<CadenceCase> {};

TEST_P(ProgressCadence, FollowsTheSizeOfTheSystem) {
    StopOn user("");
    WireSystem system(kUniform);
    system.model.options.iDiscretization = 0;
    std::vector<std::pair<Point3D, Point3D>> pieces;
    for (int i = 0; i < GetParam().segments; ++i)
        pieces.push_back({Point3D(3.0 * i, 0, -0.5), Point3D(3.0 * i + 2.0, 0, -0.5)});
    system.Add("pieces", "G", pieces);
    system.solver.SetShowProgress(0);
    ASSERT_EQ(system.solver.GroundSegmentation(1), 1);
    system.solver.FreeAnalysisData();
    ASSERT_EQ(system.solver.AllocateModelAArrays(), 1);
    system.solver.SetShowProgress(1);
    ASSERT_EQ(system.solver.ComputeFullVDFmatrix(0), 1);
    EXPECT_EQ(ProgressTexts(user.operator->(), "VDF Matrix Computation").size(), GetParam().texts);
}

// Rows 0 .. n-2 are reported, each threshold once it is reached: 19 texts in 5 % steps for 50
// segments, 99 in 1 % steps for 120.
INSTANTIATE_TEST_SUITE_P(Sizes, ProgressCadence,
                         ::testing::Values(CadenceCase{"FortyNineSilent", 49, 0},
                                           CadenceCase{"FiftyByFive", 50, 19},
                                           CadenceCase{"HundredTwentyByOne", 120, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stop while the rows are being filled, or while the matrix is factored, ends the step with 0
// and no message; the solver can be used again afterwards.
TEST(VdfMatrix, StopsMidFillAndMidFactorReturnCleanly) {
    WireSystem system(kUniform);
    system.model.options.iDiscretization = 0;
    std::vector<std::pair<Point3D, Point3D>> pieces;
    for (int i = 0; i < 420; ++i)
        pieces.push_back({Point3D(1.5 * i, 0, -0.5), Point3D(1.5 * i + 1.0, 0, -0.5)});
    system.Add("pieces", "G", pieces);
    system.solver.SetShowProgress(0);
    ASSERT_EQ(system.solver.GroundSegmentation(1), 1);
    system.solver.FreeAnalysisData();
    ASSERT_EQ(system.solver.AllocateModelAArrays(), 1);
    system.solver.SetShowProgress(1);
    {
        StopOn user("VDF Matrix Computation 30%");
        EXPECT_EQ(system.solver.ComputeFullVDFmatrix(0), 0);
        EXPECT_TRUE(user->messages.empty());
        EXPECT_LT(ProgressTexts(user.operator->(), "VDF Matrix Computation").size(), 40u)
            << "the remaining rows were skipped";
    }
    {
        StopOn user("Factoring Ground Matrix 20%");
        ASSERT_EQ(system.solver.ComputeFullVDFmatrix(0), 1);
        EXPECT_EQ(system.solver.GroundLUfactorization(), 0);
        EXPECT_TRUE(user->messages.empty());
    }
    {
        StopOn user("");
        ASSERT_EQ(system.solver.ComputeFullVDFmatrix(0), 1);
        EXPECT_EQ(system.solver.GroundLUfactorization(), 1);
        EXPECT_GT(system.solver.TiedSystemResistance(), 0.0);
    }
}

// Regression: with all groups tied, the rods of the measurement set-up were held at the system's
// voltage too, as if they were part of it (2.679 against 2.699 ohm for a test-kit case). They float
// now: the system's resistance is that of the system alone but for the probes' slight coupling,
// and each probe rises to a fraction of the system's voltage.
TEST(VdfMatrix, TiedSystemLeavesTheSetUpProbesFloating) {
    const auto resistance = [](bool probes, const char* probeGroup) {
        WireSystem system(kUniform);
        system.Add("grid", "MAIN-GND", Grid(0, 0, 6, 3, 0.5));
        if (probes) {
            system.Add("return", probeGroup[0] ? probeGroup : "CURR-RET", Rod(40, 0, 0, 0.6));
            system.Add("probe", probeGroup[0] ? probeGroup : "PROBE-1Y", Rod(15, 0, 0, 0.6));
        }
        const double r = system.TiedResistance();
        std::map<std::string, double> volts;
        if (probes) {
            const std::vector<double> v = system.solver.SolveTiedSystem().groupVoltage;
            for (std::size_t g = 0; g < v.size(); ++g)
                volts[system.solver.GetGroupName(static_cast<int>(g))] = v[g];
        }
        return std::pair(r, volts);
    };
    const double alone = resistance(false, "").first;
    const auto [floating, volts] = resistance(true, "");
    const double rodsTied = resistance(true, "RODS").first;
    ASSERT_GT(alone, 0.0);
    EXPECT_NEAR(floating, alone, 2e-3 * alone) << "floating probes barely change the system";
    EXPECT_LT(rodsTied, alone * 0.97) << "the same rods as part of the system lower it";
    ASSERT_EQ(volts.size(), 3u);
    EXPECT_EQ(volts.at("MAIN-GND"), 1.0);
    for (const char* probe : {"CURR-RET", "PROBE-1Y"}) {
        EXPECT_GT(volts.at(probe), 0.0) << probe;
        EXPECT_LT(volts.at(probe), 0.5) << probe;
    }
    EXPECT_GT(volts.at("PROBE-1Y"), volts.at("CURR-RET")) << "the nearer probe rises higher";
}

// ---- Resistances against the thin-wire reference ----

struct ResistanceCase {
    const char* name;
    double rho2, rho3;  // below a top layer of 100 ohm-m, 3 m thick; rho3 of a 3 m middle layer's base
    bool grid;
};

void PrintTo(const ResistanceCase& c, std::ostream* os) {
    *os << c.name;
}

class ThinWireReference : public ::testing::TestWithParam<ResistanceCase> {};

// The rod and the grid with rods in uniform, two-layer and three-layer soil (the solver's image series
// and complex images), against the thin-wire elements of their image series, within 0.2 % alike.
TEST_P(ThinWireReference, SystemResistanceAgreesWithinAFifthOfAPercent) {
    const ResistanceCase& c = GetParam();
    const bool three = c.rho3 != c.rho2;
    std::vector<SoilLayer> layers{{3.0, 100.0, 10.0}, {0.0, c.rho2, 10.0}};
    if (three)
        layers = {{3.0, 100.0, 10.0}, {3.0, c.rho2, 10.0}, {0.0, c.rho3, 10.0}};
    WireSystem system(layers);
    system.model.options.dDiscrMinLength = 0.2;
    system.model.options.nMinSegments = 80;
    const double element = c.grid ? 0.4 : 0.1;
    ThinWireBem reference = three ? ThinWireBem::ThreeLayers(100.0, c.rho2, c.rho3, 3.0, 1, element)
                                  : ThinWireBem(100.0, c.rho2, 3.0, element);
    if (c.grid) {
        system.Add("grid", "G", Grid(0, 0, 6, 2, 0.5), 0.01);
        for (const auto& [a, b] : Grid(0, 0, 6, 2, 0.5))
            reference.AddWire(a, b, 0.005);
        for (auto [x, y] : {std::pair{0.0, 0.0}, {6.0, 6.0}}) {
            system.Add("rod", "G", Rod(x, y, 0.5, 2.0), 0.016);
            reference.AddWire(Point3D(x, y, -0.5), Point3D(x, y, -2.5), 0.008);
        }
    } else {
        system.Add("rod", "G", Rod(0, 0, 0.2, 2.5), 0.016);
        reference.AddWire(Point3D(0, 0, -0.2), Point3D(0, 0, -2.7), 0.008);
    }
    const double solved = system.TiedResistance();
    const double expected = reference.Resistance();
    EXPECT_NEAR(solved, expected, 0.002 * expected)
        << SolverState(system.solver).nGndNodes << " segments against " << reference.ElementCount()
        << " elements";
}

INSTANTIATE_TEST_SUITE_P(Systems, ThinWireReference,
                         ::testing::Values(ResistanceCase{"RodUniform", 100.0, 100.0, false},
                                           ResistanceCase{"RodTwoLayer", 400.0, 400.0, false},
                                           ResistanceCase{"RodThreeLayer", 30.0, 1000.0, false},
                                           ResistanceCase{"GridUniform", 100.0, 100.0, true},
                                           ResistanceCase{"GridTwoLayer", 30.0, 30.0, true},
                                           ResistanceCase{"GridThreeLayer", 1000.0, 300.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reference's three-layer images against the tests' Hankel integration: the surface potential
// ρ1/2π·(1/r + 2·Σ q_n / √(r² + (2n·h)²)), and a middle layer like the top one gives the two-layer
// weights.
TEST(ThinWireReference, ThreeLayerImagesGiveTheLayeredPotential) {
    for (const auto& [rho2, rho3] : {std::pair{30.0, 1000.0}, std::pair{1000.0, 10.0}}) {
        const ThinWireBem bem = ThinWireBem::ThreeLayers(100.0, rho2, rho3, 3.0, 1, 0.1);
        const std::vector<SoilLayer> layers{{3.0, 100.0}, {3.0, rho2}, {0.0, rho3}};
        for (double r : {0.5, 5.0, 50.0, 500.0}) {
            double sum = 1.0 / r;
            for (std::size_t n = 0; n < bem.ImageWeights().size(); ++n)
                sum += 2.0 * bem.ImageWeights()[n] / std::hypot(r, 6.0 * static_cast<double>(n + 1));
            const double expected = solvertest::ReferenceSurfacePotential(layers, r);
            EXPECT_NEAR(100.0 / (2.0 * std::numbers::pi) * sum, expected, 1e-6 * expected)
                << rho2 << "/" << rho3 << " at r = " << r;
        }
    }
    const ThinWireBem same = ThinWireBem::ThreeLayers(100.0, 400.0, 400.0, 3.0, 1, 0.1);
    const ThinWireBem two(100.0, 400.0, 3.0, 0.1);
    ASSERT_EQ(same.ImageWeights().size(), two.ImageWeights().size());
    for (std::size_t n = 0; n < two.ImageWeights().size(); ++n)
        EXPECT_NEAR(same.ImageWeights()[n], two.ImageWeights()[n], 1e-12);
}

TEST(ThinWireReference, RodAtTheSurfaceMatchesDwightsFormula) {
    // The reference itself against the closed form of a driven rod, rho/(2 pi L)(ln(4L/a) - 1).
    ThinWireBem reference(100.0, 100.0, 0.0, 0.05);
    reference.AddWire(Point3D(0, 0, 0), Point3D(0, 0, -3.0), 0.008);
    const double dwight = 100.0 / (2.0 * std::numbers::pi * 3.0) * (std::log(4.0 * 3.0 / 0.008) - 1.0);
    EXPECT_NEAR(reference.Resistance(), dwight, 0.01 * dwight);
}

}  // namespace
