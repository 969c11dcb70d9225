#pragma once

#include <string>
#include <vector>

/// One conductor of a tower: kind code (towerkinds.h), circuit, position in feet, and the
/// sub-conductor count and spacing (inches) that the bundle table gives it.
struct TowerConductor {
    int iKind = 0;
    int iCircuit = 1;
    double dX = 0.0;
    double dY = 0.0;
    int iSubConductors = 1;
    double dSpacing = 0.0;
};

/// Bundle entry of a circuit: sub-conductor count and their spacing in inches.
struct TowerBundle {
    int iCircuit = 1;
    int iSubConductors = 1;
    double dSpacing = 12.0;
};

/// A point of a tower's outline drawing, feet.
struct TowerPoint {
    double dX = 0.0;
    double dY = 0.0;
};

/// A cached copy of one tower of the tower library.
struct TowerRecord {
    std::string sName;
    std::string sTitle;
    int iStructure = 0;
    std::vector<TowerConductor> vConductors;  // kind, circuit and position only
    std::vector<TowerBundle> vBundles;
    std::vector<TowerPoint> vOutline;
    std::vector<int> vPolylineEnds;  // points stored after each polyline, closed by 0
};
