#pragma once

#include <memory>
#include <string>
#include <vector>

#include "elements/aerialconductor.h"
#include "elements/elementclass.h"
#include "solver/elementtype.h"

/// The shield conductor (type 22, "STR_SLD"): an aerial ground wire along a 3-D polyline above the
/// site, bonded to the grounding system, which gives the solver aerial segments. PARAMETERS: the
/// vertex count n and n triples x, y, z (feet, z the height above ground).
class GRD_GE22 final : public ElementClass<GRD_GE22, AerialConductor> {
public:
    static constexpr int kType = ElementType::kShieldConductor;

    explicit GRD_GE22(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    int Properties() override;
    std::unique_ptr<Electrode> SubstituteOverheadConductor();
    /// Two-vertex shield conductors along the segments; the conductor stays.
    int Explode(std::vector<std::unique_ptr<Electrode>>* pieces) override;
    /// Vertices closer than one conductor diameter are reported (the analysis leaves them out).
    int Check(int& remove) override;
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
};
