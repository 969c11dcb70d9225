#include "numeric/gausslegendre.h"

#include <cmath>
#include <numbers>

namespace numeric {

void GaussLegendre(int n, double* x, double* w) {
    for (int i = 0; i < n; ++i) {
        double t = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
        double derivative = 1.0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1.0, p1 = t;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2.0 * k - 1.0) * t * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = n * (t * p1 - p0) / (t * t - 1.0);
            const double dt = p1 / derivative;
            t -= dt;
            if (std::fabs(dt) < 1e-16)
                break;
        }
        x[i] = t;
        w[i] = 2.0 / ((1.0 - t * t) * derivative * derivative);
    }
}

}  // namespace numeric
