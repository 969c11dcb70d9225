#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/published.h"
#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/plotreportelement.h"
#include "solver/elementtype.h"
#include "solver/frameearthcurrent.h"

class CxDialog;

/// The earth current frame (type 37, "VRT_FRM"): a flat rectangle in the soil through which the
/// earth current that the solved grounding system drives is computed, from the solver's earth
/// potentials. Vertical (the default) it stands on the plan line from corner 1 to corner 2 between
/// the depths z1 and z2; horizontal it lies at depth z1 over the plan rectangle of the corners. It
/// shows the current through it, or its mean density, as a boxed label with a blue arrow along the
/// positive direction. A report element of page 2: it adds no segments, and the editor's plot
/// update computes it on every pass. PARAMETERS (lengths in feet): x1, y1, z1, x2, y2, z2, label
/// scale, cells along the longer side, sample spacing, sample pairs shown, horizontal, density.
class GRD_VFrame final : public ElementClass<GRD_VFrame, PlotReportElement> {
public:
    static constexpr int kType = ElementType::kVerticalFrame;
    struct Param {
        enum : std::size_t {
            kX1,
            kY1,
            kZ1,
            kX2,
            kY2,
            kZ2,
            kLabelScale,
            kCells,
            kSampleSpacing,
            kShowSamplePairs,
            kHorizontal,
            kCurrentDensity,
            kCount
        };
    };

    explicit GRD_VFrame(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Both corners at the cursor point as the view shows it; a vertical frame, handle 1.
    void PlaceAt(double x, double y, double z, int viewMode) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    /// Outline, handles, the arrow of the positive direction and the label; never computes.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The GRD_VFrame form; OK leaves the frame without a current. Changes are refused while the
    /// plots are being updated.
    int Properties() override;
    static std::span<const elementform::ParameterField> FormFields();
    /// With the cursor on the frame: its current, or that none was computed and why, in the
    /// status bar; 1 then.
    int ShowPlotValueAt(platform::IntPoint point, const ViewTransform& view) override;
    int IsVisible(const EditorViewState& state, int viewMode, int ignored) override;
    int IsEditable(const EditorViewState& state, int viewMode, int ignored) override;

    /// What the current is computed from, as the frame is now, in the soil of `solution`.
    FrameCurrentRequest CurrentRequest(const GroundSolution& solution) const;
    /// Computes the current from the model's solution at once on this thread: 1 when one was
    /// computed, 0 when not (the frame then says so, with the reason); `stop` ends it early without
    /// a current.
    int UpdateCurrentGrid(const std::atomic<int>* stop = nullptr);
    /// The pass's job: the frame shows no current until the job publishes the one of its request.
    std::unique_ptr<PlotUpdateJob> MakePlotUpdateJob(const GroundSolution& solution, int quantity,
                                                     std::string* failure) override;
    /// The last computation, null while none was made since the frame last changed. Its current
    /// is empty when nothing could be computed (its failure says why).
    std::shared_ptr<const FrameCurrentResult> CurrentShown() const { return m_result->Get(); }
    /// The frame has no current any more.
    void InvalidateCurrent() { m_result->Clear(); }
    /// The label text: magnitude with unit and phase (and kOutOfDateNote when it came from another
    /// solution than the model's), or that nothing was computed.
    std::string CurrentLabel() const;

    /// The drawn corners K1 to K4 (see the handles).
    std::array<Point3D, 4> Corners() const;
    /// Click callback of the orientation buttons: the items of a vertical frame (group 1) or of a
    /// horizontal one (group 2).
    static void OnOrientationClick(CxDialog* form, void* element);

    // ptCorner1, ptCorner2: z of corner 2 equals z1 for a horizontal frame.
    Point3D ptGridCorner1, ptGridCorner2;  ///< the corners at the last computation
    double dMoveTolerance = 0.001;         ///< metres the corners may move without a new current
    double dLabelScale = 1.0;
    int nCells = 16;
    /// Most cells along the longer side: the frame samples the square of them.
    static constexpr int kMostCells = 512;
    double dSampleSpacing = 0.6096;  ///< metres
    int iShowSamplePairs = 0;
    int iHorizontal = 0;
    int iCurrentDensity = 0;

protected:
    /// Leaves the frame without a current when its corners moved by more than `dMoveTolerance`
    /// in all since the last computation.
    void CornersMoved() override;
    /// The handle points 1 to 4, round the outline (for a vertical frame the corners K1 to K4).
    std::vector<Point3D> Handles() const override;
    /// A handle holds the plan place of one corner and the height of one (vertical), or the x of
    /// one corner and the y of one (horizontal, all at depth z1).
    int MoveHandle(ElementEditState& edit, const EditorViewState& state, int handle,
                   const Point3D& to) override;
    /// Refuses a cell count outside 0 to kMostCells.
    std::string ClassValueFault() override;

private:
    /// Whether the corners moved by more than the tolerance since the last computation.
    bool MovedSinceComputed() const;
    void DrawCurrentArrow(platform::Dc& dc, const ViewTransform& view, const std::array<Point3D, 4>& corners);
    void DrawCurrentLabel(platform::Dc& dc, const ViewTransform& view, int x, int y);

    /// Published by the plot-update worker; outlives the frame while a worker holds it.
    std::shared_ptr<common::Published<FrameCurrentResult>> m_result =
        std::make_shared<common::Published<FrameCurrentResult>>();
};
