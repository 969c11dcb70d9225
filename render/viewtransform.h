#pragma once

#include <span>

#include "platform/api/geometrytypes.h"

struct Point3D;

namespace platform {
class Dc;
}

/// The world-to-screen mapping of one 2-D view of the ground model: plan (1, x right, y up), side
/// X-Z (2), side Y-Z (3) or perspective (4). Plain data, copied as a whole. Screen y grows downwards.
/// The owner sets scale, origin, centre, the four sines and cosines and the client rectangle, then
/// calls SetClipRect before drawing; the projections expect a scale above 0.
struct ViewTransform {
    /// The scales a fitted editor view takes, pixels per metre.
    static constexpr double kLeastScale = 0.01;
    static constexpr double kMostScale = 1500.0;

    ViewTransform();

    int iProjection = 1;        ///< projection type 1-4
    int iStoredValue = 20;      ///< kept with the stored projection in the ground-system file only
    int iPenWidth = 0;          ///< printed line width in device pixels; 0 on screen
    double dPixelFactor = 1.0;  ///< device pixels per screen pixel (above 1 when printing)
    double dGlyphFactor = 1.0;  ///< size factor of vector glyphs
    double dScale = 0.0;        ///< screen pixels per metre; 0 until the view is fitted
    double dOriginX = 0.0;      ///< screen position of the centre point (pixels)
    double dOriginY = 0.0;
    double dEyeDistance = 100.0;  ///< centre to eye of the perspective view (metres)
    double dElevation = 0.5;      ///< radians
    double dAzimuth = 0.5;        ///< radians
    double dCentreX = 0.0;        ///< world point drawn at the origin (metres)
    double dCentreY = 0.0;
    double dCentreZ = 0.0;
    double dSinElevation = 0.0;
    double dSinAzimuth = 0.0;
    double dCosElevation = 0.0;
    double dCosAzimuth = 0.0;
    double dClipLeft = 0.0;  ///< clip rectangle in screen pixels (note the order)
    double dClipRight = 0.0;
    double dClipTop = 0.0;
    double dClipBottom = 0.0;
    double dCoordLimit = 0.0;      ///< 10 times the largest absolute client-rectangle coordinate
    int iOutputFlag = 0;           ///< 1 while drawing for a printer or print preview
    platform::IntRect rcClient{};  ///< drawing area in device pixels

    /// World point to screen doubles; an unknown type leaves sx, sy unchanged.
    void Project(const Point3D& p, double& sx, double& sy) const;
    void ProjectXYZ(double x, double y, double z, double& sx, double& sy) const;
    /// Screen coordinates truncated toward zero; an unknown type leaves sx, sy unchanged.
    void ProjectTrunc(const Point3D& p, int& sx, int& sy) const;
    /// Screen point by adding 0.5 and truncating; an unknown type gives (0, 0).
    void ProjectToPoint(const Point3D& p, platform::IntPoint& out) const;
    void ProjectXYZToPoint(double x, double y, double z, platform::IntPoint& out) const;
    /// A point (u, v) already in the view's plane (held in p.x, p.y); types 1-3 only, others leave
    /// the outputs unchanged.
    void ProjectPlanar(const Point3D& p, double& sx, double& sy) const;
    void ProjectPlanarXY(double u, double v, double& sx, double& sy) const;
    /// Planar point to a screen point (+0.5, truncate); types other than 1-3 give (0, 0).
    void ProjectPlanarToPoint(double u, double v, platform::IntPoint& out) const;

    /// Inverse projection: the point of the view's plane (for the perspective view, of the ground
    /// plane z = 0) seen at (sx, sy). Returns 0 with out (0, 0, 0) when the perspective point lies
    /// above the horizon or beyond 1e6 m, and when the view has no usable scale.
    int ScreenToWorld(int sx, int sy, Point3D& out) const;

    /// Copies the client rectangle into the clip rectangle and derives the coordinate limit.
    ViewTransform& SetClipRect();

    /// 1 when the rectangle overlaps the client rectangle, touching edges included.
    int RectVisible(int left, int top, int right, int bottom) const;
};

/// Cohen-Sutherland clipping against the view's clip rectangle (boundary inside); returns 1 with the
/// clipped segment in place, or 0 when no part of it is visible.
int ClipSegmentToView(const ViewTransform& view, double& x1, double& y1, double& x2, double& y2);

/// Clips the screen segment and draws it with the current pen; 0 when nothing is visible, else 1.
int DrawClippedLine(platform::Dc& dc, const ViewTransform& view, double x1, double y1, double x2, double y2);

/// Projects, clips and draws a world line for plan and perspective views (in perspective cut at the
/// near plane 0.95 of the eye distance); side views draw nothing.
void DrawClippedLine3D(platform::Dc& dc, const ViewTransform& view, const Point3D& a, const Point3D& b);

/// Slides P3 along the line through P4 and P3 to where it meets the line through P1 parallel to
/// P2 − P3 (four x values, then four y values). Returns 0 and leaves P3 when the lines are nearly
/// parallel.
int IntersectLines2D(double x1, double x2, double& x3, double x4, double y1, double y2, double& y3,
                     double y4);

/// On a print-preview context converts the points from printer to screen device units and shifts
/// them by the output's viewport origin; on any other context does nothing.
void PreviewToScreenPoints(platform::Dc& dc, std::span<platform::IntPoint> points);
