#pragma once

#include <memory>
#include <vector>

#include "elements/straightconductor.h"

/// The slant ground conductor (type 10, "SLN_CON"): a straight buried conductor whose two ends may
/// lie at different depths. PARAMETERS (feet): x, y, z of the first end and of the second end, z
/// negative below ground.
class GRD_GE10 final : public StraightConductor {
public:
    static constexpr int kType = 10;

    explicit GRD_GE10(ElementHost* host);

    std::unique_ptr<Electrode> Clone() override;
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
    /// Moves both ends vertically so that the shallower one lies at `depth`; the slope stays.
    void SetDepth(double depth) override;
    /// The depth of the shallower end.
    double GetDepth() const override;
    int Check(int& remove) override;
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
};
