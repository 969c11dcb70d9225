#pragma once

#include <complex>

#include "geometry/point3d.h"
#include "numeric/complexarith.h"

/// A point or vector in space with complex coordinates, for the complex-image integrals. The complex
/// family (Dot, SquaredLength, Length, Distance, Normalize) continues the real formulas analytically
/// (no conjugation, principal square root); the Hermitian family (SquaredNorm, Norm, NormDistance,
/// NormalizeByNorm) works on the moduli and gives real results.
struct ComplexPoint3D {
    std::complex<double> x;
    std::complex<double> y;
    std::complex<double> z;

    ComplexPoint3D() = default;
    explicit ComplexPoint3D(const Point3D& p) : x(p.x, 0.0), y(p.y, 0.0), z(p.z, 0.0) {}
    ComplexPoint3D(std::complex<double> px, std::complex<double> py, std::complex<double> pz)
        : x(px), y(py), z(pz) {}

    void Zero() { x = y = z = std::complex<double>(0.0, 0.0); }

    ComplexPoint3D operator+(const ComplexPoint3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
    ComplexPoint3D operator+(const Point3D& p) const { return {x + p.x, y + p.y, z + p.z}; }
    ComplexPoint3D& operator+=(const ComplexPoint3D& o);
    ComplexPoint3D operator-(const ComplexPoint3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
    ComplexPoint3D operator-(const Point3D& p) const { return {x - p.x, y - p.y, z - p.z}; }
    /// Scales real and imaginary parts apart (no complex product: s is real).
    ComplexPoint3D operator*(double s) const {
        return {{x.real() * s, x.imag() * s}, {y.real() * s, y.imag() * s}, {z.real() * s, z.imag() * s}};
    }
    ComplexPoint3D& operator*=(double s);
    ComplexPoint3D operator*(std::complex<double> c) const { return {x * c, y * c, z * c}; }
    ComplexPoint3D operator/(double s) const;

    ComplexPoint3D Cross(const ComplexPoint3D& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    ComplexPoint3D Cross(const Point3D& p) const {
        return {y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x};
    }
    std::complex<double> Dot(const ComplexPoint3D& o) const { return x * o.x + y * o.y + z * o.z; }
    std::complex<double> Dot(const Point3D& p) const { return x * p.x + y * p.y + z * p.z; }
    std::complex<double> SquaredLength() const { return x * x + y * y + z * z; }
    std::complex<double> Length() const { return numeric::PrincipalSqrt(SquaredLength()); }
    /// Principal square root of the squared coordinate differences of o - this.
    std::complex<double> Distance(const ComplexPoint3D& o) const { return (o - *this).Length(); }
    double SquaredNorm() const { return std::norm(x) + std::norm(y) + std::norm(z); }
    double Norm() const;
    double NormDistance(const ComplexPoint3D& o) const { return (o - *this).Norm(); }
    /// Divides by the complex length and returns it; a length of modulus <= 1e-30 leaves the vector
    /// unchanged and gives 0.
    std::complex<double> Normalize();
    /// Divides by the real norm and returns it; a norm <= 1e-30 leaves the vector unchanged and gives 0.
    double NormalizeByNorm();
    void SetMidpoint(const ComplexPoint3D& a, const ComplexPoint3D& b);
};

// Defined here so that the kernels that call them millions of times inline them.
inline ComplexPoint3D operator+(const Point3D& p, const ComplexPoint3D& v) {
    return v + p;
}
/// Real parts p - Re v, imaginary parts -Im v.
inline ComplexPoint3D operator-(const Point3D& p, const ComplexPoint3D& v) {
    using C = std::complex<double>;
    return {C(p.x - v.x.real(), 0.0 - v.x.imag()), C(p.y - v.y.real(), 0.0 - v.y.imag()),
            C(p.z - v.z.real(), 0.0 - v.z.imag())};
}
inline ComplexPoint3D operator*(double s, const ComplexPoint3D& v) {
    const std::complex<double> c(s, 0.0);
    return {c * v.x, c * v.y, c * v.z};
}
inline ComplexPoint3D Cross(const Point3D& p, const ComplexPoint3D& v) {
    return {p.y * v.z - p.z * v.y, p.z * v.x - p.x * v.z, p.x * v.y - p.y * v.x};
}
inline std::complex<double> Dot(const Point3D& p, const ComplexPoint3D& v) {
    return p.x * v.x + p.y * v.y + p.z * v.z;
}
