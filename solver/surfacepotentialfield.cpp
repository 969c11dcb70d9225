// The surface potential of buried segments from tables of their images, built once per segment
// depth and length (see the header for the scheme).

#include "solver/surfacepotentialfield.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "numeric/gausslegendre.h"
#include "solver/compleximagerecord.h"
#include "solver/farimagesum.h"
#include "solver/radialtable.h"
#include "solver/segmenttable.h"
#include "solver/soilmodel.h"

namespace {

using Complex = std::complex<double>;

/// The segments' own rule: beyond this many segment lengths an image counts as a point.
constexpr double kFarFieldFactor = 20.0;
/// Below this |K| a two-layer series is uniform soil (the segments' own rule).
constexpr double kUniformK = 1e-5;
/// The Gauss-Legendre error aimed at for the near images, relative to the closest one.
constexpr double kQuadratureTolerance = 1e-9;
constexpr int kMostGaussPoints = 8;
/// Segment depths and lengths that get tables; segments of any further one evaluate themselves.
constexpr int kMostClasses = 32;
/// Metres a far table spans at most; beyond it the far images are summed directly.
constexpr double kMostTableSpan = 2000.0;
/// Images closer to the surface than this (metres) are left to the segment's own evaluation, whose
/// radius floors keep the logarithm finite.
constexpr double kClosestImage = 1e-3;

/// Nodes on [0, 1] and weights summing to 1 of the n-point Gauss-Legendre rule, n = 1..8.
struct GaussRule {
    std::array<double, kMostGaussPoints> node{}, weight{};
};

const GaussRule& Gauss(int n) {
    static const std::array<GaussRule, kMostGaussPoints + 1> rules = [] {
        std::array<GaussRule, kMostGaussPoints + 1> r{};
        for (int m = 1; m <= kMostGaussPoints; ++m) {
            numeric::GaussLegendre(m, r[m].node.data(), r[m].weight.data());
            for (int i = 0; i < m; ++i) {
                r[m].node[i] = 0.5 * (1.0 - r[m].node[i]);
                r[m].weight[i] *= 0.5;
            }
        }
        return r;
    }();
    return rules[static_cast<std::size_t>(n)];
}

/// Gauss-Legendre points that integrate 1/sqrt(t² + d²) along a piece of length L to the aimed
/// error (the singularity at distance d sets the rate); more than the rule holds when d is small.
int GaussPointsFor(double d, double length) {
    const double z = 2.0 * d / length;
    const double rate = std::log(z + std::sqrt(z * z + 1.0));
    if (!(rate > 0.0))
        return kMostGaussPoints + 1;
    return std::max(1, static_cast<int>(std::ceil(-std::log(kQuadratureTolerance) / (2.0 * rate))));
}

/// One term of a segment's potential: amplitude A at the complex height D above (or below) the
/// surface, Re(A / sqrt(ρ² + D²)) at horizontal distance ρ, and the squared horizontal distances
/// of the segment's centre at which the segment's own evaluation integrates it (near).
struct Image {
    Complex amplitude;
    Complex height;
    double nearFrom = 0.0, nearTo = -1.0;

    bool NearAt(double u) const { return u >= nearFrom && u <= nearTo; }
    double At(double rho) const { return (amplitude / std::sqrt(rho * rho + height * height)).real(); }
    void ValueAndSlope(double rho, double& f, double& df) const {
        const Complex w = rho * rho + height * height;
        const Complex root = std::sqrt(w);
        f = (amplitude / root).real();
        df = (-amplitude * rho / (w * root)).real();
    }
    /// A real image whose line integral takes the closed form.
    bool IsReal() const { return amplitude.imag() == 0.0 && height.imag() == 0.0; }
};

/// Near for |ρ² + D²| <= limit², the complex images' rule.
void SetNearByImageDistance(Image& image, double limit) {
    const double limit4 = limit * limit * limit * limit;
    const Complex d2 = image.height * image.height;
    const double e = d2.imag();
    if (e * e > limit4)
        return;
    const double s = std::sqrt(limit4 - e * e);
    image.nearFrom = std::max(0.0, -d2.real() - s);
    image.nearTo = -d2.real() + s;
}

}  // namespace

