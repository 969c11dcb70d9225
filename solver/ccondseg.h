#pragma once

// Stand-in until the grounding solver lands: the solver's own header replaces this file. It holds
// only the fields that an element fills when it adds a segment, under the solver's names.

#include <string>
#include <vector>

#include "geometry/point3d.h"

class M139Slvr;
class SolverModel;
class SolverElement;

/// One straight conductor segment of the segmented grounding system.
class CCondSeg final {
public:
    static constexpr int kConductorSegment = 0;
    static constexpr int kContributingSegment = 1;
    static constexpr int kEquivalentSegment = 2;
    static constexpr int kBuried = 1;
    static constexpr int kAerial = 2;

    CCondSeg(SolverModel* model, M139Slvr* solver) : pSolver(solver), pModel(model) {}

    int iKind = kConductorSegment;
    int iGroup = 0;
    int iPlacement = 0;
    int iElementIndex = 0;
    SolverElement* pOwner = nullptr;
    M139Slvr* pSolver = nullptr;
    SolverModel* pModel = nullptr;
    /// For an equivalent segment: indices into vContribSegs of the segments it stands for.
    std::vector<int> vEquivalenced;
    Point3D ptEnd1;
    Point3D ptEnd2;
    Point3D ptCentre;
    Point3D ptDirection;
    double dLength = 0.0;
    double dDiameter = 0.0;
    double dRadius = 0.0;
    double dResistancePerLength = 0.0;  ///< ohm per metre
    double dResistance = 0.0;
    double dConductance = 0.0;
    double dRelPermeability = 1.0;
    std::string sCondType;
    std::string sCondSize;

    /// Centre, radius, direction and length from the ends and the diameter; with `withResistance`
    /// also the resistance from the length and the conductance.
    void UpdateGeometry(int withResistance);
};
