#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/straightconductor.h"
#include "solver/elementtype.h"

/// The horizontal conductor in ground enhancement material (type 29, "GEM_HOR"): a straight
/// buried conductor in a trench filled with a backfill of lower resistivity, which enlarges the
/// conductor's effective diameter for the solver. PARAMETERS: x and y of both ends and the burial
/// depth (feet), the filling switch, the filling's resistivity (ohm-metres), the trench width
/// (inches).
class GRD_GE29 final : public ElementClass<GRD_GE29, StraightConductor> {
public:
    static constexpr int kType = ElementType::kGemConductor;
    /// Positions in `vParameters`: ends and depth in feet, filling switch, filling resistivity (ohm-metres),
    /// trench width (inches).
    struct Param {
        enum : std::size_t { kX1, kY1, kX2, kY2, kDepth, kFilling, kResistivity, kWidth, kCount };
    };

    explicit GRD_GE29(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The trench as a translucent beam while the filling is on.
    void Draw3DSurface(GlDrawContext& context) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    int GetConductorList(std::vector<ConductorListItem>& items) override;
    int Properties() override;
    /// The edit boxes of the properties form bound to parameters.
    static std::span<const elementform::ParameterField> FormFields();
    /// 2.5 times the radius: the solver's check of electrodes above ground compares it with the depth.
    double GetConductorDiameter() const override;
    double GetGemResistivity() override;
    double GetDiameterOrWidth() override;
    void SetGemResistivity(double resistivity) override;
    /// The trench width in metres; 0 or less switches the filling off.
    void SetDiameterOrWidth(double width) override;
    int Check(int& remove) override;
    /// One segment whose diameter the filling enlarges: W (D / W)^(filling / soil resistivity).
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    /// The filling switch (P6) and the filling's resistivity in ohm-metres (P7).
    bool HasFilling() const;
    double FillingResistivity() const;

    double dTrenchWidth = 0.0;  ///< metres

protected:
    /// Refuses a trench width beyond the model's extent (SpanFault).
    std::string ClassValueFault() override;
};
