#pragma once

// Stand-in until the grounding solver lands: the solver's own header replaces this file. It holds
// only the fields that an element fills when it adds a segment.

#include <string>
#include <vector>

#include "geometry/point3d.h"

class M139Data;
class M139Slvr;
class SolverElement;

/// One straight conductor piece of the segmented grounding system.
class CCondSeg {
public:
    CCondSeg(M139Data* data, M139Slvr* solver) : pM139Data(data), pM139Slvr(solver) {}

    /// Completes centre, radius, direction and length from the ends and the diameter and, with
    /// the flag, the resistance and conductance from the resistance per metre. Returns 1.
    int UpdateGeometry(int withResistance);

    int iKind = 0;       ///< 0 conductor, 1 contributing, other values equivalent segment
    int iGroup = 0;      ///< ground group index
    int iPlacement = 0;  ///< 1 buried, 2 aerial
    int iElementIndex = 0;
    SolverElement* pOwner = nullptr;
    M139Data* pM139Data = nullptr;
    M139Slvr* pM139Slvr = nullptr;
    std::vector<int> vEquivalenced;  ///< contributing segments an equivalent segment stands for
    Point3D p1, p2, pCentre, pDirection;
    double dLength = 0.0;
    double dDiameter = 0.0;
    double dRadius = 0.0;
    double dResPerLength = 0.0;  ///< ohm per metre
    double dResistance = 0.0;
    double dConductance = 0.0;
    double dRelPermeability = 1.0;
    std::string sCondType;
    std::string sCondSize;
};
