#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "elements/elementclass.h"
#include "elements/polylineconductor.h"
#include "solver/elementtype.h"

class CxDialog;

/// The polyline ground conductor (type 11, "PGH_CON"): a bare conductor buried at one depth along
/// an open polyline. It may carry an equivalent radius that stands for the conductor's size in the
/// solver, with the element's own ground resistance. PARAMETERS: vertex count n, burial depth
/// (feet), n pairs x, y (feet), then the equivalent-radius switch, the natural logarithm of the
/// equivalent radius (metres) and the element's resistance (ohms).
class GRD_GE11 final : public ElementClass<GRD_GE11, PolylineConductor> {
public:
    static constexpr int kType = ElementType::kPolylineConductor;
    /// Positions in `vParameters`: the vertex count and depth (feet), then x, y of each vertex from kVertices
    /// on; the equivalent-radius values follow the vertices.
    struct Param {
        enum : std::size_t { kVertexCount, kDepth, kVertices };
    };
    /// The logarithm stored for "no equivalent radius".
    static constexpr double kNoEquivalentRadius = 1000.0;

    explicit GRD_GE11(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// The new vertex takes the polyline's depth and becomes current.
    void AppendVertex(double x, double y, double z) override;
    int Properties() override;
    /// A fence post array along the vertices ("ALU_PIPE" "2INCH" for a conductor "N/A").
    std::unique_ptr<Electrode> SubstituteFencePosts();
    /// Horizontal conductors along the segments; the polyline stays.
    int Explode(std::vector<std::unique_ptr<Electrode>>* pieces) override;

    /// The form's OK step: names, conductor, the equivalent radius and resistance, the depth;
    /// 0 after its message for a negative depth or fewer than two vertices.
    int ApplyForm(CxDialog& form);

    int bUseEquivalentRadius = 0;
    double dEquivalentRadius = -1.0;  ///< metres; -1 when the parameters carry none
    double dElementResistance = 1.0;  ///< ohms

protected:
    /// The equivalent radius when it is switched on and known.
    double SegmentDiameter(double conductorDiameter) const override;
};
