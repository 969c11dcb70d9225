// Voltage distribution factors of a segment in a uniform or two-layer soil by image series.
//
// The soil constants come from the segment's soil model (SoilModel::Setup): K the reflection coefficient,
// H the top-layer thickness, and the stored images i with depth a_i (negative) and weight w_i. A
// source at height z in the top layer has images at z + a_i, z - a_i, -z + a_i and -z - a_i besides
// its surface mirror -z; a source in the bottom layer is seen through the interface. Near the
// observation point each image is a copy of the segment and its 1/R is integrated along it.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "solver/ccondseg.h"
#include "solver/farimagesum.h"
#include "solver/groundmodeloptions.h"
#include "solver/m139slvr.h"
#include "solver/segmenttable.h"
#include "solver/soilmodel.h"
#include "solver/solvermodel.h"

namespace {

/// Points above this height (metres) count as lying on the surface.
constexpr double kSurfaceLevel = -0.001;
/// Beyond this many segment lengths the segment counts as a point at its centre.
constexpr double kFarFieldFactor = 20.0;
/// Below this |K| the soil is uniform.
constexpr double kUniformK = 1e-5;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kFourPi = 4.0 * std::numbers::pi;

/// An invalid VDF (not positive, or not a number) becomes -1.
double Validated(double vdf) {
    return (vdf > 0.0) ? vdf : -1.0;
}

/// Where the source and the observation point lie: 0 uniform soil; 1 both in the top layer, 2 point
/// in the top layer and source below, 3 point below and source in the top layer, 4 both below.
int ImageMode(double k, double topHeight, double sourceZ, double pointZ) {
    if (std::fabs(k) < kUniformK)
        return 0;
    const bool sourceUpper = sourceZ > -topHeight;
    const bool pointUpper = pointZ > -topHeight;
    if (pointUpper)
        return sourceUpper ? 1 : 2;
    return sourceUpper ? 3 : 4;
}

/// PairIntegral of a segment p with the copies of q shifted in depth, the far ones (most pairs of a
/// large model) taken as points here without forming the copies: the horizontal distance of the
/// centres is the same for every copy. The same values as PairIntegral, which also takes the copies
/// beyond this limit as points.
class ShiftedPairs {
public:
    ShiftedPairs(const CCondSeg& p, const CCondSeg& q)
        : p_(p),
          q_(q),
          limit_(kFarFieldFactor * std::max(p.dLength, q.dLength)),
          product_(p.dLength * q.dLength) {
        const double dx = p.ptCentre.x - q.ptCentre.x;
        const double dy = p.ptCentre.y - q.ptCentre.y;
        h2_ = dx * dx + dy * dy;
    }

    double operator()(double dz1, double dz2) const {
        const double dz = p_.ptCentre.z - (q_.ptCentre.z + (dz1 + dz2) / 2.0);
        const double d = std::sqrt(h2_ + dz * dz);
        return d > limit_ ? product_ / d : p_.PairIntegral(q_, dz1, dz2);
    }

