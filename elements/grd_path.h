#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/published.h"
#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/plotlineelement.h"
#include "elements/plotreportelement.h"
#include "solver/elementtype.h"
#include "solver/pathprofile.h"

/// The number the next voltage profile line drawn shows; the editor sets it to 1 before every
/// drawing of the model, so that the visible lines are numbered 1, 2, 3 ... in list order.
extern int g_PathNumber;

/// The voltage profile line (type 15, "VPR_LIN"): a straight 3-D line on page 3 of the editor along
/// which a profile of the solved system is computed: the earth, touch or step voltage at 128 points
/// (report modes 1 to 3), or the leakage current, through current or voltage of the buried
/// conductors lying on it (modes 4 to 6). It is drawn as a thick line with an arrow head at end 2
/// and its number in a circle at its middle, and adds nothing to the electrical model.
/// PARAMETERS (feet): x1, y1, x2, y2, touch-reference group, step distance, touch-reference
/// terminal, z1, z2, report mode.
class GRD_Path final : public ElementClass<GRD_Path, PlotLineElement<PlotReportElement>> {
public:
    static constexpr int kType = ElementType::kVoltageProfile;
    struct Param {
        enum : std::size_t {
            kX1,
            kY1,
            kX2,
            kY2,
            kGroup,
            kStepDistance,
            kTerminal,
            kZ1,
            kZ2,
            kReportMode,
            kCount
        };
    };

    explicit GRD_Path(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// The thick line, the arrow head at end 2 and the number g_PathNumber (then counted on) in a
    /// circle at the middle; the handles while selected.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The GRD_Path form: ends, step distance, touch reference and report mode; its Profile button
    /// shows the computed profile. A change of the ends or the mode frees the profile and is
    /// refused while the plots are being updated.
    int Properties() override;
    static std::span<const elementform::ParameterField> FormFields();
    /// The profile's value nearest the cursor along the line in the status bar; 1 when one was shown.
    int ShowPlotValueAt(platform::IntPoint point, const ViewTransform& view) override;
    void SetCorners(const Point3D& first, const Point3D& second) override;

    /// The report mode: which profile the line computes (PathProfileMode, 1 to 6).
    int GetEquipotentialReportMode() const { return iReportMode; }
    /// Computes the earth, touch or step voltage profile of the solved system at once: 1 with a
    /// new profile; 0 after the reason (the profile is then empty). User-interface thread (the
    /// editor's plot-update pass computes ProfileRequest on its worker instead).
    int UpdatePathVoltage();
    /// The same for the conductor profiles.
    int UpdatePathConductor();
    /// What a profile of the line's mode needs of a solution, taken on the user-interface thread:
    /// nothing, with the reason in `failure`, when the mode or the ground model is invalid. `warning`
    /// receives what the profile is computed despite (a touch reference the solution does not hold counts as
    /// 0 V).
    std::optional<PathProfileRequest> ProfileRequest(const GroundSolution& solution, std::string* failure,
                                                     std::string* warning) const;
    /// The pass's job, made from the line as it is now: the line shows no profile until the job
    /// publishes the one of its request. Null, with the reason, when ProfileRequest refuses; a
    /// warning of the request is shown at once. The view's plot quantity does not matter: the
    /// line's report mode says what it computes.
    std::unique_ptr<PlotUpdateJob> MakePlotUpdateJob(const GroundSolution& solution, int quantity,
                                                     std::string* failure) override;
    /// Where a worker publishes this line's profile; it outlives the line while a worker holds it.
    std::shared_ptr<common::Published<PathProfile>> ProfileSlot() const { return m_profile; }
    /// The last profile computed since the line last changed, or null.
    std::shared_ptr<const PathProfile> ProfileShown() const { return m_profile->Get(); }
    void FreeProfile() { m_profile->Clear(); }
    /// A distance along the line in the user's length unit (feet or metres).
    static double ShownLength(double metres);
    /// A profile value and its unit as the user reads them: leakage current per foot while lengths
    /// are shown in feet, else as computed (PathProfileUnit).
    static double ShownValue(int mode, double value);
    static std::string ShownUnit(int mode);
    /// The plot form of the profile shown (value against the distance from end 1, its limit and
    /// title); 0 after a message when there is none.
    int ShowProfilePlot();

    int iGroupIndex = 0;
    int iTerminalIndex = 0;
    double dStepDistance = 0.9144;  ///< metres
    int iReportMode = kProfileEarthVoltage;
    /// The number the line was last drawn with.
    int iPathNumber = 0;
    /// Position 0..1 of a profile cursor along the line; -1 for none.
    double dCursorFraction = -1.0;

protected:
    /// Frees the profile and the cursor on it.
    void CornersMoved() override;

private:
    std::shared_ptr<common::Published<PathProfile>> m_profile =
        std::make_shared<common::Published<PathProfile>>();
};
