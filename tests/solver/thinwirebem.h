#pragma once

// A reference for the solver's system resistances, written independently of it: a Galerkin
// boundary-element computation of thin buried wires. Each wire is cut into short elements of uniform
// leakage current; the element-averaged potential of a unit current on another element is the
// double integral of the soil's point-source Green function, the inner (along the source element) in
// closed form with the wire radius in the distance, the outer by composite Gauss-Legendre
// quadrature. The soil is uniform, or two-layered with every wire in the top layer (the classical
// image series of the layered half-space). All elements at 1 V give the resistance to remote earth.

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
        : m_rho1(rho1),
          m_k(top > 0.0 ? (rho2 - rho1) / (rho2 + rho1) : 0.0),
          m_top(top),
          m_length(elementLength) {}

    /// A straight wire between two points (z < 0 below the surface) of the given radius.
    void AddWire(const Point3D& a, const Point3D& b, double radius) {
        const int pieces = std::max(1, static_cast<int>(std::ceil(a.Distance(b) / m_length - 1e-9)));
        for (int i = 0; i < pieces; ++i)
            m_elements.push_back({a + (b - a) * (static_cast<double>(i) / pieces),
                                  a + (b - a) * (static_cast<double>(i + 1) / pieces), radius});
    }

    int ElementCount() const { return static_cast<int>(m_elements.size()); }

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
        if (m_k != 0.0) {
            double weight = 1.0;
            for (int n = 1; n < 2000; ++n) {
                weight *= m_k;
                if (std::fabs(weight) < 1e-10)
                    break;
                const double s = 2.0 * n * m_top;
                sum += weight * (ImageIntegral(p, e, 1.0, s) + ImageIntegral(p, e, 1.0, -s) +
                                 ImageIntegral(p, e, -1.0, s) + ImageIntegral(p, e, -1.0, -s));
            }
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

    double m_rho1;
    double m_k;
    double m_top;
    double m_length;
    std::vector<Element> m_elements;
};

}  // namespace solvertest
