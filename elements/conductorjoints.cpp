#include "elements/conductorjoints.h"

#include <algorithm>
#include <iterator>

#include "elements/electrode.h"
#include "elements/elementhost.h"
#include "solver/elementtype.h"

namespace {

constexpr int kJointConductorTypes[] = {
    ElementType::kRectangularMat,    ElementType::kHorizontalConductor, ElementType::kSingleRod,
    ElementType::kRodArray,          ElementType::kNonUniformMat,       ElementType::kSlantConductor,
    ElementType::kPolylineConductor, ElementType::kCircularConductor,   ElementType::kShieldConductor,
    ElementType::kOverheadConductor, ElementType::kGemConductor,        ElementType::kGemRod,
    ElementType::kChemicalRod};

}  // namespace

int IsJointConductorType(int type) {
    return std::find(std::begin(kJointConductorTypes), std::end(kJointConductorTypes), type) !=
                   std::end(kJointConductorTypes)
               ? 1
               : 0;
}

std::vector<NearbyConductor> ConductorsNear(ElementHost* host, const Electrode* self, const Point3D& point,
                                            double reach) {
    std::vector<NearbyConductor> found;
    if (!host)
        return found;
    const int count = host->GetElementCount();
    for (int i = 0; i < count; ++i) {
        Electrode* other = host->GetElementAt(i);
        if (!other || other == self || !IsJointConductorType(other->iType))
            continue;
        Point3D nearest;
        const double distance = other->DistanceToPoint(point, nearest, 0);
        if (distance < reach)
            found.push_back({other, distance});
    }
    std::stable_sort(found.begin(), found.end(), [](const NearbyConductor& a, const NearbyConductor& b) {
        return a.distance < b.distance;
    });
    return found;
}

int ConnectorNear(ElementHost* host, const Electrode* self, const Point3D& point, double reach) {
    if (!host)
        return 0;
    const int count = host->GetElementCount();
    for (int i = 0; i < count; ++i) {
        Electrode* other = host->GetElementAt(i);
        Point3D nearest;
        if (other && other != self && other->iType == ElementType::kConnector &&
            other->DistanceToPoint(point, nearest, 0) < reach)
            return 1;
    }
    return 0;
}

std::string JoinedSizesText(const std::string& a, const std::string& b) {
    const bool aFirst = a < b;
    return " (" + (aFirst ? a : b) + " to " + (aFirst ? b : a) + ")";
}
