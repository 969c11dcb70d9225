#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "common/appdefaults.h"
#include "ground/m139data.h"
#include "instrument/kyrdaq.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"

// A case with an acquisition, a solver, its ground model and the analysis linked together, the
// analysis holding the measurement model of a square grid; message boxes are recorded.
class AnalysisFixture : public ::testing::Test {
protected:
    using Complex = std::complex<double>;
    static constexpr double kGridSize = 60.0;  // metres, box diagonal of the grid

    void SetUp() override {
        InitAppDefaults();
        iKyrFunction = 0;
        MeasurementModelSteps steps;
        steps.measurementModel = [](M139Slvr&, MeasurementModelResult&) { return 1; };
        steps.measurementModelSimple = [](M139Slvr&, MeasurementModelResult&) { return 1; };
        steps.groundSegmentation = [](M139Slvr&, MeasurementModelResult&, int) { return 1; };
        steps.computeProbeGeometry = [](M139Slvr&, MeasurementModelResult&) { return 1; };
        steps.groundSystemSize = [](const M139Slvr&) { return kGridSize; };
        anal.SetMeasurementModelSteps(steps);
        InstallAnalysisHooks({});
        model.hasProbeGeometry = true;
        model.dGrdResFreOvRho = 0.008;  // 0.8 ohm at 100 ohm-m
        model.dGrdCreDistance = 300.0;
        model.dInstCreDistance = 300.0;
        model.dCRetProbeFactor = 1.0;
        anal.rho_var = 100.0;
        // Grid impedance of the measurement model in the fixture's uniform 100 ohm-m soil.
        model.GrGrpImpedance = {{100.0 * model.dGrdResFreOvRho}};
        data.SetSoilLayers({SoilLayer{6.7, 100.0, 10.0}, SoilLayer{0.0, 100.0, 10.0}});
        // Probes on both sides at growing distances.
        const double distances[KyrAnal::kProbes] = {40, 80, 160, 50, 100, 200};
        for (int j = 0; j < KyrAnal::kProbes; ++j) {
            model.dAveGrdPrbDist[j] = distances[j];
            model.dAveCrePrbDist[j] = 300.0 - 0.5 * distances[j];
            model.dInstPrbDistance[j] = distances[j];
            model.dPrbCreCosine[j] = j < 3 ? 0.9 : -0.5;
            // Potentials per ampere and ohm-metre of point sources at the electrodes.
            model.pseudo_ge[j] = 1.0 / (2 * std::numbers::pi * distances[j]);
            model.pseudo_ce[j] = 1.0 / (2 * std::numbers::pi * model.dAveCrePrbDist[j]);
            model.pseudo_cg[j] = 1.0 / (2 * std::numbers::pi * model.dGrdCreDistance);
        }
        data.AttachSolver(&slvr);
        anal.pKyrDaq = &daq;
        anal.pM139Slvr = &slvr;
        anal.pM139Data = &data;
        daq.pAnal = &anal;
        daq.PROBE_USED_FLAG.fill(1);
        daq.COHERENCE_THRESHOLD = 0.9;
        daq.dDeltaF = 1.0;
        anal.SetReducedSpectrum(32, 10.0);
        for (int j = 0; j < KyrDaq::kChannels; ++j)
            daq.vTransferReduced[j].assign(anal.nFreqSamples, Complex(1.0, 0.0));
        for (int j = 0; j < KyrAnal::kProbes; ++j) {
            daq.vCoherence[j].assign(anal.nFreqSamples * 10, 0.99);
            anal.iProbeActive[j] = 1;
        }
        anal.UpdateActiveProbeList();
        anal.CopyCoherence();
    }

    void TearDown() override { iKyrFunction = 0; }

    /// Message texts recorded so far.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : recorder->Messages())
            texts.push_back(m.text);
        return texts;
    }

    /// The grid's frequency term G at f Hz: its resistance per ohm-metre with the inductive rise of a
    /// grid the size of the fixture's.
    Complex GridTerm(double f) const {
        const double length = std::pow(kGridSize / 1.1, 1.4);
        const double tau = length * 1.12e-4 * model.dGrdResFreOvRho / std::sqrt(std::numbers::pi);
        const double x = 0.5 * f * tau;
        return model.dGrdResFreOvRho * Complex(1 + x * x, x);
    }

    /// A ground impedance seen through the test set-up, written without the analysis: the grid's
    /// frequency term G, the lead couplings W of each probe, the ground impedance
    /// Zg = rho G H / (G + H) of a rational H(s), and each probe's transfer impedance
    /// Zm = Zg (1 - W2 / G) - rho (W1 - W3). Fills the acquisition's reduced data; returns Zg per sample.
    std::vector<Complex> SynthesiseData(double rho, const std::function<Complex(Complex s, double u)>& h) {
        const int n = anal.nFreqSamples;
        std::vector<Complex> zg(n);
        for (int b = 0; b < n; ++b) {
            const double f = b * anal.dFreqStep;
            const Complex g = GridTerm(f);
            const double u = b / std::sqrt(double(n));
            const Complex hb = h(Complex(0, u), u);
            zg[b] = rho * g * hb / (g + hb);
            const double beta = 4 * std::numbers::pi * f / 2.997925e8;
            for (int j = 0; j < KyrAnal::kProbes; ++j) {
                const Complex w1 = model.pseudo_cg[j] * std::polar(1.0, beta * model.dGrdCreDistance);
                const Complex w2 = model.pseudo_ge[j] * std::polar(1.0, beta * model.dAveGrdPrbDist[j]);
                const Complex w3 = model.pseudo_ce[j] * std::polar(1.0, beta * model.dAveCrePrbDist[j]);
                daq.vTransferReduced[j][b] = zg[b] * (1.0 - w2 / g) - rho * (w1 - w3);
            }
        }
        anal.CopyTransferData();
        return zg;
    }

    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> recorder;
    KyrDaq daq;
    M139Slvr slvr;
    M139Data data;
    KyrAnal anal;
    /// What the analysis reads of the measurement model.
    MeasurementModelResult& model = anal.measurementModel;
};
