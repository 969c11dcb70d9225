#include "geometry/gpsmapping.h"

#include <cmath>
#include <numbers>

#include "common/lengthunits.h"
#include "common/mathlib.h"
#include "common/messagebox.h"

const char* GpsFaultText(GpsFault fault) {
    switch (fault) {
        case GpsFault::None:
            return "";
        case GpsFault::TooFewPoints:
            return "Locked Reference Points Not Found (Two Are Required)";
        case GpsFault::LocalTooClose:
            return "Locked Reference Points too close together (Local Coordinates)";
        case GpsFault::GpsTooClose:
            return "Locked Reference Points too close together (GPS Coordinates)";
        case GpsFault::TooFar:
            return "Invalid Longitude and/or Latitude\r\nDistance is over 10 kilometers";
    }
    return "";
}

Point2D GpsEastNorth(const GpsRefPoint& origin, double longitude, double latitude) {
    return {std::cos(origin.latitude) * (longitude - origin.longitude) * kGpsEarthRadius,
            (latitude - origin.latitude) * kGpsEarthRadius};
}

std::optional<GpsMapping> GpsMapping::FromPair(const GpsRefPoint& first, const GpsRefPoint& second,
                                               GpsFault& fault) {
    const double dx = second.x - first.x;
    const double dy = second.y - first.y;
    const double local = std::sqrt(dx * dx + dy * dy);
    if (local < kGpsMinimumBaseline) {
        fault = GpsFault::LocalTooClose;
        return std::nullopt;
    }
    const Point2D en = GpsEastNorth(first, second.longitude, second.latitude);
    const double ground = std::sqrt(en.x * en.x + en.y * en.y);
    if (ground < kGpsMinimumBaseline) {
        fault = GpsFault::GpsTooClose;
        return std::nullopt;
    }
    fault = GpsFault::None;
    GpsMapping mapping;
    mapping.m_origin = first;
    mapping.m_errorMetres = local - ground;
    mapping.m_rotation = std::atan2(en.y, en.x) - std::atan2(dy, dx);
    double north = std::numbers::pi / 2 - mapping.m_rotation;
    if (north > std::numbers::pi)
        north -= 2 * std::numbers::pi;
    if (north < -std::numbers::pi)
        north += 2 * std::numbers::pi;
    mapping.m_northAngle = north;
    return mapping;
}

std::optional<GpsMapping> GpsMapping::FromPoints(std::span<const GpsRefPoint> points, GpsFault& fault) {
    if (points.size() < 2) {
        fault = GpsFault::TooFewPoints;
        return std::nullopt;
    }
    return FromPair(points[0], points[1], fault);
}

double GpsMapping::ErrorFeet() const {
    return m_errorMetres * kFeetPerMetre;
}

std::optional<Point2D> GpsMapping::ToLocal(double longitude, double latitude) const {
    const Point2D en = GpsEastNorth(m_origin, longitude, latitude);
    Point2D local;
    RotatePoint(-m_rotation, en.x, en.y, &local.x, &local.y);
    if (std::fabs(local.x) > kGpsDistanceLimit || std::fabs(local.y) > kGpsDistanceLimit)
        return std::nullopt;
    return Point2D(local.x + m_origin.x, local.y + m_origin.y);
}

void GpsMapping::ToGps(double x, double y, double& longitude, double& latitude) const {
    Point2D en;
    RotatePoint(m_rotation, x - m_origin.x, y - m_origin.y, &en.x, &en.y);
    longitude = en.x / (std::cos(m_origin.latitude) * kGpsEarthRadius) + m_origin.longitude;
    latitude = en.y / kGpsEarthRadius + m_origin.latitude;
}

namespace {

int Refuse(GpsFault fault, int showMessages) {
    if (showMessages)
        KyrMessageBox(GpsFaultText(fault));
    return 0;
}

/// The mapping of the reference points with its error and north angle handed out; empty after the
/// refusal.
std::optional<GpsMapping> CheckedMapping(std::span<const GpsRefPoint> references, double& errorFeet,
                                         double& northAngle, int showMessages) {
    GpsFault fault = GpsFault::None;
    auto mapping = GpsMapping::FromPoints(references, fault);
    if (!mapping) {
        Refuse(fault, showMessages);
        return std::nullopt;
    }
    errorFeet = mapping->ErrorFeet();
    northAngle = mapping->NorthAngle();
    return mapping;
}

}  // namespace

int ConvertGpsToLocal(std::span<const GpsRefPoint> references, GpsRefPoint& point, double& errorFeet,
                      double& northAngle, int showMessages) {
    const auto mapping = CheckedMapping(references, errorFeet, northAngle, showMessages);
    if (!mapping)
        return 0;
    const auto local = mapping->ToLocal(point.longitude, point.latitude);
    if (!local)
        return Refuse(GpsFault::TooFar, showMessages);
    point.x = local->x;
    point.y = local->y;
    return 1;
}

int ConvertLocalToGps(std::span<const GpsRefPoint> references, GpsRefPoint& point, double& errorFeet,
                      double& northAngle, int showMessages) {
    const auto mapping = CheckedMapping(references, errorFeet, northAngle, showMessages);
    if (!mapping)
        return 0;
    mapping->ToGps(point.x, point.y, point.longitude, point.latitude);
    return 1;
}
