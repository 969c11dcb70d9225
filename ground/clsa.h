#pragma once

#include <string>

/// The lightning shielding parameters that every ground-system file carries, with the flag that
/// says whether the analysis results belong to them. The analysis itself builds on this record.
/// One global instance, g_Lsa; used on the user-interface thread only.
class CLsa {
public:
    CLsa() = default;
    virtual ~CLsa() = default;

    /// The parameters back to their defaults; the results flag cleared.
    void SetDefaults();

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
    int bResultsValid = 0;              ///< 1 after a completed analysis; cleared when a file is read

    bool operator==(const CLsa&) const = default;
};

extern CLsa g_Lsa;
