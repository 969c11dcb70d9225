#include "instrument/windowfunction.h"

#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185308;
}

std::vector<double> WindowWeights(int code, int n) {
    std::vector<double> w(static_cast<std::size_t>(n > 0 ? n : 0), 1.0);
    if (code < 2 || code > 5)
        return w;
    for (int i = 0; i < n; ++i) {
        const double t = kTwoPi * i / n;
        const double hann = 1.0 - std::cos(t);
        double v = 1.0;
        switch (code) {
            case 2:
                v = hann;
                break;
            case 3:
                v = 2.0 * (0.5 - 0.42 * std::cos(t) - 0.08 * std::cos(2.0 * t));
                break;
            case 4:
                v = 0.228 * std::pow(hann, 4);
                break;
            case 5:
                v = 0.02 * std::pow(hann, 8);
                break;
        }
        w[static_cast<std::size_t>(i)] = v;
    }
    return w;
}
