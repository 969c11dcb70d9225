/*
 * Carries the results of a run on a snapshot back into the live model: flags and soil controls
 * first, then the values of single elements. Findings refer to elements by pointer, so each is
 * matched against the current list before use, and one notification follows the loop.
 */
#include "ground/elementfindings.h"

#include <unordered_set>

#include "elements/electrode.h"
#include "ground/m139data.h"

std::unordered_set<const Electrode*> LiveElements(M139Data& model) {
    std::unordered_set<const Electrode*> live;
    for (int i = 0; i < model.GetElementCount(); ++i)
        live.insert(model.GetElementAt(i));
    return live;
}

int ApplyElementFindings(M139Data& model, const ElementFindings& findings) {
    if (findings.bSolutionReset) {
        model.bElementsRead = 1;
        model.bSoilRead = 1;
    }
    if (findings.soilControls) {
        // The lock ends with this block, before the elements are touched.
        auto lock = model.LockSoilData();
        MultilayerSoilControls& controls = model.soilControls;
        controls.nComplexImages = findings.soilControls->nComplexImages;
        controls.nKernelSamples = findings.soilControls->nKernelSamples;
        controls.dKernelRangeFactor = findings.soilControls->dKernelRangeFactor;
        controls.iRangeSearch = findings.soilControls->iRangeSearch;
    }
    const std::unordered_set<const Electrode*> live = LiveElements(model);
    int changed = 0;
    for (const ElementFinding& finding : findings.vElements) {
        Electrode* element = finding.pSource;
        // Looks the pointer up by address without following it, since the element may have been
        // deleted after the snapshot.
        if (!live.contains(element))
            continue;
        element->SetHighlight(finding.iHighlight);
        element->SetEquivStatus(finding.iEquivStatus);
        if (!finding.vParameters.empty()) {
            element->vParameters = finding.vParameters;
            element->ParametersToGeometry();
        }
        ++changed;
    }
    if (changed != 0)
        model.FindingsApplied();
    return changed;
}
