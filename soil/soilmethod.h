#pragma once

#include <string>

class CSoil;
class CSoilMeasurement;
class SoilModel;

/// What sets one measurement method apart in the steps the methods share (csoilmethodsteps.cpp):
/// the probe layout and steps of its forward model, its apparent-resistivity formula, when two
/// measurements share one evaluation, and the texts of its clipboard table and debug dump. One
/// constant per method (kWennerMethod, ...) beside the method's own steps.
struct SoilMethod {
    int nSegmentsPerProbe;
    int nGroups;
    /// The starting state and limits from the valid measurements.
    int (CSoil::*pInitState)();
    /// The pair classes of the probe segments; null for a method that segments its own way.
    int (CSoil::*pBuildPairClasses)();
    /// Places the probe segments for measurement i; null as above.
    int (CSoil::*pPlaceProbeSegments)(int measurement);
    /// The point-electrode kernel of a measurement and the nearest electrode distance that decides
    /// whether it serves (ChooseProbeModel); null as above.
    double (*pKernel)(const SoilModel& soil, const CSoilMeasurement& m);
    double (*pNearestDistance)(const CSoilMeasurement& m);
    /// Apparent resistivity over resistance.
    double (*pFactor)(const CSoilMeasurement& m);
    /// Whether two measurements are alike enough to share one model evaluation.
    bool (*pSharesEvaluation)(const CSoilMeasurement& a, const CSoilMeasurement& b);

    /// The clipboard table: title, heading lines, and each measurement's columns after its number.
    const char* szClipboardTitle;
    const char* szClipboardHeading;
    std::string (*pClipboardRow)(const CSoilMeasurement& m);

    /// The debug dump: the resistivity ratio's label with its tabs, the measurements' heading and
    /// lines, then what comes before and heads the segments, the groups and the state.
    const char* szDebugRatioLabel;
    const char* szDebugHeading;
    std::string (*pDebugRow)(const CSoilMeasurement& m);
    const char* szDebugBeforeSegments;
    const char* szDebugSegmentsHeading;
    const char* szDebugBeforeGroups;
    const char* szDebugGroupsHeading;
    const char* szDebugStateHeading;
};

extern const SoilMethod kWennerMethod;
extern const SoilMethod kSchlumbergerMethod;
extern const SoilMethod kDrivenRodMethod;
extern const SoilMethod kGsimMethod;

/// The method of an iSoilDataCode (1, 2, 4, 5); null for any other code.
const SoilMethod* SoilMethodOfDataCode(int code);
