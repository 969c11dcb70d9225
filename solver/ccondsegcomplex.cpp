// Voltage distribution factors by complex images (soil model 3).
//
// The potential of the segment's current is the direct term (when the observation point lies in the
// segment's layer) plus the images of the layer pair: copies of the segment at complex depths, each
// weighted by its complex amplitude. Every distance, logarithm and square root below is complex
// (principal branch) and the real part of the weighted sum is the potential.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numeric/complexarith.h"
#include "solver/ccondseg.h"
#include "solver/farimagesum.h"
#include "solver/imagecursor.h"
#include "solver/soilmodel.h"
#include "solver/solverglobals.h"

namespace {

using Complex = std::complex<double>;

constexpr double kFourPi = 4.0 * std::numbers::pi;
/// Beyond this many segment lengths the image counts as a point at its centre.
constexpr double kFarFieldFactor = 20.0;
/// Relative position of the perpendicular foot closer than this to an image end: no split.
constexpr double kSplitTolerance = 1e-10;
/// A complex-depth pair value departing from the far-field form by more than this fraction of the
/// image's size (|w|/|R| over the two lengths) is replaced by it. The size, not the far-field form
/// itself, is the measure: the real part of a complex image's form can nearly cancel, and a sound
/// value would then be taken for a broken one.
constexpr double kFallbackRatio = 0.5;

/// (c - p)·(c - p) for a point c of an image. Images move the segment in depth only, so c.x and c.y
/// are real: only the depth difference needs complex arithmetic.
Complex SquaredDistanceToImage(const ComplexPoint3D& c, const Point3D& p) {
    const double dx = c.x.real() - p.x;
    const double dy = c.y.real() - p.y;
    const double a = c.z.real() - p.z;
    const double b = c.z.imag();
    return {dx * dx + dy * dy + (a * a - b * b), a * b + b * a};
}

/// |sqrt(z)| > limit, tested as |z|² > limit⁴ (|sqrt z|⁴ = |z|²) without a root or a modulus.
bool RootExceeds(const Complex& z, double limit) {
    const double limit2 = limit * limit;
    return numeric::SquaredMagnitude(z) > limit2 * limit2;
}

/// The squared horizontal distance of two points: the same for every image of one of them, which
/// moves in depth only.
double HorizontalSquared(const Point3D& a, const Point3D& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

/// Starts the cursor on the segment's images seen from the observation point: at the direct term
/// (true) when the point lies in the segment's layer, else before the first image (false); sigma 0
/// when the layer pair has no images.
bool StartImages(const CCondSeg& segment, ImageCursor& cursor, const Point3D& observation) {
    cursor.end1 = ComplexPoint3D(segment.ptEnd1);
    cursor.end2 = ComplexPoint3D(segment.ptEnd2);
    cursor.centre = ComplexPoint3D(segment.ptCentre);
    cursor.direction = ComplexPoint3D(segment.ptDirection);
    cursor.depth1 = -segment.ptEnd1.z;
    cursor.depth2 = -segment.ptEnd2.z;
    cursor.weight = 1.0;
    const SoilModel& soil = *segment.pSoil;
    const int source = soil.LayerIndexOfDepth(-segment.ptCentre.z);
    const int observed = soil.LayerIndexOfDepth(-observation.z);
    const ComplexImageRecord* record = soil.ImageRecord(source, observed);
    if (record == nullptr) {
        cursor.sigma = 0.0;
        cursor.term = cursor.end = nullptr;
        return false;
    }
    cursor.sigma = record->dSrcConductivity;
    cursor.term = record->vTerms.data();
    cursor.end = cursor.term + record->vTerms.size();
    return source == observed;
}

/// Puts the cursor on the image of the segment by `term` (of a type 1..4).
void PlaceOnImage(const CCondSeg& segment, ImageCursor& cursor, const ImageTerm& term) {
    const Complex z1 = ImageHeight(term, -cursor.depth1);
    const Complex z2 = ImageHeight(term, -cursor.depth2);
    const double inverseLength = 1.0 / segment.dLength;
    const Point3D& e1 = segment.ptEnd1;
    const Point3D& e2 = segment.ptEnd2;
    cursor.end1 = ComplexPoint3D(e1.x, e1.y, z1);
    cursor.end2 = ComplexPoint3D(e2.x, e2.y, z2);
    cursor.centre = ComplexPoint3D(segment.ptCentre.x, segment.ptCentre.y, (z1 + z2) * 0.5);
    cursor.direction = ComplexPoint3D((e2.x - e1.x) * inverseLength, (e2.y - e1.y) * inverseLength,
                                      (z2 - z1) * inverseLength);
    cursor.weight = term.cAmplitude;
}

/// Adds to `sum` the images from the cursor on, seen from height z at the squared horizontal distance
/// h2 of the centres: those whose centres lie beyond `limit` as points (scale · Re(A / R)), a run of
/// them at a time on vector registers, and each nearer one by integrate(cursor) with the cursor on
/// it. Leaves the cursor past the last image.
template <class Integrate>
void AddFarAndNearImages(const CCondSeg& segment, ImageCursor& cursor, double h2, double z, double limit,
                         double scale, double& sum, Integrate integrate) {
    FarImageChunk chunk;
    bool ended = false;
    while (!ended && cursor.term != cursor.end) {
        const ImageTerm* first = cursor.term;
        const int count =
            LoadFarImageChunk(first, cursor.end, -cursor.depth1, -cursor.depth2, z, chunk, ended);
        if (count == 0)
            break;
        sum += scale * SumFarImages(chunk, h2, limit);
        for (int k = 0; k < count; ++k)
            if (chunk.Near(k)) {
                PlaceOnImage(segment, cursor, first[k]);
                sum += integrate(cursor);
            }
        cursor.term = first + count;
    }
    cursor.term = cursor.end;
}

}  // namespace

int CCondSeg::FirstImage(ImageCursor& cursor, const Point3D& observation) const {
    if (StartImages(*this, cursor, observation))
        return 1;
    return NextImage(cursor);
}

int CCondSeg::NextImage(ImageCursor& cursor) const {
    if (cursor.term == cursor.end)
        return 0;
    const ImageTerm& term = *cursor.term;
    if (term.iType < 1 || term.iType > 4)
        return 0;
    PlaceOnImage(*this, cursor, term);
    ++cursor.term;
    return 1;
}

double CCondSeg::PointVdfComplex(const Point3D& point) const {
    ImageCursor cursor;
    const bool direct = StartImages(*this, cursor, point);
    if (cursor.sigma <= 0.0)
        return -1.0;
    double sum = direct ? ComplexImageLineIntegral(cursor, point) : 0.0;
    AddFarAndNearImages(*this, cursor, HorizontalSquared(ptCentre, point), point.z, kFarFieldFactor * dLength,
                        dLength, sum,
                        [&](const ImageCursor& c) { return ComplexImageLineIntegral(c, point); });
    return sum / (cursor.sigma * kFourPi * dLength);
}

double CCondSeg::SelfVdfComplex() const {
    const double L = dLength;
    const double a = dRadius;
    const double r = std::sqrt(L * L + a * a);
    const double self = 2.0 * (L * std::log((L + r) / a) + a - r);
    ImageCursor cursor;
    FirstImage(cursor, ptCentre);
    if (cursor.sigma <= 0.0)
        return -1.0;
    // The cursor stands on the direct term, which the closed form `self` replaces.
    double sum = 0.0;
    while (NextImage(cursor))
        sum += ComplexImagePairIntegral(cursor, *this);
    return (self + sum) / (cursor.sigma * kFourPi * L * L);
}

double CCondSeg::MutualVdfComplex(const CCondSeg& q, int retry) const {
    ImageCursor cursor;
    const bool direct = StartImages(*this, cursor, q.ptCentre);
    if (cursor.sigma <= 0.0)
        return -1.0;
    double sum = direct ? ComplexImagePairIntegral(cursor, q) : 0.0;
    AddFarAndNearImages(*this, cursor, HorizontalSquared(ptCentre, q.ptCentre), q.ptCentre.z,
                        kFarFieldFactor * std::max(dLength, q.dLength), dLength * q.dLength, sum,
                        [&](const ImageCursor& c) { return ComplexImagePairIntegral(c, q); });
    const double v = sum / (cursor.sigma * kFourPi * dLength * q.dLength);
    if (!retry || !(v < 0.0))
        return v;
    // The reverse order integrates the other segment's images, which may fit better.
    const double reverse = q.MutualVdfComplex(*this, 0);
    if (reverse < 0.0) {
        CountKernelCorrection();
        return 0.0;
    }
    return reverse;
}

double CCondSeg::ComplexImageLineIntegral(const ImageCursor& cursor, const Point3D& point) const {
    const double L = dLength;
    const Complex rc2 = SquaredDistanceToImage(cursor.centre, point);
    if (RootExceeds(rc2, kFarFieldFactor * L))
        return L * numeric::RealOfQuotient(cursor.weight, numeric::PrincipalSqrt(rc2));
    const ComplexPoint3D& u = cursor.direction;
    const ComplexPoint3D p1 = cursor.end1 - point;
    const ComplexPoint3D p2 = cursor.end2 - point;
    const Complex s1 = p1.Dot(u);
    const Complex s2 = p2.Dot(u);
    const Complex r1 = p1.Length();
    const Complex r2 = p2.Length();
    Complex integral;
    if (s1.real() > kSplitTolerance) {
        integral = numeric::LogOfQuotient(r2 + s2, r1 + s1);
    } else if (s2.real() < -kSplitTolerance) {
        integral = numeric::LogOfQuotient(r1 - s1, r2 - s2);
    } else {
        // The foot of the perpendicular lies on the image: each side is integrated in the form that
        // keeps its digits, from a point just beside the foot.
        const double span = s2.real() - s1.real();
        const double t1 = -s1.real() / span;
        const double t2 = s2.real() / span;
        const ComplexPoint3D foot = cursor.end1 * t2 + cursor.end2 * t1;
        const ComplexPoint3D offset = u * kSplitTolerance;
        Complex after = 0.0, before = 0.0;
        if (t2 > kSplitTolerance) {
            const ComplexPoint3D m = foot - point + offset;
            after = numeric::LogOfQuotient(r2 + s2, m.Length() + m.Dot(u));
        }
        if (t1 > kSplitTolerance) {
            const ComplexPoint3D m = foot - point - offset;
            before = numeric::LogOfQuotient(r1 - s1, m.Length() - m.Dot(u));
        }
        integral = before + after;
    }
    return numeric::RealOfProduct(cursor.weight, integral);
}

double CCondSeg::ComplexImagePairIntegral(const ImageCursor& cursor, const CCondSeg& q) const {
    const Complex rc2 = SquaredDistanceToImage(cursor.centre, q.ptCentre);
    const double longer = std::max(dLength, q.dLength);
    if (IsRealImage(cursor)) {
        // rc2 is real and not negative.
        const double limit = kFarFieldFactor * longer;
        if (rc2.real() > limit * limit)
            return dLength * q.dLength * cursor.weight.real() / std::sqrt(rc2.real());
        return ComplexPairByOrientation(cursor, q);
    }
    const double far =
        dLength * q.dLength * numeric::RealOfQuotient(cursor.weight, numeric::PrincipalSqrt(rc2));
    if (RootExceeds(rc2, kFarFieldFactor * longer))
        return far;
    const double value = ComplexPairByOrientation(cursor, q);
    if (cursor.end1.z.imag() == 0.0)
        return value;
    const double size = dLength * q.dLength * std::sqrt(numeric::SquaredMagnitude(cursor.weight)) /
                        std::sqrt(std::sqrt(numeric::SquaredMagnitude(rc2)));
    if (std::fabs(far - value) > kFallbackRatio * size) {
        CountKernelCorrection();
        return far;
    }
    return value;
}
