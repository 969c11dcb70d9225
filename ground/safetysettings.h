#pragma once

struct GroundModelData;

/// The safety settings of a ground model as one value, as the Safety Criteria form edits them and
/// an undo step keeps them: what the tolerable touch and step voltages follow (ground/safetylimits.h).
struct SafetySettings {
    int iSafetyCriteria = 0;       ///< SAFETY_CRITERIA
    double dRhoCover = 2000.0;     ///< RHO_COVER, ohm-metres of the surface cover layer
    double dDepthCover = 0.1;      ///< DEPTH_COVER, metres
    double dBodyWeight = 50.0;     ///< BODY_WEIGHT, kilograms
    double dShockDuration = 0.25;  ///< SHOCK_DURATION, seconds
    int iTvNativeSoil = 0;         ///< TV_NATIVE_SOIL: the touch limit stands on the top soil
    int iSvNativeSoil = 0;         ///< SV_NATIVE_SOIL: the step limit stands on the top soil
};

/// Whether two settings are the same to the last bit.
bool SameSafety(const SafetySettings& a, const SafetySettings& b);
SafetySettings SafetySettingsOf(const GroundModelData& data);
void ApplySafetySettings(GroundModelData& data, const SafetySettings& settings);
