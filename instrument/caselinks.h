#pragma once

// What the acquisition object needs of the case objects ranked above it (the analysis and the soil
// interpretation) and, until the solver carries its results tables, of the case's solver. The higher classes
// implement these interfaces; the acquisition never includes them.

#include <array>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class M139Slvr;

/// Values of the analysis object that the case parameter file carries.
struct AnalysisFileValues {
    std::array<int, 9> modelSkip{};  ///< GR_MODEL_SKIP
    std::array<double, 2> estparLines{};
    double estparMeasuredRho = 0;
    double estparLeadDistFactor = 0;
    double estparGndSizeFactor = 0;
    std::complex<double> systemImpedance{};  ///< ohm
    double sccHighSide = 1000.0;             ///< fault current, A
    double baseFrequency = 60.0;             ///< KYR_BASE_FREQUENCY, Hz
    bool operator==(const AnalysisFileValues&) const = default;
};

/// Values of the analysis object that the case results file carries, in file order. The arrays
/// are the analysis object's own buffers: a results file may fill them, never resize them.
struct AnalysisResultValues {
    double scalar = 0;
    std::array<std::vector<double>, 2> kArrays;   ///< two arrays of the analysis object's count K
    int n = 0;                                    ///< estimation arrays in use
    int m = 0;                                    ///< values per estimation array in use
    std::vector<std::vector<double>> estimation;  ///< capacity: rows x columns
    std::array<double, 3> block{};
    bool operator==(const AnalysisResultValues&) const = default;
};

/// Values of the soil interpretation that the case parameter file carries.
struct SoilFileValues {
    int remInduction = 0;             ///< REM_INDUCTION
    double analysisFrequency = 20.0;  ///< SOIL_ANAL_FREQ, Hz
    std::array<double, 2> rhoLimitFactors{};
    std::array<double, 2> depthLimitFactors{};
    bool operator==(const SoilFileValues&) const = default;
};

class DaqSoilLink {
public:
    virtual ~DaqSoilLink() = default;
    virtual SoilFileValues FileValues() const = 0;
    virtual void SetFileValues(const SoilFileValues& values) = 0;
};

class DaqAnalysisLink {
public:
    virtual ~DaqAnalysisLink() = default;
    /// The solver the analysis's steps work on: the case's, or a measurement run's own while the
    /// run lasts (null when the analysis has none).
    virtual M139Slvr* Solver() const { return nullptr; }
    virtual void SetSolver(M139Slvr*) {}
    virtual AnalysisFileValues FileValues() const = 0;
    /// Takes the values over; the base frequency sets its derived angular frequencies with it.
    virtual void SetFileValues(const AnalysisFileValues& values) = 0;
    /// Skip flags of the estimation models set to the defaults of the current function.
    virtual void SetKyrModelSkipDefaults() = 0;
    /// The case's soil interpretation (nullptr when none).
    virtual DaqSoilLink* Soil() = 0;
    virtual AnalysisResultValues& CaseResults() = 0;
    /// The size of the reduced spectra: bin count and bin spacing (Hz), after every data reduction.
    virtual void SetReducedSpectrum(int bins, double spacing) = 0;
};
