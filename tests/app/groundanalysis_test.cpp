// The ground-resistance analysis of a case through the solver's measurement model as the document
// installs it: a driven rod in uniform soil, its current return and six probes (real single rods
// and the meter position marker), with transfer impedances written from the closed forms of rods
// in uniform soil. The analysis must find the rod's own resistance.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "app/kyrdoc.h"
#include "common/appdefaults.h"
#include "common/folders.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge13.h"
#include "ground/m139data.h"
#include "instrument/kyrdaq.h"
#include "library/clbe.h"
#include "solver/m139slvr.h"
#include "tests/common/testsupport.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using Complex = std::complex<double>;

constexpr double kRho = 100.0;                    // ohm-metres
constexpr double kRodLength = 3.0;                // metres
constexpr double kRodRadius = 0.75 / 2 * 0.0254;  // the default rod, COP_CLAD 3/4
constexpr double kProbeLength = 0.6;
const Point3D kReturn(300.0, 0.0, 0.0);

/// Mean potential per ampere along a rod of length `length` at plan distance r from a rod of
/// length `source` that takes the current, both from the surface (a uniform line source with its
/// image); for r much larger than both lengths it tends to rho / (2 pi r).
double MutualResistance(double source, double length, double r) {
    // The mean over the observing rod of rho/(4 pi L) [asinh((L - z)/r) + asinh((L + z)/r)] is
    // taken by Simpson's rule: the integrand is smooth at these distances.
    const int steps = 200;
    double sum = 0.0;
    for (int k = 0; k <= steps; ++k) {
        const double z = length * k / steps;
        const double v = std::asinh((source - z) / r) + std::asinh((source + z) / r);
        sum += v * (k == 0 || k == steps ? 1 : (k % 2 ? 4 : 2));
    }
    return kRho / (4 * std::numbers::pi * source) * sum / (3.0 * steps);
}

class GroundAnalysis : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppDefaults();
        iKyrFunction = 0;
        InstallAnalysisHooks({});
        data.AttachSolver(&slvr);
        SolverState(slvr).bCaseSolver = 1;
        slvr.SetShowProgress(0);
        SolverState(slvr).pDaq = &daq;
        SolverState(slvr).pAnal = &anal;
        anal.pKyrDaq = &daq;
        anal.pM139Slvr = &slvr;
        anal.pM139Data = &data;
        daq.pAnal = &anal;
        data.bElementsRead = 1;
        data.bSoilRead = 1;
        LoadElementDirectives(kElementDirectiveResource);
        RegisterElementClasses();
        savedLibrary = g_Lbe.sLibraryDir;
        g_Lbe.sLibraryDir = common::InstallRoot() + "APPS/LBE/";
        AddRod("MAIN-GND", Point3D(), kRodLength);
        AddRod("CURR-RET", kReturn, kProbeLength);
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            AddRod(g_ProbeNames[static_cast<std::size_t>(j + 2)], probes[j], kProbeLength);
        std::unique_ptr<Electrode> marker = CreateElementByCode("KYR_POS", &data);
        marker->vParameters = {-20 / 0.3048, -20 / 0.3048};
        marker->ParametersToGeometry();
        data.AppendElement(std::move(marker));
    }
    void TearDown() override {
        data.AttachSolver(nullptr);
        g_Lbe.sLibraryDir = savedLibrary;
    }

    /// A single rod of the group from the surface down `length` metres at the plan point.
    void AddRod(const std::string& group, const Point3D& at, double length) {
        std::unique_ptr<Electrode> rod = CreateElementByCode("SGR_ROD", &data);
        rod->sGroup = group;
        rod->vParameters = {at.x / 0.3048, at.y / 0.3048, 0, length / 0.3048, 1};
        rod->ParametersToGeometry();
        data.AppendElement(std::move(rod));
    }

    std::string savedLibrary;

    commontest::RecordedUser user;
    KyrDaq daq;
    M139Slvr slvr;
    M139Data data;
    KyrAnal anal;
    // Probes on both sides of the rod, away from the current return.
    const Point3D probes[KyrAnal::kProbes] = {{-60, 20, 0}, {-120, 30, 0}, {-200, -40, 0},
                                              {40, 150, 0}, {-30, -90, 0}, {20, -160, 0}};
};

