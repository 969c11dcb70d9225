#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/jointelement.h"
#include "solver/elementtype.h"

/// The pig tail (type 19, "PIG_TAL"): a short conductor lead rising from a joint on a buried
/// conductor to equipment or a structure, its connector at the bottom. Counted in the bill of
/// materials and drawn, but no part of the grounding model. PARAMETERS: x, y, z of the joint, lead
/// length (feet), connector kind (0 exothermic, 1 compression, other a plain connector).
class GRD_Pig final : public ElementClass<GRD_Pig, JointElement> {
public:
    static constexpr int kType = ElementType::kPigTail;
    struct Param {
        enum : std::size_t { kX, kY, kZ, kLength, kKind, kCount };
    };

    explicit GRD_Pig(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    void UpdateConductorRadius() override;
    void SetLength(double length) override;
    double GetLength() override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The connector block and the lead above it.
    void Draw3D(GlDrawContext& context) override;
    /// The lead's conductor length and the connector with the sizes it joins.
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// A small circle with a wavy tail along the diagonal.
    int WriteDXF(common::TextFile& file) override;
    int Properties() override;
    static std::span<const elementform::ParameterField> FormFields();

    /// The size of the nearest conductor within 0.5 m into sJoinedSize (empty when none).
    void FindJoinedConductor();

    double dTailRadius = 0.0;  ///< metres, from the conductor library
    double dTailLength = 0.0;  ///< metres, upwards from the joint
    std::string sJoinedSize;
    static constexpr double GRD_Pig::*kClonedRadius = &GRD_Pig::dTailRadius;  ///< kept by Clone

protected:
    platform::IntRect SymbolBox(const platform::IntPoint& at, const ViewTransform& view,
                                bool pick) const override;
};
