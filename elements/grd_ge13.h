#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "elements/electrode.h"
#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/pointelement.h"
#include "solver/elementtype.h"

/// The meter position marker (type 13, "KYR_POS"): where the KYR unit stands during a
/// measurement. It is no part of the grounding model, but its segmentation hands its plan
/// position to the solver as the origin of the probes' measurement models. PARAMETERS (feet):
/// x and y of the position.
class GRD_GE13 final : public ElementClass<GRD_GE13, PointElement> {
public:
    static constexpr int kType = ElementType::kMeterPosition;
    /// Positions in `vParameters`: position in feet.
    struct Param {
        enum : std::size_t { kX, kY, kCount };
    };

    explicit GRD_GE13(ElementHost* host);

    void SetDefaults() override;
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    /// The instrument symbol: a blue bar over a white rounded body, a cross at the position.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// With several markers in the model the last one sets the solver's origin: the others are
    /// marked (0) and the last one reports how many there are.
    int Check(int& remove) override;
    int Properties() override;
    static std::span<const elementform::ParameterField> FormFields();
    /// Sets the solver's meter position from the parameters; adds no segment.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    int iSymbolHalfWidth = 16;  ///< symbol size in units of pixel factor × symbol scale
    int iSymbolHalfHeight = 12;
    int iSymbolTop = 18;
};
