#pragma once

// A reference for the solver's system resistances, written independently of it: a Galerkin
// boundary-element computation of thin buried wires. Each wire is cut into short elements of uniform
// leakage current; the element-averaged potential of a unit current on another element is the
// double integral of the soil's point-source Green function, the inner (along the source element) in
// closed form with the wire radius in the distance, the outer by composite Gauss-Legendre
// quadrature. The soil is uniform, or layered with every wire in the top layer: two layers (the
// classical image series of the layered half-space), or three whose middle layer is a whole number
// of top-layer thicknesses, where the reflection of the layers below the top one is a rational
// function of u = exp(−2λ·top) and its expansion in powers of u gives the weights of real images at
// multiples of twice the top thickness. All elements at 1 V give the resistance to remote earth.

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "geometry/point3d.h"

namespace solvertest {

class ThinWireBem {
public:
    /// `rho2` and `top` (metres) make a two-layer soil; top <= 0 or rho2 == rho1 is uniform.
    ThinWireBem(double rho1, double rho2, double top, double elementLength)
        : m_rho1(rho1), m_top(top), m_length(elementLength) {
        const double k = top > 0.0 ? (rho2 - rho1) / (rho2 + rho1) : 0.0;
        double weight = 1.0;
        for (int n = 1; k != 0.0 && n < kMostImages; ++n) {
            weight *= k;
            if (std::fabs(weight) < kSmallestWeight)
                break;
            m_weights.push_back(weight);
        }
    }

    /// Three layers: `top` metres of rho1 over `multiple`·top metres of rho2 over rho3. Seen from the
    /// top layer, the layers below reflect R(u) = (k12 + k23·u^m)/(1 + k12·k23·u^m); the images of
    /// the top layer then weigh the coefficients of R·u/(1 − R·u) = Σ q_n·u^n.
    static ThinWireBem ThreeLayers(double rho1, double rho2, double rho3, double top, int multiple,
                                   double elementLength) {
        ThinWireBem bem(rho1, rho1, top, elementLength);
        const double k12 = (rho2 - rho1) / (rho2 + rho1), k23 = (rho3 - rho2) / (rho3 + rho2);
        const auto m = static_cast<std::size_t>(multiple);
        // Power series in u, kMostImages terms: numerator and denominator of R.
        std::vector<double> num(kMostImages, 0.0), den(kMostImages, 0.0);
        num[0] = k12;
        num[m] += k23;
        den[0] = 1.0;
        den[m] += k12 * k23;
        std::vector<double> r = Divide(num, den);
        // R·u, then (R·u)/(1 − R·u).
        std::vector<double> ru(kMostImages, 0.0), one(kMostImages, 0.0);
        for (std::size_t n = 1; n < ru.size(); ++n)
            ru[n] = r[n - 1];
        one[0] = 1.0;
        for (std::size_t n = 0; n < one.size(); ++n)
            one[n] -= ru[n];
        const std::vector<double> q = Divide(ru, one);
        std::size_t last = 1;
        for (std::size_t n = 1; n < q.size(); ++n)
            if (std::fabs(q[n]) >= kSmallestWeight)
                last = n;
        bem.m_weights.assign(q.begin() + 1, q.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        return bem;
    }

    /// A straight wire between two points (z < 0 below the surface) of the given radius.
    void AddWire(const Point3D& a, const Point3D& b, double radius) {
        const int pieces = std::max(1, static_cast<int>(std::ceil(a.Distance(b) / m_length - 1e-9)));
        for (int i = 0; i < pieces; ++i)
            m_elements.push_back({a + (b - a) * (static_cast<double>(i) / pieces),
                                  a + (b - a) * (static_cast<double>(i + 1) / pieces), radius});
    }

    int ElementCount() const { return static_cast<int>(m_elements.size()); }

    /// The weights of the top layer's images at 2n·top, n = 1, 2, ...
    const std::vector<double>& ImageWeights() const { return m_weights; }

    /// Resistance (ohm) of all wires tied together at 1 V.
    double Resistance() const {
        double total = 0.0;
        for (double c : Currents(1.0))
            total += c;
        return 1.0 / total;
    }

    /// Leakage current (A) of every element with all wires tied together at `voltage`.
    std::vector<double> Currents(double voltage) const {
        const int n = ElementCount();
        std::vector<double> p(static_cast<std::size_t>(n) * n);
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j)
                p[static_cast<std::size_t>(i) * n + j] = p[static_cast<std::size_t>(j) * n + i] =
                    Coefficient(i, j);
        return Solve(p, std::vector<double>(static_cast<std::size_t>(n), voltage), n);
    }

    /// Potential (V) at a point in the soil or on its surface of the given element currents.
    double PotentialAt(const Point3D& point, const std::vector<double>& currents) const {
        double sum = 0.0;
        for (std::size_t k = 0; k < m_elements.size(); ++k)
            sum += currents[k] * Potential(point, m_elements[k]);
        return sum;
    }

private:
    struct Element {
        Point3D a, b;
        double radius;
    };

