// The hand-over of a measured soil set-up to the soil interpretation: one record per voltage probe
// with its position about the reference probe and the real part of its reduced transfer impedance.

#include "analysis/gsimsoildata.h"

#include <memory>

#include "soil/csoil.h"
#include "solver/ccondseg.h"
#include "tests/analysis/analysisfixture.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

class GsimSoilData : public AnalysisFixture {
protected:
    void SetUp() override {
        AnalysisFixture::SetUp();
        anal.pSoil = &soil;
        daq.sCaseName = "SITE1";
        daq.TITLE = "North field";
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            for (int i = 0; i < anal.nFreqSamples; ++i)
                daq.vTransferReduced[j][i] = Complex(10.0 * (j + 1) + i, -1.0);
    }
    void TearDown() override {
        anal.pSoil = nullptr;
        AnalysisFixture::TearDown();
    }

    /// The segmentation of a set-up: one 0.5 m rod per group along the x axis at `x` (metres),
    /// groups MAIN-GND, CURR-RET, PROBE-1Y .. PROBE-3B, REFERENCE in this order.
    void SegmentSetUp(const std::vector<double>& x) {
        slvr.ConductorSegments().Clear();
        for (std::size_t g = 0; g < x.size(); ++g) {
            auto segment = std::make_unique<CCondSeg>(&data, &slvr);
            segment->ptEnd1.Set(x[g], 0.0, 0.0);
            segment->ptEnd2.Set(x[g], 0.0, -0.5);
            segment->dDiameter = 0.01;
            segment->iGroup = static_cast<int>(g);
            segment->UpdateGeometry(0);
            slvr.ConductorSegments().Append(std::move(segment));
        }
        SolverState(slvr).nGndGroups = 9;
        SolverState(slvr).nSegments = slvr.ConductorSegments().Count();
    }

    CSoil soil{nullptr, nullptr, &data};
};

TEST_F(GsimSoilData, OneRecordPerProbeAboutTheReferenceProbe) {
    SegmentSetUp({-30, 30, 2, 4, 6, -2, -4, -6, 1});
    ASSERT_EQ(StoreGsimSoilData(anal, 0), 1) << ::testing::PrintToString(Messages());
    ASSERT_EQ(soil.vSoilMeas.size(), 6u);
    EXPECT_EQ(soil.sSoilCaseNames, "SITE1");
    EXPECT_EQ(soil.sSoilSite, "North field");
    const CSoilMeasurement& third = soil.vSoilMeas[2];
    EXPECT_EQ(third.iProbeNumber, 3);
    EXPECT_DOUBLE_EQ(third.dPx, 5.0);
    EXPECT_DOUBLE_EQ(third.dAx, -31.0);
    EXPECT_DOUBLE_EQ(third.dBx, 29.0);
    EXPECT_DOUBLE_EQ(third.dLength, 0.5);
    EXPECT_EQ(third.dFrequencyStep, anal.dFreqStep);
    ASSERT_EQ(third.vSpectrum.size(), static_cast<std::size_t>(anal.nFreqSamples));
    EXPECT_EQ(third.vSpectrum[4], 34.0) << "the real part of probe 3Y's reduced transfer impedance";

    // A second case adds its records to the first's.
    ASSERT_EQ(StoreGsimSoilData(anal, 1), 1);
    EXPECT_EQ(soil.vSoilMeas.size(), 12u);
}

TEST_F(GsimSoilData, FailuresShowTheirMessage) {
    SegmentSetUp({-30, 30, 2, 4, 6, -2, -4, -6, 1});
    slvr.ConductorSegments()[7].iGroup = 4;  // PROBE-3B loses its rod
    EXPECT_EQ(StoreGsimSoilData(anal, 0), 0);
    EXPECT_EQ(soil.vSoilMeas.size(), 5u) << "the records before the missing probe stay";
    anal.SetMeasurementModelSteps({});
    EXPECT_EQ(StoreGsimSoilData(anal, 0), 0);
    anal.pSoil = nullptr;
    EXPECT_EQ(StoreGsimSoilData(anal, 0), 0);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Missing Voltage Probe 6 in soil resistivity analysis",
                                        "The solver step GroundSegmentation is not available",
                                        "No soil interpretation for this case in GSIM_StoreSoilData()"}));
}

}  // namespace
