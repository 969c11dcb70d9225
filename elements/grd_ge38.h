#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/verticalrod.h"
#include "solver/elementtype.h"

/// The vertical chemical ground rod (type 38, "CHM_ROD"): a hollow rod whose electrolyte leaches
/// into the soil around it. It has no library conductor; the solver sees it as a cage of thin
/// conductors around and below the rod. PARAMETERS: x and y of the top, burial depth, length
/// (feet), outer diameter (inches), connector type (kept for the way back to a single rod).
class GRD_GE38 final : public ElementClass<GRD_GE38, VerticalRod> {
public:
    static constexpr int kType = ElementType::kChemicalRod;
    struct Param {
        enum : std::size_t { kX, kY, kDepth, kLength, kDiameter, kConnector, kCount };
    };

    explicit GRD_GE38(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// The radius follows the diameter parameter, not the library.
    void UpdateConductorRadius() override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The rod and its wider head.
    void Draw3D(GlDrawContext& context) override;
    /// One row: "Chemical Ground Rod (20.00 feet)", one piece.
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// The bill-of-materials row of one chemical ground rod `feet` long (also the polygonal one's).
    static MaterialItem MaterialRow(double feet);
    /// Removes a rod shorter than 0.3 foot; reports a diameter outside 0.5 to 24 inches.
    int Check(int& remove) override;
    /// The axis, eight verticals around it and four crossing bars at the bottom.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
    int Properties() override;
    static std::span<const elementform::ParameterField> FormFields();

protected:
    /// Refuses a diameter that SizeFault refuses: a rod of no diameter has no potential.
    std::string ClassValueFault() override;
};