    /// ∫₀ᴸ dt / sqrt(|p − (a + t·u)|² + r²) along the segment a-b.
    static double LineIntegral(const Point3D& p, const Point3D& a, const Point3D& b, double r) {
        const double length = a.Distance(b);
        const Point3D u = (b - a) * (1.0 / length);
        const Point3D w = p - a;
        const double t0 = w.Dot(u);
        const double rho = std::sqrt(std::max(0.0, w.SquaredLength() - t0 * t0) + r * r);
        return std::asinh((length - t0) / rho) + std::asinh(t0 / rho);
    }

    /// The segment a-b with its z values mapped by z → sign·z + shift.
    static double ImageIntegral(const Point3D& p, const Element& e, double sign, double shift) {
        const Point3D a(e.a.x, e.a.y, sign * e.a.z + shift), b(e.b.x, e.b.y, sign * e.b.z + shift);
        return LineIntegral(p, a, b, e.radius);
    }

    /// Potential at p of a unit current spread evenly over element e.
    double Potential(const Point3D& p, const Element& e) const {
        // Depths are positive downwards in the image formulas; z = -depth here.
        double sum = ImageIntegral(p, e, 1.0, 0.0) + ImageIntegral(p, e, -1.0, 0.0);
        for (std::size_t i = 0; i < m_weights.size(); ++i) {
            const double s = 2.0 * static_cast<double>(i + 1) * m_top;
            sum += m_weights[i] * (ImageIntegral(p, e, 1.0, s) + ImageIntegral(p, e, 1.0, -s) +
                                   ImageIntegral(p, e, -1.0, s) + ImageIntegral(p, e, -1.0, -s));
        }
        return m_rho1 / (4.0 * std::numbers::pi) * sum / e.a.Distance(e.b);
    }

    /// Average over element i of the potential of a unit current on element j: composite
    /// Gauss-Legendre on i (two panels of eight points).
    double Coefficient(int i, int j) const {
        static constexpr double x[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                        -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                        0.7966664774136267,  0.9602898564975363};
        static constexpr double w[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                                        0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                                        0.2223810344533745, 0.1012285362903763};
        constexpr int kPanels = 2;
        const Element& ei = m_elements[static_cast<std::size_t>(i)];
        const Element& ej = m_elements[static_cast<std::size_t>(j)];
        double sum = 0.0;
        for (int panel = 0; panel < kPanels; ++panel)
            for (int k = 0; k < 8; ++k) {
                const double t = (panel + 0.5 * (x[k] + 1.0)) / kPanels;
                sum += w[k] * 0.5 / kPanels * Potential(ei.a + (ei.b - ei.a) * t, ej);
            }
        return sum;
    }

    /// Gaussian elimination with partial pivoting of the n × n row-major matrix.
    static std::vector<double> Solve(std::vector<double> a, std::vector<double> b, int n) {
        for (int k = 0; k < n; ++k) {
            int pivot = k;
            for (int i = k + 1; i < n; ++i)
                if (std::fabs(a[static_cast<std::size_t>(i) * n + k]) >
                    std::fabs(a[static_cast<std::size_t>(pivot) * n + k]))
                    pivot = i;
            if (a[static_cast<std::size_t>(pivot) * n + k] == 0.0)
                throw std::runtime_error("singular reference system");
            for (int j = 0; j < n; ++j)
                std::swap(a[static_cast<std::size_t>(k) * n + j], a[static_cast<std::size_t>(pivot) * n + j]);
            std::swap(b[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(pivot)]);
            for (int i = k + 1; i < n; ++i) {
                const double f =
                    a[static_cast<std::size_t>(i) * n + k] / a[static_cast<std::size_t>(k) * n + k];
                for (int j = k; j < n; ++j)
                    a[static_cast<std::size_t>(i) * n + j] -= f * a[static_cast<std::size_t>(k) * n + j];
                b[static_cast<std::size_t>(i)] -= f * b[static_cast<std::size_t>(k)];
            }
        }
        std::vector<double> x(static_cast<std::size_t>(n));
        for (int i = n - 1; i >= 0; --i) {
            double s = b[static_cast<std::size_t>(i)];
            for (int j = i + 1; j < n; ++j)
                s -= a[static_cast<std::size_t>(i) * n + j] * x[static_cast<std::size_t>(j)];
            x[static_cast<std::size_t>(i)] = s / a[static_cast<std::size_t>(i) * n + i];
        }
        return x;
    }

    /// The power series a/b, both of the same length with b[0] != 0, to that length.
    static std::vector<double> Divide(const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> c(a.size(), 0.0);
        for (std::size_t n = 0; n < a.size(); ++n) {
            double v = a[n];
            for (std::size_t j = 1; j <= n; ++j)
                v -= b[j] * c[n - j];
            c[n] = v / b[0];
        }
        return c;
    }

    static constexpr int kMostImages = 2000;
    static constexpr double kSmallestWeight = 1e-10;

    double m_rho1;
    std::vector<double> m_weights;  ///< of the images at 2n·top, n = 1, 2, ...
    double m_top;
    double m_length;
    std::vector<Element> m_elements;
};

}  // namespace solvertest
