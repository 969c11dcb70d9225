/*
 * Fills the table of steps with the solver's own operations. Each step that changes the solver
 * runs its operation and passes the return value through Handed, which copies out the measurement
 * model; the size query takes a const solver and hands over no figures.
 */
#include "analysis/measurementmodelsteps.h"

#include "solver/m139slvr.h"

namespace {

/// The step `run` on the solver, its figures handed on after it ran (also after a failure, as the
/// solver left them).
int Handed(M139Slvr& s, MeasurementModelResult& result, int ran) {
    // The operation was the argument for `ran`, so it has finished before this line reads the
    // solver.
    result = s.MeasurementModel();
    return ran;
}

}  // namespace

MeasurementModelSteps SolverMeasurementModelSteps() {
    MeasurementModelSteps steps;
    steps.measurementModel = [](M139Slvr& s, MeasurementModelResult& r) {
        return Handed(s, r, s.KyrMeasurementModelAnalysis());
    };
    steps.measurementModelSimple = [](M139Slvr& s, MeasurementModelResult& r) {
        return Handed(s, r, s.KyrMeasurementModelAnalysisSimple());
    };
    steps.groundSegmentation = [](M139Slvr& s, MeasurementModelResult& r, int withChecks) {
        return Handed(s, r, s.GroundSegmentation(withChecks));
    };
    steps.computeProbeGeometry = [](M139Slvr& s, MeasurementModelResult& r) {
        return Handed(s, r, s.ComputeProbeGeometry());
    };
    steps.groundSystemSize = [](const M139Slvr& s) { return s.GroundSystemSize(); };
    steps.groupAdmittances = [](M139Slvr& s, MeasurementModelResult& r) {
        // The && chain stops at the first stage that returns 0, so the admittances are not
        // computed after a failed matrix or factorisation.
        const int found =
            s.ComputeFullVDFmatrix(0) && s.GroundLUfactorization() && s.ComputeGroupAdmittanceMatrix() ? 1
                                                                                                       : 0;
        return Handed(s, r, found);
    };
    return steps;
}
