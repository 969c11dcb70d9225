#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/straightconductor.h"
#include "solver/elementtype.h"

/// The slant ground conductor (type 10, "SLN_CON"): a straight buried conductor whose two ends may
/// lie at different depths. PARAMETERS (feet): x, y, z of the first end and of the second end, z
/// negative below ground.
class GRD_GE10 final : public ElementClass<GRD_GE10, StraightConductor> {
public:
    static constexpr int kType = ElementType::kSlantConductor;
    /// Positions in `vParameters`: ends in feet, z negative below ground.
    struct Param {
        enum : std::size_t { kX1, kY1, kZ1, kX2, kY2, kZ2, kCount };
    };

    explicit GRD_GE10(ElementHost* host);

    /// The parameters of a conductor from `first` to `second`, both in feet (z negative below ground).
    static std::vector<double> ParametersBetween(const Point3D& first, const Point3D& second);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// As every straight conductor, with the new length in the status field after an end moved.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    int GetConductorList(std::vector<ConductorListItem>& items) override;
    int Properties() override;
    /// The edit boxes of the properties form bound to parameters.
    static std::span<const elementform::ParameterField> FormFields();
    /// Moves both ends vertically so that the shallower one lies at `depth`; the slope stays.
    void SetDepth(double depth) override;
    /// The depth of the shallower end.
    double GetDepth() const override;
    int Check(int& remove) override;
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
};
