#pragma once

#include <mutex>
#include <string>

#include "instrument/calibration/calibrationwindow.h"
#include "instrument/calibrationhost.h"

/// The voltage gain calibration window: a form with the operator's instructions, a status line and
/// report, Calibrate and Stop buttons. Calibrate runs KyrDaq::ScopeGainCalibration on a worker with
/// the window's own KyrDaq; Stop ends that run at its next poll, and it then writes nothing.
class CScopeGainCal : public CalibrationTextsWindow<CalibrationHost> {
public:
    CScopeGainCal();
    ~CScopeGainCal() override;

    /// Loads the form and shows it modally; returns when it has closed.
    void Execute();
    /// Loads the form, installs the button callbacks and fills its texts, without showing it.
    bool LoadForm();

    void OnCalibrate();
    void OnStop();
    void OnDetailedReport();

    static constexpr int kSerialItem = 0;
    static constexpr int kFirstInstructionItem = 1;
    static constexpr int kStatusItem = 4;
    static constexpr int kReportButton = 1;
    static constexpr int kCalibrateButton = 2;
    static constexpr int kStopButton = 3;

protected:
    int FirstInstructionItem() const override { return kFirstInstructionItem; }
    int StatusItem() const override { return kStatusItem; }

private:
    /// The stop request belongs to one run: Stop raises the global flag only while the run is open,
    /// and the run lowers what it raised as it closes, both under the lock, so that a Stop that
    /// comes as the run ends never leaves the flag set for later work.
    std::mutex m_stopMutex;
    bool m_runOpen = false;
    bool m_stopRaised = false;
};
