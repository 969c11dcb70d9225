#pragma once

#include <functional>

#include "analysis/reportsettings.h"

class KyrAnal;
class M139Slvr;

// Services of the application shell and of the document that the analysis calls. The shell installs
// them at start-up; without them the analysis runs with the defaults noted per hook.
struct AnalysisHooks {
    /// True while the auto report writes its summary rows, figures or locations (no questions then).
    std::function<bool()> autoReportRows, autoReportAny;
    /// True while the auto report shows the reports with figure captions; writes the location table.
    std::function<bool()> autoReportFigures, autoReportLocations;
    /// The auto report's options.
    std::function<AutoReportSettings()> autoReportSettings;
    /// The fault current form; the fault-current-and-system-impedance form. Results are not tested.
    std::function<int(KyrAnal&)> editFaultCurrent, editFaultCurrentZsg;
    /// Redraws the case's views between fit iterations.
    std::function<void(KyrAnal&)> redrawCaseViews;
    /// Marks the case document modified (reports that change the case's settings).
    std::function<void(KyrAnal&)> markDocumentModified;
    /// Shows every case view's title in a message box (oscilloscope figures of the auto report).
    std::function<void(KyrAnal&)> showViewTitles;
    /// The number of soil cases opened together for a combined analysis (1 without the hook); their
    /// paths are the open-case list of the acquisition (GetOpenCasePaths).
    std::function<int()> soilCaseCount;
    /// The developer's soil method switch (off without the hook).
    std::function<bool()> devSoilMethod;
    /// The hand-over of the measured set-up to the soil interpretation (the document installs
    /// StoreGsimSoilData); without it the set-up succeeds.
    std::function<int(KyrAnal&)> storeSoilData;
};

// The solver operations the analysis set-ups call, and the size of the grounding system under test
// (its first group's box diagonal, metres). The document installs the solver's own operations;
// without a hook an operation fails with a message naming it, and the size is then 0.
struct MeasurementModelSteps {
    std::function<int(M139Slvr&)> measurementModel;        ///< full measurement model
    std::function<int(M139Slvr&)> measurementModelSimple;  ///< the uniform-soil variant
    std::function<int(M139Slvr&, int)> groundSegmentation;
    std::function<int(M139Slvr&)> computeProbeGeometry;
    std::function<double(const M139Slvr&)> groundSystemSize;
    /// The full voltage-distribution-factor matrix, its factorisation and the group admittances at
    /// the solver's soil model.
    std::function<int(M139Slvr&)> groupAdmittances;
};

void InstallAnalysisHooks(AnalysisHooks hooks);
/// A copy of the installed hooks (the analysis runs on worker threads).
AnalysisHooks GetAnalysisHooks();
void InstallMeasurementModelSteps(MeasurementModelSteps steps);
MeasurementModelSteps GetMeasurementModelSteps();
