#pragma once

#include <string>

// Short texts of plot values whose precision follows the magnitude. Each picks a printf-style
// format by comparing |x| with a ladder of thresholds, prints in the C locale whatever the user's
// locale is, and trims white space at both ends. A NaN fails every threshold and takes the last row.

/// Tick labels of a linear x axis: "2.500", "-150.0", "2.500e+05".
std::string FormatXAxisLabel(double x);
/// Tick labels of a linear y axis; the five smallest thresholds are single-precision constants.
std::string FormatYAxisLabel(double x);
/// Cursor read-outs written into text boxes.
std::string FormatReadout(double x);
/// Decade labels of logarithmic axes, with a metric prefix: "1.000n", "100p", "1k".
std::string FormatDecadeLabel(double x);
/// A value with a metric prefix up to P.
std::string FormatSiValue(double x);
