#include "numeric/generalizedindex.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kEpsilon = 9.53674e-7;
}

bool GeneralizedPerformanceIndex(double** a, double** b, int n, const std::complex<double>* alpha,
                                 const double* beta, std::complex<double>** z, double& index,
                                 const std::function<bool()>& progress) {
    double anorm = 0.0;
    double bnorm = 0.0;
    for (int i = 0; i < n; ++i) {
        if (progress && !progress())
            return false;
        double ra = 0.0;
        double rb = 0.0;
        for (int j = 0; j < n; ++j) {
            ra += std::fabs(a[i][j]);
            rb += std::fabs(b[i][j]);
        }
        anorm = std::max(anorm, ra);
        bnorm = std::max(bnorm, rb);
    }
    if (anorm == 0.0)
        anorm = 1.0;
    if (bnorm == 0.0)
        bnorm = 1.0;
    index = 0.0;
    for (int j = 0; j < n; ++j) {
        if (progress && !progress())
            return false;
        double largest = 0.0;
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            std::complex<double> az{};
            std::complex<double> bz{};
            for (int k = 0; k < n; ++k) {
                az += a[i][k] * z[k][j];
                bz += b[i][k] * z[k][j];
            }
            largest = std::max(largest, std::abs(beta[j] * az - alpha[j] * bz));
            sum += std::abs(z[i][j]);
        }
        const double d = (std::fabs(beta[j]) * anorm + std::abs(alpha[j]) * bnorm) * sum;
        if (d != 0.0)
            index = std::max(index, largest / d);
    }
    index /= kEpsilon;
    return true;
}