TEST_F(GroundAnalysis, RodInUniformSoilGivesItsOwnResistance) {
    // Dwight's resistance of the driven rod; the transfer impedance of probe j is the rod's voltage
    // less the probe's per ampere, each from the rod's and the return's potentials.
    const double self =
        kRho / (2 * std::numbers::pi * kRodLength) * (std::log(4 * kRodLength / kRodRadius) - 1);
    const auto plan = [](const Point3D& a, const Point3D& b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const double rodVoltage = self - MutualResistance(kProbeLength, kRodLength, plan(kReturn, Point3D()));
    std::vector<double> transfer(KyrAnal::kProbes);
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        transfer[j] = rodVoltage - (MutualResistance(kRodLength, kProbeLength, plan(probes[j], Point3D())) -
                                    MutualResistance(kProbeLength, kProbeLength, plan(probes[j], kReturn)));

    anal.SetReducedSpectrum(32, 10.0);
    daq.PROBE_USED_FLAG.fill(1);
    daq.COHERENCE_THRESHOLD = 0.9;
    daq.dDeltaF = 1.0;
    for (int j = 0; j < KyrAnal::kProbes; ++j) {
        daq.vTransferReduced[j].assign(anal.nFreqSamples, Complex(transfer[j]));
        daq.vCoherence[j].assign(anal.nFreqSamples * 10, 0.99);
    }
    ASSERT_EQ(anal.KyrInitAnalysis(), 1) << ::testing::PrintToString(user->Messages().size());
    EXPECT_NEAR(SolverState(slvr).GrGrpImpedance[0][0], self, 0.03 * self)
        << "the solver's own rod resistance";
    ASSERT_EQ(anal.KyrDataAnalysis(), 1);
    const int base = static_cast<int>(anal.dBaseFreq / anal.dFreqStep);
    for (int b : {1, base}) {
        const Complex z = anal.pGroundModelZ[static_cast<std::size_t>(b)];
        EXPECT_NEAR(z.real(), self, 0.01 * self) << "sample " << b << " model " << anal.iGrEstModel;
        EXPECT_NEAR(z.imag(), 0.0, 0.01 * self) << "sample " << b;
    }
}

// The default probes of a new case stood 10 ft apart up to 70 ft from the meter, so that with any
// grounding system at the meter the probe-arrangement check found eight faults ("Probe 3B only
// 0.94 meters from ground"): the defaults pass the guidelines of every function that has them
// around a mat of 30 m by 30 m, and around a single rod, at the meter.
TEST_F(GroundAnalysis, TheDefaultProbesPassTheirOwnGuidelinesAroundAGroundingSystemAtTheMeter) {
    daq.pM139Data = &data;
    const auto mat = [] {
        // Centre, mesh sides (feet), depth (feet), meshes along x and y, angle: 30 m by 30 m.
        return std::vector<double>{0, 0, 9.8425, 9.8425, 1.64, 10, 10, 0};
    };
    for (const bool grid : {true, false}) {
        daq.CreateProbeElectrodes();
        if (grid) {
            std::unique_ptr<Electrode> system = CreateElementByCode("RGR_MAT", &data);
            system->sGroup = "MAIN-GND";
            system->vParameters = mat();
            system->ParametersToGeometry();
            data.AppendElement(std::move(system));
        } else {
            AddRod("MAIN-GND", Point3D(), kRodLength);
        }
        for (const int function : {0, 2, 3, 4, 5, 10}) {
            SCOPED_TRACE(std::string(grid ? "mat" : "rod") + ", function " + std::to_string(function));
            iKyrFunction = function;
            SolverState(slvr).bSegmented = 0;
            user->Clear();
            EXPECT_EQ(slvr.CheckProbeArrangement(), 1);
            for (const auto& message : user->Messages())
                ADD_FAILURE() << message.text;
        }
    }
    iKyrFunction = 0;
}

}  // namespace
