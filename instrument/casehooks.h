#pragma once

#include <functional>

class KyrDaq;

// Services of the application shell that case creation and opening call. The shell installs them
// at start-up; without them a new case cannot be set up (the forms are missing), the unit is
// selected from the entered serial number and no auto report runs.

struct CaseHooks {
    /// The new-case form: function, case name and initial electrodes; 1 after OK, 0 after Cancel.
    std::function<int(KyrDaq&)> newCaseForm;
    /// The measurement set-up form; 1 after OK, 0 after Cancel.
    std::function<int(KyrDaq&)> measurementSetupForm;
    /// Unit model and calibration file names from the entered serial number.
    std::function<void()> selectUnitBySerial;
    /// True while an auto report runs (case readers then show no messages).
    std::function<bool()> autoReportRunning;
};

void InstallCaseHooks(CaseHooks hooks);
const CaseHooks& GetCaseHooks();
