#pragma once

/// The analysis options of a ground model, each kept in the ground-system file under the keyword
/// named with it; the values are the program's defaults. Lengths in metres.
struct GroundModelOptions {
    int iCholeskySetting = 0;        ///< GND_CHOLESKY_DEC_SETTING: 0 LU, else Cholesky
    int iEquivalentMode = 0;         ///< EQUIVALENT_MODE: 1 models post arrays by equivalent segments
    int iDiscretization = 1;         ///< GND_DISCRETIZATION
    int iGndConductorImpedance = 2;  ///< GND_CONDUCTOR_IMPEDANCE: 0 resistance only, 1 and 2 with inductance
    int iGroundResistanceEquations =
        2;                             ///< GROUND_RESISTANCE_EQUATIONS: soil model of one or two layers, 0..3
    int iSparsity = 1;                 ///< GND_SPARSITY, 0..2
    int iDistributedEarthCurrent = 0;  ///< DISTRIBUTED_EARTH_CURRENT
    int nMaxSegments = 3500;           ///< GND_MAX_SEGMENTS
    int nMinSegments = 25;             ///< GND_MIN_SEGMENTS
    double dDiscrMinLength = 1.0;      ///< GND_DISCR_MIN_LENGTH
    double dDiscrMaxLength = 100.0;    ///< GND_DISCR_MAX_LENGTH
    double dDiscrFactor = 1.618034;    ///< GND_DISCR_FACTOR: growth factor of graded pieces
    double dFarFieldDistance = 10.0;   ///< FAR_FIELD_DISTANCE; negative switches the blending off
};
