/*
 * Works out axis limits for graphs: extremes of the data, round linear or logarithmic limits
 * around them, and a metric prefix for the labels. The functions change the caller's min and max
 * in place. The two Adjust functions leave them untouched on failure, while GetDataRange
 * overwrites them even when it returns 0. The only shared state is the last failure text, guarded
 * by a mutex and common to all threads.
 */
#include "forms/axisscaling.h"

#include <cmath>
#include <mutex>

namespace {

std::mutex g_errorMutex;
std::string g_lastScalingError;

// Returns false so that a caller can report and leave in one statement. A later success does not
// clear the text.
bool Fail(const char* text) {
    std::lock_guard<std::mutex> lock(g_errorMutex);
    g_lastScalingError = text;
    return false;
}

// Preferred steps of one decade, ended by 0.
constexpr double kNiceSteps[] = {1,  1.5, 2,  2.5, 3,  4,  5,  7.5, 8,   10, 12.5,
                                 15, 20,  25, 30,  40, 50, 75, 80,  100, 0};

}  // namespace

bool AdjustScale(double& min, double& max, int segments) {
    if (segments < 1)
        return Fail("nseg < 1 in AdjustScale()");
    const double delta = (max - min) / segments;
    // A NaN range fails here too.
    if (!(delta > 0.0))
        return Fail("delta <= 0.0 in AdjustScale()");
    // Splits the raw step into a power of ten and a ratio from 1 up to 10: 19 gives 10 and 1.9, so
    // the search starts at step 2.
    const double power = std::pow(10.0, std::floor(std::log10(delta)));
    const double ratio = delta / power;
    int i = 0;
    while (kNiceSteps[i] != 0.0 && ratio > kNiceSteps[i])
        ++i;
    // Rounding the minimum down can leave the maximum uncovered, so larger steps are tried. For 15
    // to 110 in 5 segments, step 20 gives 0 to 100, which is too short; step 25 gives 0 to 125 and
    // is taken.
    for (; kNiceSteps[i] != 0.0; ++i) {
        const double step = kNiceSteps[i] * power;
        // trunc rounds towards zero, so a negative minimum is first lowered by one step: -3 with
        // step 2 gives trunc(-2.5) = -2 and thus -4.
        const double newMin =
            min >= 0.0 ? std::trunc(min / step) * step : std::trunc(min / step - 1.0) * step;
        const double newMax = newMin + segments * step;
        if (newMax >= 0.999 * max) {
            min = newMin;
            max = newMax;
            return true;
        }
    }
    return Fail("AdjustScale() Failed");
}

bool AdjustLScale(double& min, double& max, int& decades) {
    // Written as negated comparisons so that a NaN in either limit fails as well.
    if (!(min > 0.0) || !(min < max) || !std::isfinite(max))
        return Fail("Range error in AdjustLScale()");
    if (min < max * 5e-6)
        min = max * 5e-6;
    const double c = std::floor(std::log10(min));
    const double e = std::ceil(std::log10(max));
    min = std::pow(10.0, c);
    max = std::pow(10.0, e);
    // Both exponents are whole already; the 0.5 keeps the cast from dropping one. Limits 2 and 300
    // become 1 and 1000, 3 decades.
    decades = static_cast<int>(e - c + 0.5);
    return true;
}

int GetDataRange(const double* values, int count, double& min, double& max, int widen) {
    // Inverted infinities let the first value set both extremes. They remain as they are when
    // there are no values, though the result is then 1.
    min = INFINITY;
    max = -INFINITY;
    if (values == nullptr)
        return 0;
    for (int i = 0; i < count; ++i) {
        const double v = values[i];
        if (!std::isfinite(v))
            return 0;
        if (v < min)
            min = v;
        if (v > max)
            max = v;
    }
    int result = 1;
    if (count > 0 && (values[0] > min || max > values[count - 1]))
        result = 2;
    if (widen && count > 0) {
        // Values 100 to 104 have the middle 102, and 10.2 >= 4, so they open to about 91.7 and
        // 112.1. For a negative middle the factors change places to keep min below max.
        const double mid = (min + max) / 2.0;
        // A flat range at zero is opened to [-1, 1] as well.
        if (std::fabs(mid) * 0.1 >= max - min) {
            if (mid > 1e-10) {
                min = 0.899 * mid;
                max = 1.099 * mid;
            } else if (mid < -1e-10) {
                min = 1.099 * mid;
                max = 0.899 * mid;
            } else {
                min = -1.0;
                max = 1.0;
            }
        }
    }
    return result;
}

void AppendAxisUnit(std::string& title, const std::string& unit, double& min, double& max) {
    if (unit.empty())
        return;
    struct Prefix {
        double below;
        const char* text;
        double factor;
    };
    // Rows must ascend, as the first match wins. The bounds lie just above the round values, so
    // 1000 keeps no prefix, while 13800 with unit V becomes 13.8 and " (kV)".
    static constexpr Prefix kPrefixes[] = {
        {1.01e-9, "p", 1e12}, {1.01e-6, "n", 1e9}, {0.00101, "u", 1e6}, {1.01, "m", 1e3},
        {1010.0, "", 1.0},    {1.01e6, "k", 1e-3}, {1.01e9, "M", 1e-6}, {1.01e12, "G", 1e-9},
    };
    const double a = std::fmax(std::fabs(min), std::fabs(max));
    const char* prefix = "T";
    double factor = 1e-12;
    for (const auto& p : kPrefixes) {
        if (a < p.below) {
            prefix = p.text;
            factor = p.factor;
            break;
        }
    }
    min *= factor;
    max *= factor;
    title += " (";
    title += prefix;
    title += unit;
    title += ")";
}

std::string LastScalingError() {
    std::lock_guard<std::mutex> lock(g_errorMutex);
    return g_lastScalingError;
}
