#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "geometry/point3d.h"

class Electrode;

/// The values of the element substitution form, kept from one opening to the next for the whole
/// run and shared by every editor view. Lengths in metres, angles in degrees unless named.
struct SubstitutionSettings {
    int iOption = 0;                   ///< 0 to 10, -1 none chosen
    double dDiameter = 1.0;            ///< well diameter or trench width of options 1 and 2
    double dResistivity = 1.0;         ///< ohm-metres, the filling of option 1
    double dTolerance = 0.5;           ///< how far off its row a rod may stand (option 9)
    double dPostDepth = 0.4572;        ///< the connecting conductor's depth of option 9's arrays
    double dAngle = 0.0;               ///< row direction of alignment mode 2
    double dAngleRadians = 0.0;        ///< the same folded into [-pi/2, pi/2]
    std::string sCondType = "COPPER";  ///< connecting conductor of option 9's arrays
    std::string sCondSize = "1/0";
    int iAlignMode = 0;      ///< rows along x (0), along y (1) or along the angle (2)
    int iLayer = 0;          ///< the symbols' layer of option 10
    int iDeleteSymbols = 1;  ///< option 10 deletes the symbols it replaces
};

extern SubstitutionSettings g_SubstitutionSettings;
/// The settings at program start.
void ResetSubstitutionSettings();

// The parts of the substitution that need no view: what an element becomes under an option, the
// rows that selected rods form and the array each row gives, and the clusters of symbols.
namespace substitution {

/// An angle (radians) folded into [-pi/2, pi/2]: a direction and its opposite are one row direction.
double FoldDirection(double radians);

/// What the element becomes under the settings' option 0 to 9; null when its class has nothing
/// for the option (option 5 answers through the registered polygonal line rows).
std::unique_ptr<Electrode> Replacement(Electrode& element, const SubstitutionSettings& settings);

/// The rows of rods: from the first rod not yet in a row, every later one whose top lies within
/// the tolerance of the row through that first top joins it (mode 2 compares directions as row
/// directions, so that 89 and -89 degrees are 2 degrees apart). Rows of one rod are left out.
/// `tops` and `tolerance` in one length unit.
std::vector<std::vector<std::size_t>> RodRows(const std::vector<Point3D>& tops, double tolerance, int mode,
                                              double foldedAngle);

/// The straight path of a row: its two ends and the spacing of its rods (the unit of `tops`).
struct RowPath {
    Point3D first;
    Point3D second;
    double spacing = 0.0;
};
/// Mode 0 runs along x at the mean y, mode 1 along y at the mean x, mode 2 from the rod of the
/// smallest to the one of the largest x (or y, for rows steeper than 45 degrees).
RowPath RowEnds(const std::vector<Point3D>& tops, int mode, double foldedAngle);

/// The plan box of an element: minimum and maximum corner.
struct PlanBox {
    double xMin, xMax, yMin, yMax;
};
/// The centres (z 0) of the clusters the boxes form, where boxes closer than `gap` join, in the
/// order of each cluster's first box.
std::vector<Point3D> ClusterCentres(const std::vector<PlanBox>& boxes, double gap);

}  // namespace substitution