/// Segments of one soil, depth and length, and their tables.
struct SurfacePotentialField::DepthClass {
    /// Between two switches of the distance rules: the far images as one table of the centre's
    /// horizontal distance, the near ones as another integrated along the segment, and the near
    /// images too close to the surface for the rule in closed form.
    struct Span {
        double from = 0.0, to = 0.0;  ///< horizontal distances of the centre, metres
        bool ownEvaluation = false;   ///< a near image no table carries
        RadialTable far, near;
        std::vector<Image> farImages;  ///< summed directly beyond the far table
        int gaussPoints = 0;
        std::vector<std::pair<double, double>> closed;  ///< amplitude, squared height
    };
    struct Member {
        const CCondSeg* segment;
        double cx, cy, ex, ey, ux, uy, length;
        double currentRe, currentIm;
    };

    const SoilModel* soil = nullptr;
    double depth = 0.0, length = 0.0;
    double scale = 0.0;
    bool usable = false;
    std::vector<double> switches;  ///< squared distances, ascending
    std::vector<Span> spans;       ///< switches.size() + 1
    std::vector<Member> members;

    void Build(double reach);
    std::vector<Image> Images() const;
    double Value(const Member& m, double px, double py) const;
};

std::vector<Image> SurfacePotentialField::DepthClass::Images() const {
    std::vector<Image> images;
    const SoilModel& s = *soil;
    const double zc = depth;
    const double limit = kFarFieldFactor * length;
    if (s.iSoilModel == 3) {
        const int source = s.LayerIndexOfDepth(-zc);
        const ComplexImageRecord* record = s.ImageRecord(source, 0);
        if (record == nullptr || !(record->dSrcConductivity > 0.0))
            return {};
        if (source == 0)
            images.push_back({1.0, zc});
        static constexpr double kHeightSign[5] = {0.0, 1.0, -1.0, -1.0, 1.0};
        static constexpr double kDepthSign[5] = {0.0, 1.0, 1.0, -1.0, -1.0};
        for (const ImageTerm& term : record->vTerms) {
            if (term.iType < 1 || term.iType > 4)
                break;
            const double s2 = kDepthSign[term.iType];
            images.push_back({term.cAmplitude, Complex(kHeightSign[term.iType] * zc + s2 * term.cDepth.real(),
                                                       s2 * term.cDepth.imag())});
        }
        for (Image& image : images)
            SetNearByImageDistance(image, limit);
        return images;
    }
    // The image series: the direct term, then each stored image (depth a, weight w) as a copy at
    // zc + a and, for a source in the top layer, the mirrored copy at a - zc.
    images.push_back({1.0, zc});
    const int mode = std::fabs(s.dImageK) < kUniformK ? 0 : (zc > -s.dTopHeight ? 1 : 2);
    for (int i = 0; mode != 0 && i < s.nImageTerms - 1; ++i) {
        const double a = s.dImageDepth[static_cast<std::size_t>(i)];
        const double w = s.dImageWeight[static_cast<std::size_t>(i)];
        images.push_back({w, a + zc});
        if (mode == 1)
            images.push_back({w, a - zc});
    }
    // The series takes the whole segment near or far by its centre's distance.
    for (Image& image : images) {
        image.nearFrom = 0.0;
        image.nearTo = limit * limit - zc * zc;
    }
    return images;
}

