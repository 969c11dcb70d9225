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

ComplexPoint3D ComplexPoint3D::Cross(const ComplexPoint3D& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
}

ComplexPoint3D ComplexPoint3D::Cross(const Point3D& p) const {
    return {y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x};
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

ComplexPoint3D operator+(const Point3D& p, const ComplexPoint3D& v) {
    return v + p;
}

ComplexPoint3D operator-(const Point3D& p, const ComplexPoint3D& v) {
    return {Complex(p.x - v.x.real(), 0.0 - v.x.imag()), Complex(p.y - v.y.real(), 0.0 - v.y.imag()),
            Complex(p.z - v.z.real(), 0.0 - v.z.imag())};
}

ComplexPoint3D operator*(double s, const ComplexPoint3D& v) {
    const Complex c(s, 0.0);
    return {c * v.x, c * v.y, c * v.z};
}

ComplexPoint3D Cross(const Point3D& p, const ComplexPoint3D& v) {
    return {p.y * v.z - p.z * v.y, p.z * v.x - p.x * v.z, p.x * v.y - p.y * v.x};
}

Complex Dot(const Point3D& p, const ComplexPoint3D& v) {
    return p.x * v.x + p.y * v.y + p.z * v.z;
}
