#pragma once

#include <string>
#include <vector>

/// One line of the bill of materials that an element contributes.
struct MaterialItem {
    std::string sDescription;  ///< e.g. conductor type and size joined by "/", or a part name
    std::string sUnit;         ///< "feet" or "meters" for lengths, other words for volumes, empty for pieces
    double dQuantity = 0.0;    ///< length or volume in that unit
    int iCount = 0;            ///< number of pieces; 0 for items measured by length or volume
    std::vector<int> vElementIndices;  ///< elements summed into the line (the bill fills it)
};

/// One record of the conductor list of the ground model's conductor reports.
struct ConductorListItem {
    std::string sKind;      ///< e.g. "Horizontal Conductor"
    std::string sCondType;  ///< conductor type, or the filling resistivity of G.E.M. conductors
    std::string sCondSize;  ///< conductor size, or the trench width
    double dDepth = 0.0;    ///< burial depth, feet
    double dLength = 0.0;   ///< horizontal length, feet
    double dValue3 = 0.0;
    std::vector<double> vX;  ///< x of the conductor's points, feet
    std::vector<double> vY;  ///< y of the conductor's points, feet
};
