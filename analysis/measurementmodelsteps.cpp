#include "analysis/measurementmodelsteps.h"

#include "solver/m139slvr.h"

MeasurementModelSteps SolverMeasurementModelSteps() {
    MeasurementModelSteps steps;
    steps.measurementModel = [](M139Slvr& s) { return s.KyrMeasurementModelAnalysis(); };
    steps.measurementModelSimple = [](M139Slvr& s) { return s.KyrMeasurementModelAnalysisSimple(); };
    steps.groundSegmentation = [](M139Slvr& s, int withChecks) { return s.GroundSegmentation(withChecks); };
    steps.computeProbeGeometry = [](M139Slvr& s) { return s.ComputeProbeGeometry(); };
    steps.groundSystemSize = [](const M139Slvr& s) {
        return s.dMaxGrdGrpLength.empty() ? 0.0 : s.dMaxGrdGrpLength[0];
    };
    steps.groupAdmittances = [](M139Slvr& s) {
        return s.ComputeFullVDFmatrix(0) && s.GroundLUfactorization() && s.ComputeGroupAdmittanceMatrix() ? 1
                                                                                                          : 0;
    };
    return steps;
}
