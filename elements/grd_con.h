#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/jointelement.h"
#include "solver/elementtype.h"

/// The connector (type 18, "CON_TOR"): one joint where two conductors are bonded, by an
/// exothermic weld, a compression or a screw connector, or a special fitting that its name
/// describes. A drawing and bill-of-materials object only: no conductor, no solver segments.
/// PARAMETERS: x, y, z (feet), kind (0 exothermic, 1 compression, 2 screw, 3 named).
class GRD_Con final : public ElementClass<GRD_Con, JointElement> {
public:
    static constexpr int kType = ElementType::kConnector;
    struct Param {
        enum : std::size_t { kX, kY, kZ, kKind, kCount };
    };
    /// The kind whose description is the element's name.
    static constexpr int kNamedKind = 3;

    explicit GRD_Con(ElementHost* host);

    void SetDefaults() override;
    /// The connector symbol; a named fitting has an outer ring and the letter X, T or C.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    /// One piece, named by its kind and the sizes it joins, "Compression Connector (2/0 to 4/0)".
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// A closed plus sign.
    int WriteDXF(common::TextFile& file) override;
    int Properties() override;
    static std::span<const elementform::ParameterField> FormFields();

    /// The sizes of the nearest and the second nearest conductor within 0.5 m (the nearest twice
    /// when it is alone); 1 when one was found.
    int FindConnectedConductors();

    std::string sJoinedSizeA;
    std::string sJoinedSizeB;

protected:
    platform::IntRect SymbolBox(const platform::IntPoint& at, const ViewTransform& view,
                                bool pick) const override;
};
