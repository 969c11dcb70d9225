#include "numeric/complexpoint3d.h"

#include <cmath>

using Complex = std::complex<double>;

namespace {
constexpr double kNormalizeThreshold = 1e-30;

Complex DividePartwise(const Complex& c, double s) {
    return {c.real() / s, c.imag() / s};
}
}  // namespace

ComplexPoint3D& ComplexPoint3D::operator+=(const ComplexPoint3D& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
}

ComplexPoint3D& ComplexPoint3D::operator*=(double s) {
    *this = *this * s;
    return *this;
}

ComplexPoint3D ComplexPoint3D::operator/(double s) const {
    return {DividePartwise(x, s), DividePartwise(y, s), DividePartwise(z, s)};
}

double ComplexPoint3D::Norm() const {
    return std::sqrt(SquaredNorm());
}

Complex ComplexPoint3D::Normalize() {
    const Complex length = Length();
    if (std::abs(length) <= kNormalizeThreshold)
        return Complex(0.0, 0.0);
    const Complex inverse = numeric::Reciprocal(length);
    x *= inverse;
    y *= inverse;
    z *= inverse;
    return length;
}

double ComplexPoint3D::NormalizeByNorm() {
    const double n = Norm();
    if (std::fabs(n) <= kNormalizeThreshold)
        return 0.0;
    *this = *this / n;
    return n;
}

void ComplexPoint3D::SetMidpoint(const ComplexPoint3D& a, const ComplexPoint3D& b) {
    *this = (a + b) * 0.5;
}
