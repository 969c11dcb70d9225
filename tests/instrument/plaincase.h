#pragma once

// Case objects for programs that link the acquisition without the analysis and the soil
// interpretation (the instrument tests, file-format tests and benchmarks): plain holders of the
// values the case files carry, and an acquisition object linked to them and to its ground model and
// solver as a document links its own.

#include <numbers>

#include "ground/m139data.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"
#include "solver/m139slvr.h"

/// The analysis as the acquisition sees it: the file values, the results buffers and the size of
/// the reduced spectra, kept in plain fields.
class PlainCaseAnalysis final : public DaqAnalysisLink {
public:
    explicit PlainCaseAnalysis(DaqSoilLink* soil = nullptr) : m_soil(soil) {}
    AnalysisFileValues FileValues() const override { return m_values; }
    void SetFileValues(const AnalysisFileValues& values) override {
        m_values = values;
        m_omega = 2 * std::numbers::pi * values.baseFrequency;
    }
    void SetKyrModelSkipDefaults() override { m_values.modelSkip.fill(0); }
    DaqSoilLink* Soil() override { return m_soil; }
    AnalysisResultValues& CaseResults() override { return m_results; }
    void SetReducedSpectrum(int bins, double spacing) override {
        m_reducedBins = bins;
        m_reducedSpacing = spacing;
    }
    void SetSoil(DaqSoilLink* soil) { m_soil = soil; }
    /// 2 pi times the base frequency, kept with it.
    double Omega() const { return m_omega; }

    int ReducedBins() const { return m_reducedBins; }
    double ReducedSpacing() const { return m_reducedSpacing; }

private:
    DaqSoilLink* m_soil;
    int m_reducedBins = 0;
    double m_reducedSpacing = 0;  // Hz
    AnalysisFileValues m_values;
    AnalysisResultValues m_results;
    double m_omega = 2 * std::numbers::pi * 60.0;
};

/// The soil interpretation as the acquisition sees it: its file values.
class PlainCaseSoil final : public DaqSoilLink {
public:
    SoilFileValues FileValues() const override { return m_values; }
    void SetFileValues(const SoilFileValues& values) override { m_values = values; }

private:
    SoilFileValues m_values;
};

/// An acquisition object linked to its ground model and solver and to the plain case objects.
struct PlainCase {
    PlainCaseSoil soil;
    PlainCaseAnalysis analysis{&soil};
    M139Slvr solver;
    M139Data ground;
    KyrDaq daq;

    PlainCase() {
        ground.AttachSolver(&solver);
        daq.pAnal = &analysis;
        daq.pSlvr = &solver;
        daq.pM139Data = &ground;
        daq.pProbeElements = &ground;
    }
    PlainCase(const PlainCase&) = delete;
    PlainCase& operator=(const PlainCase&) = delete;
};