    /// value[t] = (*this)(dz1[t], dz2[t]) for t < n, the far copies on vector registers.
    void Evaluate(const double* dz1, const double* dz2, int n, double* value) const {
        FarCopyValues(dz1, dz2, n, h2_, p_.ptCentre.z, q_.ptCentre.z, limit_, product_, value);
        for (int t = 0; t < n; ++t)
            if (std::isnan(value[t]))
                value[t] = p_.PairIntegral(q_, dz1[t], dz2[t]);
    }

private:
    const CCondSeg& p_;
    const CCondSeg& q_;
    double limit_;
    double product_;
    double h2_;
};

/// Images per run of AddImageCopies.
constexpr int kImageRun = 16;

/// sum plus w_i · (v_i0 + ... + v_iK-1) for every stored image i in turn, v_ik the pair integral of
/// the k-th of the K copies whose end shifts shift(a_i, dz1, dz2) writes for the image's depth a_i:
/// the order of a plain loop, with the far copies of a run of images evaluated together.
template <int K, class Shift>
double AddImageCopies(const ShiftedPairs& pair, const SoilModel& s, int images, double sum, Shift shift) {
    double dz1[K * kImageRun], dz2[K * kImageRun], value[K * kImageRun];
    for (int first = 0; first < images; first += kImageRun) {
        const int run = std::min(kImageRun, images - first);
        for (int j = 0; j < run; ++j)
            shift(s.dImageDepth[static_cast<std::size_t>(first + j)], dz1 + K * j, dz2 + K * j);
        pair.Evaluate(dz1, dz2, K * run, value);
        for (int j = 0; j < run; ++j) {
            double copies = value[K * j];
            for (int k = 1; k < K; ++k)
                copies += value[K * j + k];
            sum += s.dImageWeight[static_cast<std::size_t>(first + j)] * copies;
        }
    }
    return sum;
}

}  // namespace

double CCondSeg::PointVdf(const Point3D& point) const {
    double vdf;
    if (pSoil->iSoilModel == 3)
        vdf = PointVdfComplex(point);
    else if (point.z > kSurfaceLevel)
        vdf = SurfacePointVdfImages(point.x, point.y);
    else
        vdf = BuriedPointVdfImages(point);
    return Validated(vdf);
}

double CCondSeg::SelfVdf() const {
    if (pSoil->iSoilModel == 3)
        return SelfVdfComplex();
    return SelfVdfImages();
}

double CCondSeg::MutualVdf(const CCondSeg& q) const {
    if (pSoil->iSoilModel == 3)
        return MutualVdfComplex(q, 1);
    return MutualVdfImages(q);
}

namespace {

/// Line integrals of 1/R from a fixed observation point along copies of one segment: the segment
/// shifted in z, or mirrored in the surface (z -> -z) and then shifted.
class CopyIntegrals {
public:
    CopyIntegrals(const CCondSeg& segment, const Point3D& point)
        : m_segment(segment), m_point(point), m_mirrorDirection(segment.ptDirection) {
        m_mirrorDirection.z = -m_mirrorDirection.z;
    }
    /// The copy whose ends lie at z + shift.
    double Shifted(double shift) const {
        const Point3D& e1 = m_segment.ptEnd1;
        const Point3D& e2 = m_segment.ptEnd2;
        return m_segment.ImageLineLog(Point3D(e1.x, e1.y, e1.z + shift) - m_point,
                                      Point3D(e2.x, e2.y, e2.z + shift) - m_point, m_segment.ptDirection);
    }
    /// The copy whose ends lie at -z + shift.
    double Mirrored(double shift) const {
        const Point3D& e1 = m_segment.ptEnd1;
        const Point3D& e2 = m_segment.ptEnd2;
        return m_segment.ImageLineLog(Point3D(e1.x, e1.y, shift - e1.z) - m_point,
                                      Point3D(e2.x, e2.y, shift - e2.z) - m_point, m_mirrorDirection);
    }

private:
    const CCondSeg& m_segment;
    Point3D m_point;
    Point3D m_mirrorDirection;
};

}  // namespace

