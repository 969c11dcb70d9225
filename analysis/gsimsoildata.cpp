/*
 * Gathers the measured set-up of a case into one GsimSoilCase record and hands it to the soil
 * interpretation. StoreGsimSoilData first segments the ground system on the solver and refreshes
 * the probe data, then MeasuredSoilCase reads both back together with the case's names and date.
 */
#include "analysis/gsimsoildata.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "analysis/kyranal.h"
#include "common/messagebox.h"
#include "instrument/kyrdaq.h"
#include "instrument/opencases.h"
#include "soil/csoil.h"
#include "soil/gsimsoilcase.h"
#include "solver/m139slvr.h"

int StoreGsimSoilData(KyrAnal& anal, int iCase) {
    if (anal.pSoil == nullptr || anal.pM139Slvr == nullptr || anal.pKyrDaq == nullptr) {
        KyrMessageBox("No soil interpretation for this case in GSIM_StoreSoilData()");
        return 0;
    }
    const MeasurementModelSteps& steps = anal.ModelSteps();
    if (!steps.groundSegmentation) {
        KyrMessageBox("The solver step GroundSegmentation is not available");
        return 0;
    }
    // Must precede MeasuredSoilCase, which takes its groups from this solver.
    if (!steps.groundSegmentation(*anal.pM139Slvr, anal.measurementModel, 1))
        return 0;
    anal.CopyTransferData();
    return GSIM_StoreSoilData(*anal.pSoil, MeasuredSoilCase(anal), iCase);
}

GsimSoilCase MeasuredSoilCase(const KyrAnal& anal) {
    GsimSoilCase data;
    if (anal.pM139Slvr != nullptr)
        data.vGroups = GsimGroupsFromSolver(*anal.pM139Slvr);
    for (int j = 0; j < KyrAnal::kProbes; ++j) {
        const auto& measured = anal.pProbeMeasZ[static_cast<std::size_t>(j)];
        // The probe arrays may be longer than the reduced grid, so only samples in use are copied:
        // 1024 held with nFreqSamples 200 gives 200, and a negative count gives none.
        const auto samples =
            std::min(measured.size(), static_cast<std::size_t>(std::max(anal.nFreqSamples, 0)));
        data.vProbeTransfer.emplace_back(measured.begin(),
                                         measured.begin() + static_cast<std::ptrdiff_t>(samples));
    }
    data.dFreqStep = anal.dFreqStep;
    if (const KyrDaq* daq = anal.pKyrDaq) {
        data.sCaseName = daq->CaseNameText();
        data.sCaseTitle = daq->TITLE;
        data.sCasePath = daq->sCaseBasePath;
        data.tCaseDate = daq->DATE;
    }
    if (anal.SoilCaseCount() > 1)
        data.vSelectedCasePaths = GetOpenCasePaths();
    return data;
}
