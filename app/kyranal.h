#pragma once

#include "instrument/caselinks.h"

class CSoil;
class KYRDoc;
class KyrDaq;
class M139Data;
class M139Slvr;

// Stand-in until the measurement analysis lands: the links the document sets, and the values the
// case files carry, kept by the acquisition's own stand-in.

/// The measurement analysis of one case.
class KyrAnal final : public DaqAnalysisLink {
public:
    KYRDoc* pDoc = nullptr;
    KyrDaq* pDaq = nullptr;
    CSoil* pSoil = nullptr;
    M139Data* pM139Data = nullptr;
    M139Slvr* pSlvr = nullptr;

    AnalysisFileValues FileValues() const override { return m_values.FileValues(); }
    void SetFileValues(const AnalysisFileValues& values) override { m_values.SetFileValues(values); }
    void SetKyrModelSkipDefaults() override { m_values.SetKyrModelSkipDefaults(); }
    DaqSoilLink* Soil() override;
    AnalysisResultValues& CaseResults() override { return m_values.CaseResults(); }
    void SetReducedSpectrum(int bins, double spacing) override { m_values.SetReducedSpectrum(bins, spacing); }

private:
    CaseAnalysisStandIn m_values;
};