double CCondSeg::SurfacePointVdfImages(double x, double y) const {
    const SoilModel& s = *pSoil;
    const double k = s.dImageK;
    const double zc = ptCentre.z;
    const int mode = std::fabs(k) < kUniformK ? 0 : (zc > -s.dTopHeight ? 1 : 2);
    const int images = s.nImageTerms - 1;
    const Point3D point(x, y, 0.0);
    const double r = ptCentre.Distance(point);

    double result;
    if (r > kFarFieldFactor * dLength) {
        const double dx = ptCentre.x - x, dy = ptCentre.y - y;
        const double rho2 = dx * dx + dy * dy;
        double sum = 1.0 / r;
        if (mode == 1) {
            for (int i = 0; i < images; ++i) {
                const double a = s.dImageDepth[i];
                sum += s.dImageWeight[i] * (1.0 / std::sqrt((a + zc) * (a + zc) + rho2) +
                                            1.0 / std::sqrt((a - zc) * (a - zc) + rho2));
            }
        } else if (mode == 2) {
            for (int i = 0; i < images; ++i) {
                const double a = s.dImageDepth[i];
                sum += s.dImageWeight[i] / std::sqrt((zc + a) * (zc + a) + rho2);
            }
            sum *= 1.0 + k;
        }
        result = sum * s.dRho1 / kTwoPi;
    } else {
        const CopyIntegrals copies(*this, point);
        double sum = copies.Shifted(0.0);
        if (mode == 1) {
            for (int i = 0; i < images; ++i)
                sum += s.dImageWeight[i] *
                       (copies.Shifted(s.dImageDepth[i]) + copies.Mirrored(s.dImageDepth[i]));
        } else if (mode == 2) {
            for (int i = 0; i < images; ++i)
                sum += s.dImageWeight[i] * copies.Shifted(s.dImageDepth[i]);
            sum *= 1.0 + k;
        }
        result = sum * s.dRho1 / (dLength * kTwoPi);
    }
    return Validated(result);
}

double CCondSeg::BuriedPointVdfImages(const Point3D& point) const {
    const SoilModel& s = *pSoil;
    const double k = s.dImageK;
    const double zs = ptCentre.z;
    const double zp = point.z;
    const int mode = ImageMode(k, s.dTopHeight, zs, zp);
    const int images = s.nImageTerms - 1;
    const double transmitted = 1.0 - k * k;
    const double r = ptCentre.Distance(point);
    // The interface image of a bottom-layer source: the first stored image when there is one, else
    // the same image from the constants (a soil with 1e-5 <= |K| <= 1e-4 stores no image).
    const double a0 = images > 0 ? s.dImageDepth[0] : s.dImageDepthStep;
    const double w0 = images > 0 ? s.dImageWeight[0] : k;

    double sum;
    if (r > kFarFieldFactor * dLength) {
        const double dx = ptCentre.x - point.x, dy = ptCentre.y - point.y;
        const double rho2 = dx * dx + dy * dy;
        auto D = [rho2](double h) { return 1.0 / std::sqrt(h * h + rho2); };
        sum = 1.0 / r;
        switch (mode) {
            case 0:
                sum += D(zs + zp);
                break;
            case 1:
                sum += D(zs + zp);
                for (int i = 0; i < images; ++i) {
                    const double a = s.dImageDepth[i];
                    sum += s.dImageWeight[i] *
                           (D(a + zs + zp) + D(a + zs - zp) + D(a - zs + zp) + D(a - zs - zp));
                }
                break;
            case 2:
                sum += D(zs + zp);
                for (int i = 0; i < images; ++i) {
                    const double a = s.dImageDepth[i];
                    sum += s.dImageWeight[i] * (D(zs + a - zp) + D(zs + a + zp));
                }
                sum *= 1.0 + k;
                break;
            case 3:
                sum += D(zs + zp);
                for (int i = 0; i < images; ++i) {
                    const double a = s.dImageDepth[i];
                    sum += s.dImageWeight[i] * (D(a - zs + zp) + D(a + zs + zp));
                }
                sum *= 1.0 + k;
                break;
            default: {
                double transmittedSum = D(zs + zp);
                for (int i = 0; i < images; ++i)
                    transmittedSum += s.dImageWeight[i] * D(zs + s.dImageDepth[i] + zp);
                sum += transmitted * transmittedSum - k * D(2.0 * s.dTopHeight + zp + zs);
                break;
            }
        }
    } else {
        const CopyIntegrals copies(*this, point);
        sum = copies.Shifted(0.0);
        switch (mode) {
            case 0:
                sum += copies.Mirrored(0.0);
                break;
            case 1:
                sum += copies.Mirrored(0.0);
                for (int i = 0; i < images; ++i) {
                    const double a = s.dImageDepth[i];
                    sum += s.dImageWeight[i] * (copies.Mirrored(-a) + copies.Shifted(a) + copies.Shifted(-a) +
                                                copies.Mirrored(a));
                }
                break;
            case 2:
                sum += copies.Mirrored(0.0);
                for (int i = 0; i < images; ++i) {
                    const double a = s.dImageDepth[i];
                    sum += s.dImageWeight[i] * (copies.Shifted(a) + copies.Mirrored(-a));
                }
                sum *= 1.0 + k;
                break;
            case 3:
                sum += copies.Mirrored(0.0);
                for (int i = 0; i < images; ++i) {
                    const double a = s.dImageDepth[i];
                    sum += s.dImageWeight[i] * (copies.Shifted(-a) + copies.Mirrored(-a));
                }
                sum *= 1.0 + k;
                break;
            default: {
                double transmittedSum = copies.Mirrored(0.0);
                for (int i = 0; i < images; ++i)
                    transmittedSum += s.dImageWeight[i] * copies.Mirrored(-s.dImageDepth[i]);
                sum += transmitted * transmittedSum - w0 * copies.Mirrored(a0);
                break;
            }
        }
        sum /= dLength;
    }
    const double rho = mode == 4 ? s.dRho2 : s.dRho1;
    return Validated(sum * rho / kFourPi);
}