void SurfacePotentialField::DepthClass::Build(double reach) {
    const SoilModel& s = *soil;
    if (s.iSoilModel == 3) {
        const ComplexImageRecord* record = s.ImageRecord(s.LayerIndexOfDepth(-depth), 0);
        if (record == nullptr || !(record->dSrcConductivity > 0.0))
            return;
        scale = 1.0 / (record->dSrcConductivity * 4.0 * std::numbers::pi);
    } else {
        const bool below = std::fabs(s.dImageK) >= kUniformK && !(depth > -s.dTopHeight);
        scale = (below ? 1.0 + s.dImageK : 1.0) * s.dRho1 / (2.0 * std::numbers::pi);
    }
    const std::vector<Image> images = Images();
    if (images.empty())
        return;
    for (const Image& image : images) {
        if (image.nearTo < 0.0)
            continue;
        if (image.nearFrom > 0.0)
            switches.push_back(image.nearFrom);
        switches.push_back(image.nearTo);
    }
    std::sort(switches.begin(), switches.end());
    switches.erase(std::unique(switches.begin(), switches.end()), switches.end());
    spans.resize(switches.size() + 1);
    const double half = 0.5 * length;
    for (std::size_t m = 0; m < spans.size(); ++m) {
        Span& span = spans[m];
        const double uFrom = m == 0 ? 0.0 : switches[m - 1];
        const double uTo = m < switches.size() ? switches[m] : std::numeric_limits<double>::infinity();
        span.from = std::sqrt(uFrom);
        span.to = std::sqrt(uTo);
        const double uMid = m < switches.size() ? 0.5 * (uFrom + uTo) : 2.0 * uFrom + 1.0;
        std::vector<Image> near;
        double closest = std::numeric_limits<double>::infinity();
        for (const Image& image : images) {
            if (!image.NearAt(uMid)) {
                span.farImages.push_back(image);
                continue;
            }
            const double d = std::fabs(image.height.real());
            if (GaussPointsFor(d, length) <= kMostGaussPoints) {
                near.push_back(image);
                closest = std::min(closest, d);
            } else if (image.IsReal() && d >= kClosestImage) {
                const double h2 = d * d;
                auto same = std::find_if(span.closed.begin(), span.closed.end(),
                                         [h2](const auto& c) { return c.second == h2; });
                if (same != span.closed.end())
                    same->first += image.amplitude.real();
                else
                    span.closed.push_back({image.amplitude.real(), h2});
            } else {
                span.ownEvaluation = true;
            }
        }
        if (span.ownEvaluation)
            continue;
        // The far sum varies on the scale of the far-field distance itself; beyond `reach` it is
        // summed directly.
        const double farTo = std::min({span.to, reach, span.from + kMostTableSpan});
        if (!span.farImages.empty() && farTo > span.from) {
            const double step = std::clamp(kFarFieldFactor * length / 60.0, 0.005, 0.25);
            span.far.Build(span.from, farTo, step, [&span](double rho, double& f, double& df) {
                f = df = 0.0;
                for (const Image& image : span.farImages) {
                    double g, dg;
                    image.ValueAndSlope(rho, g, dg);
                    f += g;
                    df += dg;
                }
            });
        }
        if (!near.empty()) {
            for (const Image& image : near)
                span.gaussPoints =
                    std::max(span.gaussPoints, GaussPointsFor(std::fabs(image.height.real()), length));
            const double step = std::clamp(closest / 40.0, 0.001, 0.1);
            span.near.Build(std::max(0.0, span.from - half), span.to + half, step,
                            [&near](double rho, double& f, double& df) {
                                f = df = 0.0;
                                for (const Image& image : near) {
                                    double g, dg;
                                    image.ValueAndSlope(rho, g, dg);
                                    f += g;
                                    df += dg;
                                }
                            });
        }
    }
    usable = true;
}

namespace {

/// ∫ dt / R along a horizontal piece from a point at horizontal offsets (ex, ey) to its end 1 and
/// height h (h2 = h²), direction (ux, uy), length L: the segments' own logarithm, in the form that
/// keeps its digits where the foot of the perpendicular falls.
double LineLog(double ex, double ey, double ux, double uy, double length, double h2) {
    const double s1 = ex * ux + ey * uy;
    const double s2 = s1 + length;
    const double fx = ex + length * ux, fy = ey + length * uy;
    const double r1 = std::sqrt(ex * ex + ey * ey + h2);
    const double r2 = std::sqrt(fx * fx + fy * fy + h2);
    double x;
    if (s1 >= 0.0) {
        x = (r2 + s2) / (r1 + s1);
    } else if (s2 <= 0.0) {
        x = (r1 - s1) / (r2 - s2);
    } else {
        const double cross = ux * ey - uy * ex;
        x = (r2 + s2) * (r1 - s1) / (cross * cross + h2);
    }
    return std::log(x);
}

}  // namespace

