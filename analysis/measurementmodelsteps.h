#pragma once

#include <functional>

class M139Slvr;

// The solver operations the analysis set-ups call, and the size of the grounding system under test
// (its first group's box diagonal, metres). An analysis calls the solver's own operations
// (SolverMeasurementModelSteps); a test may give one analysis stand-ins
// (KyrAnal::SetMeasurementModelSteps). A missing operation fails with a message naming it, and the
// size is then 0.
struct MeasurementModelSteps {
    std::function<int(M139Slvr&)> measurementModel;        ///< full measurement model
    std::function<int(M139Slvr&)> measurementModelSimple;  ///< the uniform-soil variant
    std::function<int(M139Slvr&, int)> groundSegmentation;
    std::function<int(M139Slvr&)> computeProbeGeometry;
    std::function<double(const M139Slvr&)> groundSystemSize;
    /// The full voltage-distribution-factor matrix, its factorisation and the group admittances at
    /// the solver's soil model.
    std::function<int(M139Slvr&)> groupAdmittances;
};

/// The solver's own operations.
MeasurementModelSteps SolverMeasurementModelSteps();
