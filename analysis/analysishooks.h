#pragma once

#include <functional>

#include "analysis/reportsettings.h"

class KyrAnal;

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

void InstallAnalysisHooks(AnalysisHooks hooks);
/// A copy of the installed hooks (the analysis runs on worker threads).
AnalysisHooks GetAnalysisHooks();