double CCondSeg::SelfVdfImages() const {
    const SoilModel& s = *pSoil;
    const double k = s.dImageK;
    const double h = s.dTopHeight;
    const int images = s.nImageTerms - 1;
    const double L = dLength;
    const double a = dRadius;
    const double r = std::sqrt(L * L + a * a);
    const double self = 2.0 * (L * std::log((L + r) / a) + a - r);
    const double m1 = -2.0 * ptEnd1.z;
    const double m2 = -2.0 * ptEnd2.z;

    double v;
    if (ptCentre.z > -h) {
        double sum = self + PairIntegral(*this, m1, m2);
        for (int i = 0; i < images; ++i) {
            const double ai = s.dImageDepth[i];
            sum += s.dImageWeight[i] *
                   (PairIntegral(*this, ai, ai) + PairIntegral(*this, -ai, -ai) +
                    PairIntegral(*this, ai + m1, ai + m2) + PairIntegral(*this, m1 - ai, m2 - ai));
        }
        v = sum * s.dRho1;
    } else {
        const double transmitted = 1.0 - k * k;
        double transmittedSum = PairIntegral(*this, m1, m2);
        for (int i = 0; i < images; ++i) {
            const double ai = s.dImageDepth[i];
            transmittedSum += s.dImageWeight[i] * PairIntegral(*this, m1 - ai, m2 - ai);
        }
        const double sum =
            self + transmitted * transmittedSum - k * PairIntegral(*this, m1 - 2.0 * h, m2 - 2.0 * h);
        v = sum * s.dRho2;
    }
    return Validated(v / (kFourPi * L * L));
}

