#pragma once

#include <string>

/// The lightning shielding parameters that every ground-system file carries. Each case's model
/// owns its own record (GroundModelData::lightning), so that saving one case never writes
/// another's parameters; the analysis takes a copy from the case it runs on.
struct LightningParameters {
    // The limits of the options form, which a file's values are held to as well.
    static constexpr int kModelCount = 7;  ///< striking-distance models 0 .. 6
    static constexpr int kFewestCrestSteps = 2;
    static constexpr int kMostCrestSteps = 100;
    static constexpr double kLeastStrokeCurrent = 0.1;  ///< kA
    static constexpr double kMostStrokeCurrent = 100.0;
    static constexpr double kLeastGridStep = 0.1;  ///< metres
    static constexpr double kMostGridStep = 100.0;
    static constexpr double kLeastIsokeraunicLevel = 0.1;  ///< thunderstorm days per year
    static constexpr double kMostIsokeraunicLevel = 1000.0;

    int iStrikingDistanceOpt = 1;       ///< STRIKING_DISTANCE_OPT - 1: striking-distance model 0..6
    int iStrikingFactorK = 0;           ///< STRIKING_FACTOR_K: 1 divides distances by each element's factor
    std::string sCrestCode = "GLOBAL";  ///< LIGHTNING_CREST_CODE: data set of the crest-current library
    int nCrestSteps = 20;               ///< N_CREST_STEPS
    int iEquCurDist = 0;                ///< I_EQU_CUR_DIST: 0 equal current steps, 1 equal distance steps
    int iIsokerLevel = 0;               ///< I_ISOKER_LEVEL
    double dIsokerLevel = 100.0;        ///< D_ISOKER_LEVEL, thunderstorm days per year
    double dDiscrSize = 15.0;           ///< D_LSA_DISCR_SIZE, metres
    double dSkyStepPercent = 15.0;      ///< D_LSA_SKY_STEP_PER
    double dMinStrokeCurrent = 5.0;     ///< D_LSA_MIN_STR_CUR, kA

    /// The limits the options form holds the values to: steps 2..100, smallest current and grid
    /// step 0.1..100, isokeraunic level 0.1..1000.
    void Limit();

    bool operator==(const LightningParameters&) const = default;
};
