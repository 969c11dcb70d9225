// The road of one soil interpretation: data preparation and checks on the calling thread, then the
// fit on the worker thread, and the limit checks and induced-voltage correction that every method's
// set-up runs.

#include <chrono>
#include <cmath>
#include <string>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "instrument/linkhooks.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "soil/csoil.h"
#include "soil/soilstatustext.h"

namespace {

/// Feet per metre, for the lead separation in messages and the induced-voltage formula.
/// Volts induced per ampere, hertz and foot of the current leads along the voltage leads.
constexpr double kInducedOhmsPerHertzFoot = 3.012e-7;
/// Permeability of free space, henries per metre.
constexpr double kMu0 = 1.2566370614359173e-6;
/// Carson's earth-return depth is this times sqrt(resistivity / frequency), metres.
constexpr double kEarthReturnDepthFactor = 658.37;
/// Lead separations at or below this (metres) are refused by the lead-coupling correction.
constexpr double kMinLeadSeparation = 0.001;
/// Passes of the lead-coupling correction.
constexpr int kLeadCouplingPasses = 10;

// Sound effects of a run.
constexpr int kSoundFailed = 0;
// Each value is passed to NotifySoundEffect. A full run sends kSoundOptimised after the fit and
// kSoundCompleted after the confidence table, while FailureEnding sends one of the other two.
constexpr int kSoundCompleted = 1;
constexpr int kSoundInterrupted = 2;
constexpr int kSoundOptimised = 5;

const char* const kCheckLimitFactors =
    "\r\n\r\nPlease Check State Limit Factors\r\n(Click on Controls Button)";

/// The permissible values, widened by 0.1 % in the tests below; the messages show the unwidened
/// ones.
constexpr double kMinRho = 0.01, kMinRhoWide = 0.00999;
// Lower bounds are multiplied by 0.999 and upper bounds divided by it: 0.01 becomes 0.00999 and
// 1000000 becomes 1001001.001. A limit that unit conversion or rounding has pushed slightly past
// the bound still passes.
constexpr double kMaxRho = 1000000.0, kMaxRhoWide = 1001001.001001001;
constexpr double kMaxRhoRatio = 1000.0, kMaxRhoRatioWide = 1001.001001001001;
constexpr double kMinHeight = 0.1, kMinHeightWide = 0.0999;
constexpr double kMaxHeight = 1000.0, kMaxHeightWide = 1001.001001001001;
constexpr double kMaxHeightRatio = 1000.0, kMaxHeightRatioWide = 1001.001001001001;

}  // namespace

// Takes the length in metres and converts it to feet, because the constant is per foot. At 60 Hz
// over 10 m the result is 60 x 3.012e-7 x 32.81, about 0.00059 ohm.
double InducedVoltageOhms(double frequency, double length) {
    return frequency * kInducedOhmsPerHertzFoot * length * kFeetPerMetre;
}

// Lengths are in metres and resistivity in ohm-metres. At 60 Hz and 100 ohm-m the earth-return
// depth is 658.37 x sqrt(100 / 60), about 850 m; leads 10 m long and 1 m apart then give about
// 0.0051 ohm. The separation and the resistivity must be positive for the logarithm to have a
// usable value, which CorrectInducedVoltage ensures for the separation by refusing small ones
// first.
double InducedLeadReactance(double frequency, double leadLength, double separation, double resistivity) {
    return frequency * kMu0 * leadLength *
           std::log(kEarthReturnDepthFactor * std::sqrt(resistivity / frequency) / separation);
}

// Shows a message unless bQuiet is set. Messages that call KyrMessageBox directly, such as those
// for state limits or too few measurements, appear even in a quiet run.
void CSoil::Report(const std::string& text) const {
    if (!bQuiet)
        KyrMessageBox(text);
}

int CSoil::RunInterpretation() {
    // Preparation comes first because the checks read what it sets: the measurement count and the
    // mean probe length and diameter. A failure in either means no thread is started.
    if (!ProcessDependentData(0) || !SoilDataChecks())
        return 0;
    // The 1 returned after this says that preparation and checks passed, not that the fit
    // succeeded. The outcome of the fit shows later in iInterpretationState, the status text and
    // the report.
    StartInterpretationThread();
    return 1;
}

