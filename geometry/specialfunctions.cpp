#include "geometry/specialfunctions.h"

#include <cmath>

#include "common/statistics.h"

double ArcCosh(double x) {
    if (x > 1.0)
        return std::log(x + std::sqrt(x * x - 1.0));
    return 0.0;
}

double ArcSinh(double x) {
    return std::log(x + std::sqrt(x * x + 1.0));
}

double ErrorFunction(double x) {
    const double p = IncompleteGammaP(0.5, x * x);
    return x < 0.0 ? -p : p;
}
