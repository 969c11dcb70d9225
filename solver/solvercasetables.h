#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// The solver's part of a case results file, in file order: what the combined analysis of several
/// cases needs of each case's segmentation and measurement model without segmenting again.
struct SolverCaseTables {
    /// Segments, groups, earthed (centre) nodes, network end nodes, aerial end nodes, terminals.
    std::array<std::int32_t, 6> scalars{};
    /// The current-return probe factor and the ground's free resistance over the resistivity.
    std::array<double, 2> reals{};
    /// Twelve per-probe arrays of the measurement model for the six probes 1Y..3B: the probe centre
    /// x, y and z, the least and the average distances to the ground and to the current return,
    /// the instrument distance, the cosine to the current return, and the pseudo ground-earth,
    /// return-earth and return-ground coefficients.
    std::array<std::array<double, 6>, 12> tables{};
    std::vector<std::int32_t> iFirstSegOfGroup, iTermToGroup, iGroupToTerm, iInnerToGroup, iTermToNode;
    std::vector<std::string> sGrpSymbolicName, vGndTerminalNames;
    bool operator==(const SolverCaseTables&) const = default;
};