// Refuses while a run is busy, because it replaces measurement data that the worker reads. The
// argument is not used.
int CSoil::ProcessDependentData(int) {
    if (iSoilBusy.load() != 0)
        return 0;
    LoadSoilMeasurements();
    nSoilMeas = static_cast<int>(vSoilMeas.size());
    // Only methods 4 and 5 have values to derive per measurement. The first measurement that fails
    // ends the preparation, before the probe averages below are touched.
    for (CSoilMeasurement& m : vSoilMeas) {
        int ok = 1;
        if (iSoilDataCode == 4)
            ok = m.Schlumberger_ProcessDependentData();
        else if (iSoilDataCode == 5)
            ok = m.GSIM_ProcessDependentData();
        if (!ok)
            return 0;
    }
    double length = 0.0, diameter = 0.0;
    for (const CSoilMeasurement& m : vSoilMeas) {
        length += m.dLength;
        diameter += m.dDiameter;
    }
    // The case's probe length and diameter become the plain means over the measurements, so
    // lengths of 0.3 and 0.5 m give 0.4 m. With no measurements the old values stay, which also
    // avoids a division by zero.
    if (nSoilMeas > 0) {
        dProbeLength = length / nSoilMeas;
        dProbeDiameter = diameter / nSoilMeas;
    }
    return 1;
}

// Dispatches on the method code: 1 Wenner, 2 driven rod, 4 Schlumberger, 5 GSIM. The argument 1
// asks a method to test each measurement as well as the values common to the case. Any other code
// is reported and fails.
int CSoil::SoilDataChecks() {
    switch (iSoilDataCode) {
        case 1:
            return Wenner_SoilDataChecks(1);
        case 2:
            return DrivenRod_SoilDataChecks(1);
        case 4:
            return Schlumberger_SoilDataChecks(1);
        case 5:
            return GSIM_SoilDataChecks();
        default:
            KyrMessageBox("Invalid iSoilDataCode in CSoil::SoilDataChecks()");
            return 0;
    }
}

void CSoil::StartInterpretationThread() {
    // The busy flag is raised here, before the worker exists, so that a second request made before
    // the worker has started is refused too.
    int idle = 0;
    // The compare and exchange tests for 0 and sets 1 in one atomic step, so of two simultaneous
    // requests only one can go on to create a worker.
    if (!iSoilBusy.compare_exchange_strong(idle, 1)) {
        KyrMessageBox("Computations In Progress...");
        return;
    }
    // An earlier worker that has cleared the busy flag may still be joinable. It has finished its
    // work by then, so this join is short.
    if (thWorker.joinable())
        thWorker.join();
    // The thread holds a plain pointer to this object, so the object must not be destroyed before
    // the worker has been joined.
    thWorker = std::jthread([this] { SoilInterpretationThreadProc(this); });
}

void CSoil::StopAndJoinInterpretation() {
    // The worker may wait for the user-interface thread (a message box), so the wait keeps that
    // thread's events moving. The stop request is repeated because the worker clears it as it
    // starts.
    while (iSoilBusy.load() != 0) {
        iSoilStop = 1;
        platform::GetUiThread().WaitFor([this] { return iSoilBusy.load() == 0; },
                                        std::chrono::milliseconds(50));
    }
    // The worker clears the busy flag just before it returns, so the join is still needed to be
    // sure that the thread has really ended.
    if (thWorker.joinable())
        thWorker.join();
}

// Unlike StopAndJoinInterpretation, this raises no stop request and lets the run reach its own
// end. It too waits in short slices on the user-interface thread's queue, so that calls the worker
// makes to that thread can be served.
void CSoil::WaitForInterpretation() {
    while (iSoilBusy.load() != 0)
        platform::GetUiThread().WaitFor([this] { return iSoilBusy.load() == 0; },
                                        std::chrono::milliseconds(100));
    if (thWorker.joinable())
        thWorker.join();
}

