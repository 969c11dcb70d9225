#pragma once

#include <string>

/// Linear axis scaling: widens [min, max] to `segments` intervals of a nice step (1, 1.5, 2, 2.5, 3,
/// 4, 5, 7.5, 8 times a power of ten, and their tens). The segment count never changes. False, with
/// the text in LastScalingError(), when segments < 1, the range is empty or no step fits.
bool AdjustScale(double& min, double& max, int segments);

/// Logarithmic axis scaling: whole decades around [min, max], the minimum raised to at least
/// max × 5e-6 first. False when min <= 0 or min >= max.
bool AdjustLScale(double& min, double& max, int& decades);

/// Extremes of the values. 0 when any value is a NaN or infinite, 2 when the values do not
/// ascend (first above the minimum or maximum above the last), else 1. With `widen`, a range not wider
/// than a tenth of its mid value is opened around it.
int GetDataRange(const double* values, int count, double& min, double& max, int widen);

/// Gives an axis title a metric prefix for its unit (" (kV)") and scales the tick-label range to it.
/// Nothing happens when the unit is empty.
void AppendAxisUnit(std::string& title, const std::string& unit, double& min, double& max);

/// The failure text of the last AdjustScale or AdjustLScale call that failed.
std::string LastScalingError();
