#pragma once

#include <optional>
#include <span>

#include "geometry/point2d.h"

// The GPS-to-local mapping: the earth is a sphere treated as locally flat around the first
// reference point, and the drawing's plane frame is the east-north frame turned and shifted, never
// scaled (a metre in the drawing is a metre on the ground; the two baselines' difference is only
// reported). Angles are radians throughout; degrees appear only in texts.

/// One point of the mapping: local x and y (metres) and longitude and latitude (radians, east and
/// north positive). The same record carries a reference point and a point being mapped.
struct GpsRefPoint {
    double x = 0.0;
    double y = 0.0;
    double longitude = 0.0;
    double latitude = 0.0;
};

inline constexpr double kGpsEarthRadius = 6378150.0;
/// Shortest accepted baseline between the two reference points, in the drawing and on the ground.
inline constexpr double kGpsMinimumBaseline = 10.0;
/// Largest east or north offset (after rotation into the drawing) a mapped point may have.
inline constexpr double kGpsDistanceLimit = 10000.0;

/// Why the mapping or a point was refused.
enum class GpsFault { None, TooFewPoints, LocalTooClose, GpsTooClose, TooFar };

/// The message of a refusal; empty for GpsFault::None.
const char* GpsFaultText(GpsFault fault);

/// Metres east and north of `origin` of the position (longitude, latitude); the east distance
/// uses the cosine of the origin's latitude whatever the point's.
Point2D GpsEastNorth(const GpsRefPoint& origin, double longitude, double latitude);

/// The mapping fixed by two reference points; the first is the origin of the flat earth.
class GpsMapping {
public:
    /// Checks the two baselines (drawing first, then ground: both at least kGpsMinimumBaseline);
    /// empty with `fault` set when one is too short.
    static std::optional<GpsMapping> FromPair(const GpsRefPoint& first, const GpsRefPoint& second,
                                              GpsFault& fault);
    /// The mapping of the first two points of `points`; empty with `fault` set for fewer points or
    /// a refused pair.
    static std::optional<GpsMapping> FromPoints(std::span<const GpsRefPoint> points, GpsFault& fault);

    /// Drawing baseline minus ground baseline, metres.
    double ErrorMetres() const { return m_errorMetres; }
    double ErrorFeet() const;
    /// Direction of geographic north in the drawing, counter-clockwise from +x, within -pi to pi.
    double NorthAngle() const { return m_northAngle; }
    /// The angle that turns a drawing direction counter-clockwise into the same east-north one.
    double Rotation() const { return m_rotation; }

    /// The drawing position of (longitude, latitude); empty when it lies more than
    /// kGpsDistanceLimit east or north of the origin after rotation.
    std::optional<Point2D> ToLocal(double longitude, double latitude) const;
    /// Longitude and latitude of a drawing position; no distance limit.
    void ToGps(double x, double y, double& longitude, double& latitude) const;

private:
    GpsRefPoint m_origin;
    double m_errorMetres = 0.0;
    double m_northAngle = 0.0;
    double m_rotation = 0.0;
};

/// Longitude and latitude of `point` to its x and y through the first two reference points. 1 when
/// written; 0 on refusal with the point unchanged and, when `showMessages` is non-zero, the
/// refusal shown. errorFeet and northAngle are written as soon as the reference points pass.
int ConvertGpsToLocal(std::span<const GpsRefPoint> references, GpsRefPoint& point, double& errorFeet,
                      double& northAngle, int showMessages);
/// x and y of `point` to its longitude and latitude, as ConvertGpsToLocal but without a distance
/// limit.
int ConvertLocalToGps(std::span<const GpsRefPoint> references, GpsRefPoint& point, double& errorFeet,
                      double& northAngle, int showMessages);
