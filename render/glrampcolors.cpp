/*
 * Maps a fraction to blue, green and red weights that sum to 0.5.
 */
#include "render/glrampcolors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void LegendRampColor(double x, float rgb[3]) {
    // At x = 0.25, t is 0.5, giving red 0, green 0.25 and blue 0.25.
    const double t = 2.0 * x;
    rgb[0] = static_cast<float>(std::max(0.0, t - 1.0) / 2.0);
    rgb[1] = static_cast<float>((1.0 - std::abs(t - 1.0)) / 2.0);
    rgb[2] = static_cast<float>(std::max(0.0, 1.0 - t) / 2.0);
}

void CosineRampColor(double x, float rgb[3]) {
    const double c = std::cos(2.0 * std::numbers::pi * x) / 2.0;
    const double s = c + 0.5;
    rgb[0] = x < 0.5 ? 0.0f : static_cast<float>(s / 2.0);
    rgb[2] = x < 0.5 ? static_cast<float>(s / 2.0) : 0.0f;
    rgb[1] = static_cast<float>((0.5 - c) / 2.0);
}