double CCondSeg::MutualVdfImages(const CCondSeg& q) const {
    const SoilModel& s = *pSoil;
    const double k = s.dImageK;
    const double h = s.dTopHeight;
    const int images = s.nImageTerms - 1;
    const double m1 = -2.0 * q.ptEnd1.z;
    const double m2 = -2.0 * q.ptEnd2.z;
    const bool thisUpper = ptCentre.z > -h;
    const bool otherUpper = q.ptCentre.z > -h;
    const ShiftedPairs pair(*this, q);

    // The copies of image a shift q's ends by (a, a), (-a, -a), (a + m1, a + m2) or (m1 - a, m2 - a),
    // m1 and m2 being the shifts of its mirror in the surface.
    double v;
    if (thisUpper && otherUpper) {
        const double sum = AddImageCopies<4>(pair, s, images, pair(0.0, 0.0) + pair(m1, m2),
                                             [&](double a, double* dz1, double* dz2) {
                                                 dz1[0] = dz2[0] = a;
                                                 dz1[1] = dz2[1] = -a;
                                                 dz1[2] = a + m1;
                                                 dz2[2] = a + m2;
                                                 dz1[3] = m1 - a;
                                                 dz2[3] = m2 - a;
                                             });
        v = sum * s.dRho1;
    } else if (thisUpper) {
        const double sum = AddImageCopies<2>(pair, s, images, pair(0.0, 0.0) + pair(m1, m2),
                                             [&](double a, double* dz1, double* dz2) {
                                                 dz1[0] = dz2[0] = a;
                                                 dz1[1] = m1 - a;
                                                 dz2[1] = m2 - a;
                                             });
        v = sum * s.dRho2 * (1.0 - k);
    } else if (!otherUpper) {
        const double transmitted = 1.0 - k * k;
        const double transmittedSum =
            AddImageCopies<1>(pair, s, images, pair(m1, m2), [&](double a, double* dz1, double* dz2) {
                dz1[0] = m1 - a;
                dz2[0] = m2 - a;
            });
        const double sum =
            pair(0.0, 0.0) - k * pair(m1 - 2.0 * h, m2 - 2.0 * h) + transmitted * transmittedSum;
        v = sum * s.dRho2;
    } else {
        const double sum = AddImageCopies<2>(pair, s, images, pair(0.0, 0.0) + pair(m1, m2),
                                             [&](double a, double* dz1, double* dz2) {
                                                 dz1[0] = dz2[0] = -a;
                                                 dz1[1] = m1 - a;
                                                 dz2[1] = m2 - a;
                                             });
        v = sum * s.dRho1 * (1.0 + k);
    }
    return Validated(v / (kFourPi * dLength * q.dLength));
}

int CCondSeg::AddPointVoltage(const Point3D& point, std::complex<double>& voltage) const {
    static const SegmentTable kNone;
    EquivalentField field;
    if (pModel != nullptr)
        field = {pModel->GetOptions().iEquivalentMode, pModel->GetOptions().dFarFieldDistance};
    AddPointVoltage(point, voltage, field, pSolver != nullptr ? pSolver->vContribSegs : kNone);
    return 1;
}

void CCondSeg::AddPointVoltage(const Point3D& point, std::complex<double>& voltage,
                               const EquivalentField& field, const SegmentTable& contributors) const {
    if (iPlacement != kBuried)
        return;
    if (field.mode != 0 && iKind != kConductorSegment) {
        const double d = DistanceToLine(point);
        double farLimit = field.farFieldDistance;
        double nearLimit;
        if (farLimit < 0.0) {
            farLimit = std::fabs(farLimit);
            nearLimit = std::numeric_limits<double>::infinity();
        } else {
            nearLimit = farLimit / 2.0;
        }
        // Between the near and the far limit the contributing segments hand over to the equivalent
        // segment linearly.
        double f = 0.0, g = 1.0;
        if (d > nearLimit) {
            f = (d - nearLimit) / (farLimit - nearLimit);
            g = 1.0 - f;
        }
        if (d <= farLimit) {
            for (int index : vEquivalenced) {
                const CCondSeg* contributing = contributors.At(index);
                if (contributing == nullptr)
                    continue;
                // Counted before every solution; an uncounted segment shares with no one.
                const int sharers = std::max(1, contributing->nContributors);
                voltage += contributing->cEarthCurrent * (g / sharers) *
                           std::max(0.0, contributing->PointVdf(point));
            }
            voltage += cEarthCurrent * f * std::max(0.0, PointVdf(point));
            return;
        }
    }
    voltage += cEarthCurrent * std::max(0.0, PointVdf(point));
}
