#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/verticalrod.h"
#include "solver/elementtype.h"

/// The ground rod in G.E.M. (type 30, "GEM_ROD"): a driven rod in a drilled well filled with
/// ground enhancement material. The solver sees the filling through an equivalent rod diameter,
/// or, for a wide well, through five parallel rods. PARAMETERS: x and y of the top, burial depth,
/// length (feet), material present (1) or not (0), filling resistivity (ohm-m), well diameter
/// (inches), connector type (kept for the way back to a single rod).
class GRD_GE30 final : public ElementClass<GRD_GE30, VerticalRod> {
public:
    static constexpr int kType = ElementType::kGemRod;
    struct Param {
        enum : std::size_t {
            kX,
            kY,
            kDepth,
            kLength,
            kFilled,
            kResistivity,
            kWellDiameter,
            kConnector,
            kCount
        };
    };

    explicit GRD_GE30(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Filling resistivity and well diameter while the material is there, +infinity otherwise.
    double GetGemResistivity() override;
    double GetDiameterOrWidth() override;
    /// A value of 0 or less takes the material away.
    void SetGemResistivity(double resistivity) override;
    void SetDiameterOrWidth(double diameter) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The translucent well.
    void Draw3DSurface(GlDrawContext& context) override;
    /// The rod's conductor and, with the material, its volume under the element's name.
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// Removes a rod shorter than its diameter; reports a negative resistivity and a well
    /// narrower than the rod (at least 1 inch) or wider than 36 inches.
    int Check(int& remove) override;
    /// One rod of the equivalent diameter, or five parallel rods for a wide well; pieces split
    /// at the top soil layer. A model without soil layers is refused with a message.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
    int Properties() override;
    static std::span<const elementform::ParameterField> FormFields();

    /// The equivalent diameter (metres) of a rod of diameter `rod` in a well of diameter `well`
    /// whose filling has resistivity `filling` in soil of resistivity `soil`.
    static double EquivalentDiameter(double rod, double well, double filling, double soil);

    double dWellRadius = 0.0;  ///< metres

protected:
    /// Refuses a well diameter beyond the model's extent (SpanFault).
    std::string ClassValueFault() override;

private:
    bool HasFilling() const { return vParameters[Param::kFilled] != 0.0; }
};