double SurfacePotentialField::DepthClass::Value(const Member& m, double px, double py) const {
    const double dx = px - m.cx, dy = py - m.cy;
    const double u = dx * dx + dy * dy;
    const std::size_t index =
        static_cast<std::size_t>(std::lower_bound(switches.begin(), switches.end(), u) - switches.begin());
    const Span& span = spans[index];
    const double rho = std::sqrt(u);
    if (span.ownEvaluation)
        return std::max(0.0, m.segment->PointVdf(Point3D(px, py, 0.0)));
    double sum = 0.0;
    if (!span.farImages.empty()) {
        if (!span.far.Empty() && rho <= span.far.To()) {
            sum += span.far(rho);
        } else {
            for (const Image& image : span.farImages)
                sum += image.At(rho);
        }
    }
    if (span.gaussPoints > 0 || !span.closed.empty()) {
        const double ex = m.ex - px, ey = m.ey - py;
        const double s1 = ex * m.ux + ey * m.uy;
        const double r2 = ex * ex + ey * ey;
        if (span.gaussPoints > 0) {
            const GaussRule& rule = Gauss(span.gaussPoints);
            double integral = 0.0;
            for (int g = 0; g < span.gaussPoints; ++g) {
                const double t = m.length * rule.node[static_cast<std::size_t>(g)];
                integral +=
                    rule.weight[static_cast<std::size_t>(g)] * span.near(std::sqrt(r2 + t * (2.0 * s1 + t)));
            }
            sum += integral;
        }
        for (const auto& [amplitude, h2] : span.closed)
            sum += amplitude * LineLog(ex, ey, m.ux, m.uy, m.length, h2) / m.length;
    }
    return std::max(0.0, scale * sum);
}

SurfacePotentialField::SurfacePotentialField(const SegmentTable& segments, int count,
                                             const EquivalentField& field, const SegmentTable& contributors,
                                             double reach)
    : field_(field), contributors_(contributors) {
    count = std::min(count, segments.Count());
    classes_.reserve(kMostClasses);
    for (int i = 0; i < count; ++i) {
        const CCondSeg& c = segments[i];
        if (c.iPlacement != CCondSeg::kBuried)
            continue;
        const bool handsOver = field.mode != 0 && c.iKind != CCondSeg::kConductorSegment;
        const bool horizontal = std::fabs(c.ptEnd1.z - c.ptEnd2.z) <= 1e-9 * std::max(1.0, c.dLength);
        if (handsOver || !horizontal || c.pSoil == nullptr || !(c.dLength > 0.0)) {
            ownEvaluation_.push_back(&c);
            continue;
        }
        const double depth = c.ptCentre.z, length = c.dLength;
        auto same = std::find_if(classes_.begin(), classes_.end(), [&](const DepthClass& k) {
            return k.soil == c.pSoil &&
                   std::fabs(k.depth - depth) <= 1e-9 * std::max(1.0, std::fabs(depth)) &&
                   std::fabs(k.length - length) <= 1e-9 * length;
        });
        if (same == classes_.end()) {
            if (static_cast<int>(classes_.size()) == kMostClasses) {
                ownEvaluation_.push_back(&c);
                continue;
            }
            DepthClass k;
            k.soil = c.pSoil;
            k.depth = depth;
            k.length = length;
            k.Build(reach);
            classes_.push_back(std::move(k));
            same = classes_.end() - 1;
        }
        if (!same->usable) {
            ownEvaluation_.push_back(&c);
            continue;
        }
        same->members.push_back({&c, c.ptCentre.x, c.ptCentre.y, c.ptEnd1.x, c.ptEnd1.y, c.ptDirection.x,
                                 c.ptDirection.y, c.dLength, c.cEarthCurrent.real(), c.cEarthCurrent.imag()});
    }
}

SurfacePotentialField::~SurfacePotentialField() = default;

int SurfacePotentialField::TabulatedSegments() const {
    int n = 0;
    for (const DepthClass& k : classes_)
        n += static_cast<int>(k.members.size());
    return n;
}

std::complex<double> SurfacePotentialField::Potential(double x, double y) const {
    double re = 0.0, im = 0.0;
    for (const DepthClass& k : classes_)
        for (const DepthClass::Member& m : k.members) {
            const double v = k.Value(m, x, y);
            re += m.currentRe * v;
            im += m.currentIm * v;
        }
    Complex voltage(re, im);
    const Point3D point(x, y, 0.0);
    for (const CCondSeg* segment : ownEvaluation_)
        segment->AddPointVoltage(point, voltage, field_, contributors_);
    return voltage;
}
