#pragma once

#include <array>
#include <optional>
#include <vector>

/// What the measurement model of a test set-up gives the analysis, as a value: the geometry of the
/// ground under test (group 0), the current return (group 1) and the six potential probes 1Y..3B
/// (groups 2 to 7), and the coefficients the group impedances give them. A solver step fills it
/// (solver/measurementmodelsolve.h); the analysis reads it and never the solver. Distances in
/// metres, resistances in ohms, the pseudo coefficients per ohm-metre of the first layer.
struct MeasurementModelResult {
    static constexpr int kProbes = 6;
    using ProbeFigures = std::array<double, kProbes>;
    using GroupMatrix = std::vector<std::vector<double>>;

    // The probe geometry.
    bool hasProbeGeometry = false;  ///< false until a probe geometry was computed
    double dGrdCentreX = 0.0, dGrdCentreY = 0.0;
    double dCreCentreX = 0.0, dCreCentreY = 0.0;
    double dInstPosX = 0.0, dInstPosY = 0.0;  ///< the instrument position of the meter element
    double dGrSystemLength = 0.0;             ///< the ground's extent along the current return
    double dGrdCreDistance = 0.0;
    double dInstCreDistance = 0.0;
    ProbeFigures dPrbCentreX{}, dPrbCentreY{}, dPrbCentreZ{};
    ProbeFigures dMinGrdPrbDist{}, dMinCrePrbDist{}, dAveGrdPrbDist{}, dAveCrePrbDist{};
    ProbeFigures dInstPrbDistance{};
    ProbeFigures dPrbCreCosine{};  ///< cosine of the angle probe - instrument - current return

    // The coefficients of the group impedances.
    double dTestGrgResFree = 0.0;
    double dTestGrdResAppar = 0.0;
    double dCRetProbeFactor = 0.0;
    double dGrdResFreOvRho = 0.0;
    double dApparentGridRes = 0.0;
    ProbeFigures pseudo_ge{}, pseudo_ce{}, pseudo_cg{};

    // The groups of the segmented set-up.
    int nGndGroups = 0;
    GroupMatrix GrGrpAdmittance;  ///< G×G siemens, empty until the group admittances were found
    GroupMatrix GrGrpImpedance;   ///< G×G ohms, empty until they were inverted
    /// The plan centre (x, y) of each group's first segment; none for a group without a segment.
    std::vector<std::optional<std::array<double, 2>>> firstSegmentCentre;
    /// The largest ratio of two layers' resistivities a two-layer soil estimate may take.
    double dMaxTwoLayerRhoRatio = 100.0;
};
