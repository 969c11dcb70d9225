#pragma once

#include <functional>

class M139Slvr;
struct MeasurementModelResult;

// The solver operations the analysis set-ups call, and the size of the grounding system under test
// (its first group's box diagonal, metres). Each operation runs on the solver it is given and hands
// the figures of the measurement model it leaves in `result` (solver/measurementmodelresult.h),
// which is all the analysis reads of it. An analysis calls the solver's own operations
// (SolverMeasurementModelSteps); a test may give one analysis stand-ins
// (KyrAnal::SetMeasurementModelSteps), which may leave `result` as it was. A missing operation
// fails with a message naming it, and the size is then 0.
struct MeasurementModelSteps {
    using Step = std::function<int(M139Slvr&, MeasurementModelResult& result)>;
    Step measurementModel;        ///< full measurement model
    Step measurementModelSimple;  ///< the uniform-soil variant
    std::function<int(M139Slvr&, MeasurementModelResult& result, int withChecks)> groundSegmentation;
    Step computeProbeGeometry;
    std::function<double(const M139Slvr&)> groundSystemSize;
    /// The full voltage-distribution-factor matrix, its factorisation and the group admittances at
    /// the solver's soil model.
    Step groupAdmittances;
};

/// The solver's own operations.
MeasurementModelSteps SolverMeasurementModelSteps();
