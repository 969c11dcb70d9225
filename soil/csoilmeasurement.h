#pragma once

#include <string>
#include <vector>

class CSoil;

/// One soil resistance measurement: one row of a Wenner, Schlumberger-Palmer, driven-rod or
/// instrument measurement table. Lengths in metres; x and y are relative to the voltage reference
/// probe of the arrangement. Copies are deep (the spectrum and the label are copied).
class CSoilMeasurement {
public:
    CSoil* pSoil = nullptr;         ///< the owning soil object; not owned
    double dLength = 0.0;           ///< probe length in soil, or the driven rod's length in contact with soil
    double dDiameter = 0.0;         ///< probe diameter
    double dAx = 0.0, dAy = 0.0;    ///< first current electrode
    double dBx = 0.0, dBy = 0.0;    ///< second current electrode
    double dPx = 0.0, dPy = 0.0;    ///< voltage probe
    double dFrequencyStep = 0.0;    ///< hertz per bin of vSpectrum
    std::vector<double> vSpectrum;  ///< measured transfer resistance per frequency bin, ohms
    double dRawRho = 0.0;           ///< apparent resistivity before correction, ohm-metres
    double dRawOhms = 0.0;          ///< resistance before correction
    /// Voltage probe spacing: Wenner spacing, Schlumberger-Palmer potential spacing, or the distance
    /// of an instrument voltage probe from the reference probe.
    double dSpacing = 0.0;
    double dCurrentSpacing = 0.0;  ///< current electrode separation
    /// The current electrodes as the model uses them (instrument records: swapped so that the
    /// geometric factor is positive).
    double dC1x = 0.0, dC1y = 0.0, dC2x = 0.0, dC2y = 0.0;
    /// Current electrode 1 or 2 to voltage electrode 1 (the reference probe) or 2.
    double dC1V1 = 0.0, dC1V2 = 0.0, dC2V1 = 0.0, dC2V2 = 0.0;
    double dSoilMeasRho = 0.0;    ///< corrected apparent resistivity
    double dSoilMeasOhms = 0.0;   ///< corrected resistance
    double dSoilMeasLog = 0.0;    ///< ln(dSoilMeasOhms / normalisation), 0 below the normalisation
    double dSoilModelOhms = 0.0;  ///< model value at the current state
    double dSoilModelLog = 0.0;   ///< ln(dSoilModelOhms / normalisation), 0 for a non-positive value
    double dBestModelOhms = 0.0;  ///< model value at the best state
    double dModelLogLow = 0.0;    ///< model logarithm with one state component lowered
    double dModelLogHigh = 0.0;   ///< and raised (confidence table)
    double dBestModelLog = 0.0;   ///< model logarithm at the final state
    int iEqualMeas = 0;           ///< first measurement of the same geometry; its model is computed once
    int iDrvMesSeg = 0;           ///< driven rod: segments that model the arrangement at this rod length
    int iProbeNumber = 0;         ///< 1 to 6 name the probes "1Y" ... "3B" in messages
    std::string sLabel;           ///< source label: case or file name
    int iExcluded = 0;            ///< nonzero leaves the measurement out of the fit

    /// Wenner apparent-resistivity factor 2πa (metres); with `correct` 1 also the probe-length
    /// correction 1 + 0.4514 (L/a)^1.828.
    double Wenner_GeometricFactor(int correct) const;
    /// Schlumberger-Palmer factor π / |1/b - 1/(a + b)| with b = |s - a| / 2; with `correct` 1 each
    /// term is divided by 1 + 0.235 (L/distance)^1.69.
    double Schlumberger_GeometricFactor(int correct) const;
    /// Driven rod 2πL / (ln(8L/d) - 1) with d the owner's probe diameter (0.01905 m without owner).
    double DrivenRod_GeometricFactor() const;
    /// Four electrodes anywhere: 2π / (1/C1V1 + 1/C2V2 - 1/C1V2 - 1/C2V1).
    double GSIM_GeometricFactor() const;

    /// The Wenner spacing with the same factor: the uncorrected factor / 2π.
    double Schlumberger_EquivalentSpacing() const;
    /// Characteristic depth 1.125 t - 0.125 a² / t with t = s / 3.
    double Schlumberger_EquivalentDepth() const;
    double GSIM_EquivalentSpacing() const;
    /// 0.375 a - 0.375 f² / a with a the current spacing, f = a - 2m and m the smallest of the
    /// four electrode distances.
    double GSIM_EquivalentDepth() const;

    /// Derives the distances, the resistance at the owner's analysis frequency and the apparent
    /// resistivities of an instrument record. 0 after a message without an owner or spectrum.
    int GSIM_ProcessDependentData();
    /// Reduces an instrument record to the symmetric Schlumberger-Palmer arrangement; a record
    /// without a spectrum (typed in or imported) keeps its values. 0 after a message without an
    /// owner, for a reference probe off the middle, or for a spectrum too short for the frequency.
    int Schlumberger_ProcessDependentData();
};

/// "1Y" ... "3B" for probe numbers 1 to 6; empty otherwise.
const char* SoilProbeName(int probeNumber);
