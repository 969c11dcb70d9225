#include "common/unitdefaults.h"

#include <array>
#include <cmath>

#include "common/elementdefaults.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"

namespace {

constexpr double kEnglishDepthFeet = 1.5;
constexpr double kMetricDepthFeet = 0.5 / kMetresPerFoot;
/// The snap steps, metres: one foot, and half a metre, so that points typed or clicked in metres
/// land on the round values meant (a rod at a 70 m corner, not 70.104 m).
constexpr double kEnglishSnapMetres = kMetresPerFoot;
constexpr double kMetricSnapMetres = 0.5;

bool Same(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::fabs(b);
}

/// A default of the other unit system becomes this one's; a value the user chose stays.
void Follow(double& value, double english, double metric) {
    if (g_EnglishUnits == 0 && Same(value, english))
        value = metric;
    else if (g_EnglishUnits != 0 && Same(value, metric))
        value = english;
}

}  // namespace

void FollowUnitsWithDefaults() {
    Follow(g_DefaultBurialDepth, kEnglishDepthFeet, kMetricDepthFeet);
    Follow(g_SnapSizeXY, kEnglishSnapMetres, kMetricSnapMetres);
    Follow(g_SnapSizeZ, kEnglishSnapMetres, kMetricSnapMetres);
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
