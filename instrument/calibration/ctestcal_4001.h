#pragma once

#include "instrument/calibration/ctestcal_3001.h"

/// The test-kit calibration window of model 4001: the steps of model 3001, a tenth step that
/// calibrates the external CT on its three ranges in stages 4 to 6, and the CT corrections shown
/// after the detailed report.
class CTestCal_4001 : public CTestCal_3001 {
public:
    /// The form of the CT corrections of the three ranges (magnitude and phase plots), modal.
    static void ShowCtCorrection(const KyrDaq& daq);

protected:
    const char* FormFile() const override;
    std::vector<std::string> StepNames() const override;
    int StageCount() const override;
    void RunStage(int stage) override;
    void AfterDetailedReport() override;
};
