#pragma once

#include <string>
#include <vector>

#include "geometry/point3d.h"

class Electrode;
class ElementHost;

// The joint searches of the rod tops, connectors and pig tails: which conductors of the model meet
// at a point, for the sizes that their connector rows in the bill of materials name.

/// Reach of a joint: conductors nearer than this (metres) are joined.
inline constexpr double kJointReach = 0.5;

/// 1 for the element types that count as conductors at a joint: mats, horizontal, slant,
/// polyline and circular conductors, rods and rod arrays, shield and overhead conductors,
/// conductors and rods in enhancement material, vertical chemical rods.
int IsJointConductorType(int type);

struct NearbyConductor {
    Electrode* element;
    double distance;  ///< metres, the element's DistanceToPoint (mode 0)
};

/// The joint conductors of the host's model nearer than `reach` to `point`, nearest first (the
/// earlier in the model on equal distances); `self` is passed over.
std::vector<NearbyConductor> ConductorsNear(ElementHost* host, const Electrode* self, const Point3D& point,
                                            double reach = kJointReach);
/// 1 when a connector element of the model lies nearer than `reach` to the point.
int ConnectorNear(ElementHost* host, const Electrode* self, const Point3D& point, double reach);
/// " (A to B)" with the two sizes in plain text order, the lower first.
std::string JoinedSizesText(const std::string& a, const std::string& b);
