#include "common/unitdefaults.h"

#include <array>
#include <cmath>

#include "common/elementdefaults.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"

namespace {

constexpr double kEnglishDepthFeet = 1.5;
constexpr double kMetricDepthFeet = 0.5 / kMetresPerFoot;

bool Same(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::fabs(b);
}

}  // namespace

void FollowUnitsWithDefaults() {
    if (g_EnglishUnits == 0 && Same(g_DefaultBurialDepth, kEnglishDepthFeet))
        g_DefaultBurialDepth = kMetricDepthFeet;
    else if (g_EnglishUnits != 0 && Same(g_DefaultBurialDepth, kMetricDepthFeet))
        g_DefaultBurialDepth = kEnglishDepthFeet;
}

double ConvertRoundLength(double value, bool toEnglish) {
    const double converted = toEnglish ? value / kMetresPerFoot : value * kMetresPerFoot;
    if (!(converted > 0.0) || !std::isfinite(converted))
        return converted;
    const double decade = std::pow(10.0, std::floor(std::log10(converted)));
    constexpr std::array<double, 7> kSteps = {1.0, 1.5, 2.0, 2.5, 3.0, 5.0, 10.0};
    double best = decade;
    for (const double step : kSteps)
        if (std::fabs(std::log(step * decade / converted)) < std::fabs(std::log(best / converted)))
            best = step * decade;
    return best;
}
