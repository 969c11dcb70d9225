#include "ground/safetysettings.h"

#include "ground/groundmodeldata.h"

bool SameSafety(const SafetySettings& a, const SafetySettings& b) {
    return a.iSafetyCriteria == b.iSafetyCriteria && a.dRhoCover == b.dRhoCover &&
           a.dDepthCover == b.dDepthCover && a.dBodyWeight == b.dBodyWeight &&
           a.dShockDuration == b.dShockDuration && a.iTvNativeSoil == b.iTvNativeSoil &&
           a.iSvNativeSoil == b.iSvNativeSoil;
}

SafetySettings SafetySettingsOf(const GroundModelData& data) {
    return {data.iSafetyCriteria, data.dRhoCover,     data.dDepthCover,  data.dBodyWeight,
            data.dShockDuration,  data.iTvNativeSoil, data.iSvNativeSoil};
}

void ApplySafetySettings(GroundModelData& data, const SafetySettings& settings) {
    data.iSafetyCriteria = settings.iSafetyCriteria;
    data.dRhoCover = settings.dRhoCover;
    data.dDepthCover = settings.dDepthCover;
    data.dBodyWeight = settings.dBodyWeight;
    data.dShockDuration = settings.dShockDuration;
    data.iTvNativeSoil = settings.iTvNativeSoil;
    data.iSvNativeSoil = settings.iSvNativeSoil;
}
