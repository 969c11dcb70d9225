#pragma once

#include <functional>

// Services of the application shell that the signal chain calls: the gain fields of the dialog bar
// and the auto report's window option. The shell installs them at start-up; until then the gains
// are not shown and the case's own window is used.

struct AcquisitionHooks {
    /// The dialog bar's gain fields: "V%d", "C%d" and "S%d" of the number.
    std::function<void(int)> showVoltageGain;
    std::function<void(int)> showCurrentGain;
    std::function<void(int)> showSGain;
    /// True while the auto report writes its result rows with its option "Han * 4 Window" set.
    std::function<bool()> forceHanning4Window;
};

void InstallAcquisitionHooks(AcquisitionHooks hooks);
/// Shows the gains; a negative third gain leaves the "S" field alone.
void ShowAcquisitionGains(int voltage, int current, int third = -1);
bool ForceHanning4Window();
