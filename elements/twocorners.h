#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "geometry/point3d.h"
#include "platform/api/geometrytypes.h"

struct ViewTransform;

// What the elements given by two opposite corners (plates and blocks) share: the corners from the
// centre and sizes of their parameters and back, the quarter turns, and the picking of the corner
// handles, the projected outline and the screen rectangle around it.

/// The corners (metres) of the centre and sizes at `first` in the parameters (feet): three
/// coordinates of the centre, then the three sizes.
void CornersFromCentreAndSizes(const std::vector<double>& parameters, std::size_t first, Point3D& corner1,
                               Point3D& corner2);
/// The centre and sizes (feet) of the corners (metres) into the parameters from `first` on.
void CentreAndSizesFromCorners(const Point3D& corner1, const Point3D& corner2,
                               std::vector<double>& parameters, std::size_t first);

/// The count of quarter turns an angle in radians makes (1, 2 or 3), 0 when it makes none or is
/// more than 0.001 from one.
int QuarterTurns(double angle);
/// Turns the points about (cx, cy) when the angle is within 0.001 of a quarter, half or three-quarter
/// turn, by exactly that; returns the count of quarter turns made (0 for none).
int RotateByQuarterTurns(std::initializer_list<Point3D*> points, double cx, double cy, double angle);

/// 1 when the cursor is less than 8 pixels (in x and in y) from the first corner as projected, 2
/// for the second, else 0.
int PickCornerHandle(const Point3D& first, const Point3D& second, int screenX, int screenY,
                     const ViewTransform& view);
/// The points projected to whole pixels, z 0.
std::vector<Point3D> ProjectToPixels(std::span<const Point3D> points, const ViewTransform& view);
/// The bounding rectangle of the projected points grown by 5 pixels on every side.
platform::IntRect ScreenRectAround(std::span<const Point3D> points, const ViewTransform& view);
