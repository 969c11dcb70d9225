#pragma once

// Round defaults in the unit the program shows lengths in: the start-up values are round in feet
// (a burial depth of 1.5 ft, a grid of 100 ft); with metric units they become round in metres.

/// Metric display: the burial depth of new elements becomes 0.5 m while it is still the 1.5 ft
/// start-up value, and the snap steps 0.5 m while they are still 1 ft; English display: the metric
/// defaults become 1.5 ft and 1 ft again. Values the user typed are kept.
void FollowUnitsWithDefaults();

/// A length shown in one unit system, in the other (`toEnglish`: metres to feet, else feet to
/// metres), rounded to the nearest of 1, 1.5, 2, 2.5, 3 and 5 times a power of ten, so that a round
/// spacing stays round (100 ft becomes 30 m, 30 m becomes 100 ft).
double ConvertRoundLength(double value, bool toEnglish);
