#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/kyranal.h"
#include "analysis/measurementmodelsteps.h"
#include "common/appdefaults.h"
#include "instrument/kyrdaq.h"
#include "solver/m139slvr.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace analysistest {

/// Measures a case of `function` at `path` through `session` (connected to an emulated unit at
/// `unitPath`) and runs its analysis on `anal`. The solver steps of the set-ups are stand-ins: the
/// averaged analyses of these functions have nothing to compute with them.
inline void MeasureAndAnalyse(kyracquire::AcquireSession& session, const std::string& unitPath,
                              const std::string& path, int function, KyrAnal& anal,
                              const std::string& title = {}) {
    ASSERT_TRUE(session.Connect(unitPath, 0.1)) << session.Error();
    ASSERT_TRUE(session.NewCase(path, function));
    KyrDaq& daq = session.Daq();
    daq.NITER_MEAS = 3;
    daq.NITER_CAL = 1;
    daq.TITLE = title;
    if (function == 11) {
        // Line impedance defaults to an external current transformer, probe attenuators and
        // differential probes, which the emulated unit does not wire: measure plainly.
        daq.XFER_USING_CT = 0;
        daq.VOLTAGE_PROBE_ATTENUATORS = 0;
        daq.DIF_VPROBE_MODE = 0;
    }
    ASSERT_TRUE(session.Measure()) << daq.sRunErrorText;
    MeasurementModelSteps steps;
    steps.measurementModel = [](M139Slvr&, MeasurementModelResult&) { return 1; };
    steps.measurementModelSimple = [](M139Slvr&, MeasurementModelResult&) { return 1; };
    steps.groundSegmentation = [](M139Slvr&, MeasurementModelResult&, int) { return 1; };
    steps.computeProbeGeometry = [](M139Slvr&, MeasurementModelResult&) { return 1; };
    steps.groundSystemSize = [](const M139Slvr&) { return 10.0; };
    anal.SetMeasurementModelSteps(steps);
    kyracquire::AcquireCase& site = session.Case();
    anal.measurementModel = {};
    anal.measurementModel.hasProbeGeometry = true;
    anal.measurementModel.dGrdResFreOvRho = 0.01;
    anal.pKyrDaq = &daq;
    anal.pM139Slvr = &site.solver;
    anal.pM139Data = &site.ground;
    anal.SetReducedSpectrum(daq.nReducedBins, daq.dReducedDeltaF);
    iKyrFunction = function;
    ASSERT_EQ(anal.KyrInitAnalysis(), 1);
    ASSERT_EQ(anal.KyrDataAnalysis(), 1);
}

}  // namespace analysistest
