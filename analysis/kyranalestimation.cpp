/*
 * Chooses the ground model with the smallest fit error and takes badly fitting probes out of use
 * until the rest agree, then offers a developer form with the chosen model's states. Each round
 * tries the models that are not skipped, runs the winner again where needed and checks its probe
 * errors. Removing a probe starts a new round with all those models, because the best model may
 * change with the data. The choice stays in iGrEstModel and iProbeActive, which later steps read
 * along with the fitted states.
 */
#include <memory>

#include "analysis/kyranal.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/programname.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"

namespace {

constexpr const char* kStateNames[8] = {"rho", "a0", "a1", "a2", "b1", "b2", "x", "y"};

constexpr const char* kAllModelsFailed =
    "All Ground Estimation Models Failed to Converge - Analysis Terminated.\r\n"
    "Please check the following:\r\n\r\n"
    "   -   Probe placement.\r\n"
    "   -   Probe connections.\r\n"
    "   -   Ground system data (in ground system editor).\r\n\r\n"
    "If this problem cannot be resolved, please contact manufacturer.";

}  // namespace

int KyrAnal::KyrGroundModelEstimation() {
    // The initialisation and the fit take no model argument, so iGrEstModel must be set before
    // they run.
    const auto runModel = [this](int model) {
        iGrEstModel = model;
        if (model == 8)
            return AEM_EstimationModel8();
        if (model == 9)
            return AEM_SearchModel9();
        return KyrModel_InitKyrEstimationModel() && KyrModel_GaussNewtonFit() ? 1 : 0;
    };
    for (;;) {
        double best = kInfinity;
        int bestModel = -1;
        for (int m = 1; m <= kModels; ++m) {
            iGrEstModel = m;
            if (iGrModelSkip[m - 1] != 0)
                continue;
            // A run that returns 0 ends the whole estimation, not just the trial of this model.
            if (!runModel(m))
                return 0;
            // Among fit errors equal but for their rounding the lower model number wins.
            if (dGrFitError < best * (1.0 - kEqualShare)) {
                best = dGrFitError;
                bestModel = m;
            }
        }
        // Reached with -1 when every model was skipped or none had an error below infinity.
        if (bestModel < 0 || best == kInfinity) {
            KyrMessageBox(kAllModelsFailed);
            return 0;
        }
        // The trials overwrite each other's results, so the winner is run again to leave its own
        // in the members.
        if (bestModel != 9 && !runModel(bestModel))
            return 0;
        iGrEstModel = bestModel;
        // The value -1 keeps unused probes from being picked as the worst one below.
        for (int j = 0; j < nProbes; ++j)
            if (iProbeActive[j] == 0)
                dProbeFitError[j] = -1.0;
        UpdateActiveProbeList();
        if (iGrEstModel == 8)
            return 1;
        // Decides whether a probe may still be dropped: functions 0, 2 and 5 need six active
        // probes, 10 needs three, 1, 3 and 4 have no minimum, and 6, 7, 8 and 11 drop none.
        switch (iKyrFunction) {
            case 0:
            case 2:
            case 5:
                if (nActiveProbes < 6)
                    return 1;
                break;
            case 10:
                if (nActiveProbes < 3)
                    return 1;
                break;
            case 1:
            case 3:
            case 4:
                break;
            case 6:
            case 7:
            case 8:
            case 11:
                return 1;
            default:
                KyrMessageBox("Invalid iKyrFunction in KyrGroundModelEstimation()");
                return 0;
        }
        int worst = 0;
        for (int j = 1; j < nProbes; ++j)
            if (dProbeFitError[j] > dProbeFitError[worst])
                worst = j;
        if (!(dProbeFitError[worst] > 1.0))
            return 1;
        // One probe goes per round, since its removal shifts the fit of the others. With errors
        // 0.4, 1.8 and 1.2 only the second is dropped, and the third is judged again after the new
        // fit.
        iProbeActive[worst] = 0;
        UpdateActiveProbeList();
    }
}

void KyrAnal::ShowEstimationData() {
    if (g_DeveloperTree == 0) {
        KyrMessageBox("This Command is for Development Use Only.");
        return;
    }
    if (iGrEstModel < 1 || iGrEstModel > 14) {
        KyrMessageBox("Invalid iGrEstModel");
        return;
    }
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = GetFactoryDataDir() + "EST_DATA.DFE";
    form->m_programName = kProgramName;
    if (!form->LoadForm())
        return;
    // Items a shorter form lacks are left out.
    const auto setText = [&form](int item, const std::string& text) {
        if (CxTextBox* box = form->TextBox(item - 1))
            box->m_text = text;
    };
    setText(1, ModelLabel(iGrEstModel));
    setText(2, common::CFormat("Rho = %.4f Ohm-Meters", dGrState[0]));
    // State k goes to item k + 2: a1 (k = 2) lands in item 4 and y (k = 7) in item 9, just before
    // the mismatch in item 10.
    for (int k = 1; k < nGrStates && k < kStateCapacity; ++k)
        setText(k + 2, common::CFormat("%s = %.8f", k < 8 ? kStateNames[k] : "?", dGrState[k]));
    setText(10, common::CFormat("%.8f", dGrMismatch));
    form->DoModal();
}
