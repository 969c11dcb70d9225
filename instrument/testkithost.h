#pragma once

#include "instrument/calibrationhost.h"

/// What the test-kit procedures of models 3001 and 4001 need beyond a calibration window's texts:
/// the step list and the stages. The calibration window implements it; KyrDaq::pTestKitHost points
/// to it while a stage runs. Every operation may be called from the stage's worker thread.
class TestKitHost : public CalibrationHost {
public:
    /// Selects the step (0..9) that MarkStep changes.
    virtual void SetCurrentStep(int step) = 0;
    /// Running: the step's name is highlighted; done: " (OK)" or " (FAILED)" is appended to it.
    virtual void MarkStep(bool running, bool ok) = 0;
    /// A stage ran to its end: `nextStage` is what Continue starts next (0 after the last one);
    /// bit g of `shownGroups` shows the window's group g, the others are hidden.
    virtual void StageCompleted(int nextStage, unsigned shownGroups) = 0;
};
