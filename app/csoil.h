#pragma once

class KYRDoc;
class M139Data;

// Stand-in until the soil interpretation lands: the construction the document makes and the
// data code it sets.

/// The soil interpretation of one case.
class CSoil {
public:
    CSoil(KYRDoc* document, void* form, M139Data* groundModel)
        : pDoc(document), pForm(form), pM139Data(groundModel) {}

    KYRDoc* pDoc;
    void* pForm;
    M139Data* pM139Data;
    /// 5: soil measurements based on the grounding system.
    int iSoilDataCode = 0;
};
