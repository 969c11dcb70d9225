#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "elements/electrode.h"
#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/handlepointselement.h"
#include "elements/plotlineelement.h"
#include "solver/elementtype.h"

/// The plot scale (type 35, "EQU_SCL"): a line laid across a voltage map; wherever it crosses one
/// of the map's contour levels, the level's value is written in the level's colour, centred on the
/// crossing and turned to run across the line. The labels are computed once from the frame under
/// both ends and kept until a frame computes its map again or the line is dragged.
/// PARAMETERS (feet): x1, y1, x2, y2, label text height, decimals.
class GRD_GE35 final : public ElementClass<GRD_GE35, PlotLineElement<HandlePointsElement>> {
public:
    static constexpr int kType = ElementType::kPlotScale;
    struct Param {
        enum : std::size_t { kX1, kY1, kX2, kY2, kTextHeight, kDecimals, kCount };
    };
    /// Points sampled along the line for the crossings.
    static constexpr int kSamples = 64;

    explicit GRD_GE35(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// The line; selected with its handles and an arrow head at end 2, else with its labels.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void GetDescription(std::string& text) override;
    int Properties() override;
    static std::span<const elementform::ParameterField> FormFields();
    void SetCorners(const Point3D& first, const Point3D& second) override;
    int IsVisible(const EditorViewState& state, int viewMode, int ignored) override;
    int IsEditable(const EditorViewState& state, int viewMode, int ignored) override;
    /// Sets `remove` when the ends lie within 0.001 m2 (squared distance) of each other.
    int Check(int& remove) override;
    void InvalidateLegend() override { iLegendValid = 0; }

    /// One crossing of a level: where, its value and its colour.
    struct Label {
        Point3D point;
        double value = 0.0;
        platform::Color colour = 0;
    };
    /// Computes the labels from the first plot frame whose map of the model's solution covers both
    /// ends and that takes its map's quantity; 1 with labels (possibly none), 0 when no frame, map
    /// or level serves. Labels of another solution than the model's are computed again.
    int ComputeLegend();
    const std::vector<Label>& Labels() const { return m_labels; }
    /// The map value of the frame the labels come from; +infinity without one.
    double GetPlotValueAt(double x, double y) const;

    Point3D ptCorner1, ptCorner2;  ///< metres, z = 0
    double dTextHeight = 0.3048;   ///< metres
    int iDecimals = 1;
    int iLegendValid = 0;

protected:
    std::vector<Point3D*> PlanPoints() override { return {&ptCorner1, &ptCorner2}; }
    /// Moved or turned, the line crosses other levels: the labels are stale.
    void PlanPointsMoved() override { iLegendValid = 0; }
    /// The line stays on the map plane, whatever height the cursor had.
    void PointsDragged(const ElementEditState& edit) override;

private:
    void DrawLegend(platform::Dc& dc, const ViewTransform& view);

    /// The frame the labels were computed from; only meaningful while the legend is valid.
    Electrode* m_frame = nullptr;
    std::vector<Label> m_labels;
    /// The solution of the map the labels were read from (GroundSolution::revision).
    std::uint64_t m_labelsRevision = 0;
};