// Body of the worker. The stop and finish flags are cleared before the run and again after it, so
// that a request meant for one run does not end the next.
int SoilInterpretationThreadProc(CSoil* soil) {
    soil->iSoilBusy = 1;
    soil->iSoilStop = 0;
    soil->iSoilFinish = 0;
    soil->SoilDataInterpretation();
    soil->iSoilStop = 0;
    soil->iSoilFinish = 0;
    // The busy flag is cleared last: once it reads 0, waiting callers go on to join and a new run
    // may start, so the other flags must already be settled.
    soil->iSoilBusy = 0;
    return 0;
}

// Tells an interrupted run from a failed one by the stop flag, so it must be called before the
// thread procedure clears that flag. It returns 0 so that callers can end with its result.
int CSoil::FailureEnding() {
    if (iSoilStop.load() != 0) {
        NotifySoundEffect(kSoundInterrupted);
        SetSoilStatusText("Computations Interrupted...");
    } else {
        NotifySoundEffect(kSoundFailed);
        SetSoilStatusText("Computations Failed...");
    }
    return 0;
}

int CSoil::SetupMethod() {
    switch (iSoilDataCode) {
        case 1:
            return Wenner_SetupInterpretation();
        case 2:
            return DrivenRod_SetupInterpretation();
        case 4:
            return Schlumberger_SetupInterpretation();
        case 5:
            return GSIM_SetupInterpretation();
        default:
            KyrMessageBox("Invalid iSoilDataCode in SoilDataInterpretation()");
            return 0;
    }
}

int CSoil::RunOptimiser() {
    switch (iOptimizationMethod) {
        case 0:
            return PatternSearch();
        case 1:
            return SteepestDescent();
        case 2:
            return PowellMinimization();
        default:
            Report("Invalid iOptimizationMethod in CSoil::SoilDataInterpretation()");
            return 0;
    }
}

// Runs on the worker thread: set-up, limit checks, optimiser, refinement, confidence table, then
// hand-over of the layers. iInterpretationState is 1 from the start and becomes 2 only when every
// step has succeeded, so a failed or interrupted run leaves it at 1.
int CSoil::SoilDataInterpretation() {
    iInterpretationState = 1;
    iModelComputed = 0;
    iFitConverged = 0;
    nModelEvaluations = 0;
    // The hook reads a form, so it is run on the user-interface thread. It comes before the set-up
    // so that the set-up works with the settings just read.
    if (hooks.ReadAlgControlForm)
        platform::GetUiThread().Run([this] { hooks.ReadAlgControlForm(*this); });

    if (!SetupMethod())
        return FailureEnding();
    // The fit needs at least three valid measurements; two are refused.
    if (nSoilValidMeas <= 2) {
        KyrMessageBox("Insufficient number of Soil resistivity measurements");
        return FailureEnding();
    }
    if (!CheckStateLimits())
        return 0;

    // A three-layer fit also starts from the two-layer fit of the same data, so that it never ends
    // worse than that fit: a three-layer soil holds every two-layer one.
    std::vector<std::array<double, kMaxSoilState>> twoLayerStarts;
    if (nSoilLayers == 3 && !TwoLayerStartingStates(twoLayerStarts))
        return FailureEnding();
    // The steps run from left to right and the first failure skips the rest. For other than three
    // layers twoLayerStarts is empty, so the last step gets no extra starting states.
    if (!RunOptimiser() || !ConvergeFit() || !ConvergeFromStates(twoLayerStarts))
        return FailureEnding();
    NotifySoundEffect(kSoundOptimised);
    if (!ComputeConfidenceTable())
        return FailureEnding();

    SetSoilStatusText("Computations Completed");
    NotifySoundEffect(kSoundCompleted);
    // Turns the fitted state vector back into layers, which the commit below copies.
    StateToLayers(vSoilLayers);
    // Only a completed run changes the case's soil, and only here: on the user-interface thread,
    // as one undo step that drops the solution. The fitted soil is a result the measurements give
    // again, not a change of the user's.
    if (pM139Data != nullptr) {
        const std::vector<SoilLayer> fitted = vSoilLayers;
        // The lambda refers to the local copy, so Run has to finish the call before this block
        // ends. A posted call would find the copy gone.
        platform::GetUiThread().Run(
            [this, &fitted] { CommitFoundSoilLayers(*pM139Data, fitted, "Soil Interpretation", false); });
    }
    iInterpretationState = 2;
    if (hooks.ShowInterpretationReport) {
        // The posted call may run after this object has been destroyed. The weak pointer is tested
        // before any member is touched, and the hook is tested again because it may have been
        // cleared in the meantime.
        std::weak_ptr<int> alive = pAlive;
        platform::GetUiThread().Post([this, alive] {
            if (!alive.expired() && hooks.ShowInterpretationReport)
                hooks.ShowInterpretationReport(*this);
        });
    }
    return 1;
}

