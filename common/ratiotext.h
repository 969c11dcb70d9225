#pragma once

#include <string>

/// "500/5" or "13.8kV:120V": primary / secondary with letter multipliers, 0 when not a ratio.
double ParseRatio(const std::string& text, double& primary, double& secondary);
/// "13.8kV:120V" -> 13800 and 120; false (both 0, with "Invalid Transformer Ratio: " when
/// showMessage) when there is no separator or a side is not positive.
bool ParseTransformerRatio(const std::string& text, double& primary, double& secondary, bool showMessage);
