#pragma once

// Program options that the configuration file may replace, read across the program; the values
// below are their start-up defaults.

extern int g_EnglishUnits;          ///< 1 inches, feet, miles; 0 centimetres, metres, kilometres (default 1)
extern double g_GridSpacing;        ///< 100.0
extern double g_ZMagnification;     ///< 1.0
extern double g_SnapSizeXY;         ///< metres, 0.3048
extern double g_SnapSizeZ;          ///< metres, 0.3048
extern int g_Snapping;              ///< 1
extern int g_SoundEffects;          ///< 1
extern int g_PlaybackDelay;         ///< 50
extern int g_SmoothAnimation;       ///< 1
extern int g_ClipboardType;         ///< 2
extern int g_LightScopeBackground;  ///< 1
extern int g_GpsCoordFormat;        ///< 0
/// Flag read by the conductor data library (1).
extern int g_LibraryUnitFlag;
/// Edition of the program (10, never changed).
extern int g_EditionCode;

/// Base frequency of the power system in Hz (60, never changed).
extern double g_BaseFrequency;

/// g_BaseFrequency, but never below 0.001.
double GetBaseFrequency();
/// 2 pi times GetBaseFrequency().
double GetBaseOmega();

/// For tests: every option above back to its start-up default.
void ResetProgramSettings();