int CSoil::CheckStateLimits() {
    const std::string fault = StateLimitFault();
    if (fault.empty())
        return 1;
    KyrMessageBox(fault + kCheckLimitFactors);
    return 0;
}

// Returns the text of the first fault found, or an empty string. The state vector holds the
// nSoilLayers resistivities first and the layer heights after them, so three layers use entries 0
// to 2 for resistivity and 3 and 4 for height.
std::string CSoil::StateLimitFault() const {
    using common::CFormat;
    for (int i = 0; i < nSoilLayers; ++i) {
        const double lower = dSoilStateMin[i], upper = dSoilStateMax[i];
        if (lower < kMinRhoWide)
            return CFormat("Soil Resistivity Lower Limit (%.3f) below permissible value (%.3f)", lower,
                           kMinRho);
        if (lower > kMaxRhoWide)
            return CFormat("Soil Resistivity Lower Limit (%.1f) above permissible value (%.1f)", lower,
                           kMaxRho);
        if (upper < kMinRhoWide)
            return CFormat("Soil Resistivity Upper Limit (%.3f) below permissible value (%.3f)", upper,
                           kMinRho);
        if (upper > kMaxRhoWide)
            return CFormat("Soil Resistivity Upper Limit (%.1f) above permissible value (%.1f)", upper,
                           kMaxRho);
        // The lower limit has already passed its minimum, so this does not divide by zero. Limits
        // of 1 and 1000 pass, while 1 and 1002 exceed the widened ratio.
        if (upper / lower > kMaxRhoRatioWide)
            return CFormat("Soil Resistivity Upper / Lower Limt exceeds max. permissible ratio (%.1f)",
                           kMaxRhoRatio);
        // Equal limits are refused too. Written as a negation, the test also catches a limit that
        // is not a number, which passes all the comparisons above it.
        if (!(lower < upper))
            return CFormat("Soil Resistivity Upper Limit (%.3f) must be Higher than Lower Limit (%.3f)",
                           upper, lower);
    }
    for (int i = nSoilLayers; i < nSoilState; ++i) {
        const double lower = dSoilStateMin[i], upper = dSoilStateMax[i];
        if (lower < kMinHeightWide)
            return CFormat("Soil Layer Height Lower Limit (%.3f) below permissible value (%.3f)", lower,
                           kMinHeight);
        if (lower > kMaxHeightWide)
            return CFormat("Soil Layer Height Lower Limit (%.1f) above permissible value (%.1f)", lower,
                           kMaxHeight);
        if (upper < kMinHeightWide)
            return CFormat("Soil Layer Height Upper Limit (%.3f) below permissible value (%.3f)", upper,
                           kMinHeight);
        if (upper > kMaxHeightWide)
            return CFormat("Soil Layer Height Upper Limit (%.1f) above permissible value (%.1f)", upper,
                           kMaxHeight);
        // Limits that are each permissible can still be too far apart: 0.5 and 600 m both lie in
        // range, but their ratio is 1200.
        if (upper / lower > kMaxHeightRatioWide)
            return CFormat("Soil Layer Height Upper / Lower Limt exceeds max. permissible ratio (%.1f)",
                           kMaxHeightRatio);
        if (!(lower < upper))
            return CFormat("Soil Layer Height Upper Limit (%.3f) must be Higher than Lower Limit (%.3f)",
                           upper, lower);
    }
    return {};
}

