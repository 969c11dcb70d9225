#pragma once

/// The values of the 2-D transformations form, kept for the whole program run and shared by every
/// editor view, so that the form shows them again at its next opening. Lengths in metres.
struct TransformSettings {
    double dCentreX = 0.0;
    double dCentreY = 0.0;
    double dScale = 1.0;
    double dAngle = 0.0;  ///< degrees
    double dDx = 0.0;
    double dDy = 0.0;
    int iCopies = 0;
    /// Form units to metres and back, set at every opening from the unit switch.
    double dInputFactor = 1.0;
    double dOutputFactor = 1.0;
};

extern TransformSettings g_TransformSettings;

/// Most copies one transformation button makes; a larger or negative count is refused.
inline constexpr int kMaxTransformCopies = 1000;

/// For tests: the settings back to their start-up values.
void ResetTransformSettings();
