#include "numeric/qzreflections.h"

#include <cmath>

void Reflector2(double x1, double x2, int& flag, double& u2, double& h1, double& h2) {
    flag = 0;
    u2 = h1 = h2 = 0.0;
    if (x2 == 0.0)
        return;
    const double s = std::fabs(x1) + std::fabs(x2);
    const double v1 = x1 / s;
    const double v2 = x2 / s;
    const double r = std::copysign(std::sqrt(v1 * v1 + v2 * v2), v1);
    h1 = -(v1 + r) / r;
    h2 = -v2 / r;
    u2 = h2 / h1;
    flag = 1;
}

void Reflector3(double x1, double x2, double x3, int& flag, double& u2, double& u3, double& h1, double& h2,
                double& h3) {
    flag = 0;
    u2 = u3 = h1 = h2 = h3 = 0.0;
    if (x2 == 0.0 && x3 == 0.0)
        return;
    const double s = std::fabs(x1) + std::fabs(x2) + std::fabs(x3);
    const double v1 = x1 / s;
    const double v2 = x2 / s;
    const double v3 = x3 / s;
    const double r = std::copysign(std::sqrt(v1 * v1 + v2 * v2 + v3 * v3), v1);
    h1 = -(v1 + r) / r;
    h2 = -v2 / r;
    h3 = -v3 / r;
    u2 = h2 / h1;
    u3 = h3 / h1;
    flag = 1;
}

void ComplexPairRotation(double a1, double a1i, double a2, double a2i, double& c, double& sr, double& si) {
    if (a2 == 0.0 && a2i == 0.0) {
        c = 1.0;
        sr = si = 0.0;
        return;
    }
    if (a1 == 0.0 && a1i == 0.0) {
        c = 0.0;
        sr = 1.0;
        si = 0.0;
        return;
    }
    c = std::sqrt(a1 * a1 + a1i * a1i);
    sr = (a1 * a2 + a1i * a2i) / c;
    si = (a1 * a2i - a1i * a2) / c;
    const double r = std::sqrt(c * c + sr * sr + si * si);
    c /= r;
    sr /= r;
    si /= r;
}