// Starts from dRawOhms on every call and writes the corrected resistance, apparent resistivity and
// logarithm, so repeated runs do not add one correction to another. Mode 1 subtracts the induced
// term; mode 2 also allows for the coupling between the leads.
int CSoil::CorrectInducedVoltage() {
    std::vector<int> failed;
    const int n = static_cast<int>(vSoilMeas.size());
    if (iInducedVoltageCorrection == 2 && dLeadSeparation <= kMinLeadSeparation) {
        Report(common::CFormat("Invalid V/I Lead Separation (%.3f feet)", dLeadSeparation * kFeetPerMetre));
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
        // The raw value is the starting point, and it stays when no correction mode applies.
        m.dSoilMeasOhms = m.dRawOhms;
        if (iInducedVoltageCorrection == 1 && m.iExcluded == 0) {
            const double r = m.dRawOhms - InducedVoltageOhms(dAnalysisFrequency, m.dSpacing);
            // A resistance of zero or less has no logarithm for the fit, so the measurement is
            // noted as failed. Numbers are stored from 1, as the message shows them.
            if (r > 0.0)
                m.dSoilMeasOhms = r;
            else
                failed.push_back(i + 1);
        } else if (iInducedVoltageCorrection == 2) {
            const double induced = InducedVoltageOhms(dAnalysisFrequency, m.dSpacing);
            const double factor = GeometricFactor(i, 1);
            double r = m.dRawOhms;
            // The reactance depends on the soil resistivity, which depends on the resistance being
            // sought. Each pass therefore computes the reactance from the last resistance and then
            // a new resistance from that reactance.
            for (int pass = 0; pass < kLeadCouplingPasses; ++pass) {
                const double x =
                    InducedLeadReactance(dAnalysisFrequency, m.dSpacing, dLeadSeparation, factor * r);
                // The raw reading is taken as the magnitude of a resistive part and a reactance at
                // right angles. A raw value of 5 with a reactance of 3 leaves sqrt(25 - 9) = 4,
                // from which the induced term is then subtracted.
                const double t = m.dRawOhms * m.dRawOhms - x * x;
                if (!(t > 0.0))
                    break;
                r = std::sqrt(t) - induced;
                // A resistance of zero or less would put an invalid resistivity into the next
                // pass's logarithm. The loop stops here and the test after it records the failure.
                if (!(r > 0.0))
                    break;
            }
            if (r > 0.0)
                m.dSoilMeasOhms = r;
            else
                failed.push_back(i + 1);
        }
    }
    // All failures are collected first so that one message names them all. The return comes before
    // the resistivities and logarithms are updated.
    if (!failed.empty()) {
        std::string list;
        for (int number : failed)
            list += common::CFormat("  %d", number);
        if (failed.size() == 1)
            Report("Induced Voltage Correction Failed in Measurement #" + list);
        else
            Report(common::CFormat("Induced Voltage Correction Failed in %d Measurements",
                                   static_cast<int>(failed.size())) +
                   "\r\n\r\nBad Measurements: " + list);
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
        m.dSoilMeasRho = GeometricFactor(i, 0) * m.dSoilMeasOhms;
        // The logarithm is relative to dSoilNormalization and is held at 0 below it, so it never
        // goes negative. With a normalization of 0.1, 100 ohms gives ln(1000), about 6.91, and
        // 0.05 ohms gives 0.
        m.dSoilMeasLog =
            m.dSoilMeasOhms < dSoilNormalization ? 0.0 : std::log(m.dSoilMeasOhms / dSoilNormalization);
    }
    if (hooks.RefreshCorrectedDataForm) {
        std::weak_ptr<int> alive = pAlive;
        // Posted rather than run, so the calculation does not wait for the form to be redrawn.
        platform::GetUiThread().Post([this, alive] {
            if (!alive.expired() && hooks.RefreshCorrectedDataForm)
                hooks.RefreshCorrectedDataForm(*this);
        });
    }
    return 1;
}
