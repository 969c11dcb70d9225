#pragma once

#include "instrument/caselinks.h"

class KYRDoc;
class M139Data;

// Stand-in until the soil interpretation lands: the construction the document makes, the data
// code it sets and the values the case files carry.

/// The soil interpretation of one case.
class CSoil final : public DaqSoilLink {
public:
    CSoil(KYRDoc* document, void* form, M139Data* groundModel)
        : pDoc(document), pForm(form), pM139Data(groundModel) {}

    SoilFileValues FileValues() const override { return m_values; }
    void SetFileValues(const SoilFileValues& values) override { m_values = values; }

    KYRDoc* pDoc;
    void* pForm;
    M139Data* pM139Data;
    /// 5: soil measurements based on the grounding system.
    int iSoilDataCode = 0;

private:
    SoilFileValues m_values;
};
