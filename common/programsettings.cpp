#include "common/programsettings.h"

#include "common/startupvalues.h"

int g_EnglishUnits = 1;
double g_GridSpacing = 100.0;
double g_ZMagnification = 1.0;
double g_SnapSizeXY = 0.3048;
double g_SnapSizeZ = 0.3048;
int g_Snapping = 1;
int g_SoundEffects = 1;
int g_PlaybackDelay = 50;
int g_SmoothAnimation = 1;
int g_ClipboardType = 2;
int g_LightScopeBackground = 1;
int g_GpsCoordFormat = 0;
int g_LibraryUnitFlag = 1;
int g_EditionCode = 10;
double g_BaseFrequency = 60.0;

namespace {

const common::StartUpValues kStartUp(g_EnglishUnits, g_GridSpacing, g_ZMagnification, g_SnapSizeXY,
                                     g_SnapSizeZ, g_Snapping, g_SoundEffects, g_PlaybackDelay,
                                     g_SmoothAnimation, g_ClipboardType, g_LightScopeBackground,
                                     g_GpsCoordFormat, g_LibraryUnitFlag, g_EditionCode, g_BaseFrequency);

}  // namespace

double GetBaseFrequency() {
    return g_BaseFrequency < 0.001 ? 0.001 : g_BaseFrequency;
}

double GetBaseOmega() {
    return 2.0 * 3.141592653589793 * GetBaseFrequency();
}

void ResetProgramSettings() {
    kStartUp.Restore();
}
