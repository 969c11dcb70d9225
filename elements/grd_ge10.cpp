/*
 * Models a straight conductor whose two ends may lie at different depths. The ends are kept twice,
 * in metres as ptEnd1 and ptEnd2 and in feet in vParameters. SetDepth moves the points, while the
 * defaults start from the parameters, so the matching conversion must run before the other side is
 * read; the material and conductor lists do this themselves. The form works on its edit boxes,
 * where the ends and the length, azimuth and slope can be computed from each other.
 */
#include "elements/grd_ge10.h"

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/pathnames.h"
#include "common/statustext.h"
#include "elements/elementeditstate.h"
#include "elements/elementform.h"
#include "elements/elementtransforms.h"
#include "elements/feetparameters.h"
#include "elements/formbinding.h"
#include "elements/materialitem.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "render/markers.h"
#include "render/viewtransform.h"

namespace {

/// Conductors shorter than one conductor diameter are left out of the analysis.
constexpr double kMinimumDiameters = 1.0;

// Items of the properties form.
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 10, .typeButton = 1, .sizeButton = 2, .layerButton = 3};
constexpr int kFirstCoordinateBox = 1;  // x, y, z of the first end, then of the second
constexpr int kLengthBox = 7;
constexpr int kAzimuthBox = 8;
constexpr int kSlopeBox = 9;
constexpr int kDirectionButton = 0;
constexpr int kFirstEndButton = 4;
constexpr int kSecondEndButton = 7;

using elementform::ShownUnit;
/// x, y and z of the first end, then of the second.
const elementform::ParameterField kFields[] = {
    {kFirstCoordinateBox, GRD_GE10::Param::kX1, ShownUnit::Length, "%.3f", 6, "End coordinate"},
};

// Reads three consecutive boxes as x, y and z; a firstBox of 4 takes the second end from boxes 4,
// 5 and 6.
Point3D EditPoint(CxDialog& form, int firstBox) {
    using elementform::EditNumber;
    return {EditNumber(form, firstBox), EditNumber(form, firstBox + 1), EditNumber(form, firstBox + 2)};
}

void SetEditPoint(CxDialog& form, int firstBox, const Point3D& p) {
    elementform::SetEditNumber(form, firstBox, "%.3f", p.x);
    elementform::SetEditNumber(form, firstBox + 1, "%.3f", p.y);
    elementform::SetEditNumber(form, firstBox + 2, "%.3f", p.z);
}

/// Length, azimuth and slope (degrees, positive upwards) from the two ends in the edit boxes.
void OnComputeDirection(CxDialog* form, void*) {
    // The difference runs from the first end to the second, which fixes the sense of both angles.
    // Ends (0, 0, -5) and (3, 4, -5) give length 5, azimuth 53.130 and slope 0.
    const Point3D d = EditPoint(*form, kFirstCoordinateBox + 3) - EditPoint(*form, kFirstCoordinateBox);
    elementform::SetEditNumber(*form, kLengthBox, "%.3f", d.Length());
    elementform::SetEditNumber(*form, kAzimuthBox, "%.3f", std::atan2(d.y, d.x) * kDegreesPerRadian);
    // The horizontal distance is never negative, so the slope stays between -90 and 90. A
    // conductor straight down gives -90 with no division by zero.
    elementform::SetEditNumber(*form, kSlopeBox, "%.3f",
                               std::atan2(d.z, std::hypot(d.x, d.y)) * kDegreesPerRadian);
}

/// The unit vector of the azimuth and slope in the edit boxes, times the length there.
Point3D EndFromDirection(CxDialog& form) {
    using elementform::EditNumber;
    const double length = EditNumber(form, kLengthBox);
    const double azimuth = EditNumber(form, kAzimuthBox) * kRadiansPerDegree;
    const double slope = EditNumber(form, kSlopeBox) * kRadiansPerDegree;
    // The cosine of the slope shortens the horizontal part. Length 10, azimuth 0 and slope -30
    // give (8.660, 0, -5).
    return Point3D(std::cos(slope) * std::cos(azimuth), std::cos(slope) * std::sin(azimuth),
                   std::sin(slope)) *
           length;
}

// Keeps the second end and moves the first. The vector points from first to second, so it is
// subtracted here and added in OnEnd2FromDirection.
void OnEnd1FromDirection(CxDialog* form, void*) {
    SetEditPoint(*form, kFirstCoordinateBox,
                 EditPoint(*form, kFirstCoordinateBox + 3) - EndFromDirection(*form));
}

void OnEnd2FromDirection(CxDialog* form, void*) {
    SetEditPoint(*form, kFirstCoordinateBox + 3,
                 EditPoint(*form, kFirstCoordinateBox) + EndFromDirection(*form));
}

}  // namespace

GRD_GE10::GRD_GE10(ElementHost* host) : ElementClass(host, "GRD_GE10", true, 2, 12) {
    SetDefaults();
}

// Copies the coordinates without conversion, so callers must pass feet, with z negative below
// ground.
std::vector<double> GRD_GE10::ParametersBetween(const Point3D& first, const Point3D& second) {
    std::vector<double> p(Param::kCount);
    p[Param::kX1] = first.x;
    p[Param::kY1] = first.y;
    p[Param::kZ1] = first.z;
    p[Param::kX2] = second.x;
    p[Param::kY2] = second.y;
    p[Param::kZ2] = second.z;
    return p;
}

void GRD_GE10::ParametersToGeometry() {
    const auto& p = vParameters;
    ptEnd1 = PointFromFeet(p, Param::kX1);
    ptEnd2 = PointFromFeet(p, Param::kX2);
}

// std::copy does not enlarge its target: vParameters must already have room for both ends.
void GRD_GE10::GeometryToParameters() {
    const std::vector<double> ends = EndsInFeet();
    std::copy(ends.begin(), ends.end(), vParameters.begin());
}

// ParametersToGeometry has to follow SetParameters, or the points would keep their former place.
// The default runs level from (0, 0) to (40, 40), about 56.57 feet.
void GRD_GE10::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 2, true);
    SetParameters({0, 0, -g_DefaultBurialDepth, 40, 40, -g_DefaultBurialDepth});
    ParametersToGeometry();
}

int GRD_GE10::DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
                     int keyFlags) {
    // The base class moves the ends first, so the length in the status text is the one after this
    // step. The text appears only while a single end is dragged.
    const int result = StraightConductor::DragTo(edit, state, x, y, z, keyFlags);
    if (edit.iDragMode == 1 || edit.iDragMode == 2)
        SetStatusText(common::CFormat("%s, %s/%s, Group %s (%.3f %s)", sName.c_str(), sCondName.c_str(),
                                      sCondSize.c_str(), sGroup.c_str(), LengthToDisplayUnits(1, Length()),
                                      LengthUnitName(1, false).c_str()));
    return result;
}

void GRD_GE10::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawBetweenEnds(dc, view, [&](double x1, double y1, double x2, double y2) {
        // The x and y differences are added: ends 0.4 and 0.5 apart make 0.9 and count as one
        // spot. A line would hardly show there, so a circle stands for it, with a single larger
        // square when selected.
        if (std::fabs(x2 - x1) + std::fabs(y2 - y1) < 1.0) {
            // Seen along its length (a vertical conductor from the top).
            const double x = 0.5 * (x1 + x2);
            const double y = 0.5 * (y1 + y2);
            DrawCircleMarker(dc, view, x, y, 6);
            if (iSelected)
                DrawSquareMarker(dc, view, x, y, 10);
            return;
        }
        DrawClippedLine(dc, view, x1, y1, x2, y2);
        if (iSelected) {
            DrawSquareMarker(dc, view, x1, y1, 4);
            DrawSquareMarker(dc, view, x2, y2, 4);
        }
    });
}

int GRD_GE10::GetMaterials(std::vector<MaterialItem>& items) {
    // Brings the parameters up to date first, because the length is taken from them in feet and
    // the points may have moved since.
    GeometryToParameters();
    const auto& p = vParameters;
    items.assign(1, ConductorLengthItem(Point3D(p[0], p[1], p[2]).Distance(Point3D(p[3], p[4], p[5]))));
    return 1;
}

int GRD_GE10::GetConductorList(std::vector<ConductorListItem>& items) {
    GeometryToParameters();
    const auto& p = vParameters;
    // The depth reported is that of the shallower end, as a positive number: z of -2 and -6 give
    // 2.
    FillConductorList(items, "Slant Ground Conductor", -std::max(p[2], p[5]),
                      Point3D(p[0], p[1], p[2]).Distance(Point3D(p[3], p[4], p[5])));
    return 1;
}

// Moves both ends by the same amount, so length and slope stay. The higher end lands at the depth:
// z of -2 and -6 with depth 3 give a shift of 1 and ends at -3 and -7. GetDepth then answers 3.
void GRD_GE10::SetDepth(double depth) {
    const double shift = std::max(ptEnd1.z, ptEnd2.z) + depth;
    ptEnd1.z -= shift;
    ptEnd2.z -= shift;
}

double GRD_GE10::GetDepth() const {
    return -std::max(ptEnd1.z, ptEnd2.z);
}

int GRD_GE10::Check(int& remove) {
    // The developer layout keeps conductors of any length for its own models.
    return CheckConductorLength(remove, Length(), kMinimumDiameters, g_DeveloperTree == 0);
}

// Passes the same minimum and the same layout switch as Check(). Change them together, or the two
// would judge short conductors differently.
int GRD_GE10::Segment(SegmentTable& segments, int group, int elementIndex) {
    return SegmentBetweenEnds(segments, group, elementIndex, kMinimumDiameters, g_DeveloperTree == 0);
}

int GRD_GE10::Properties() {
    using namespace elementform;
    PropertiesForm form{.file = "GRD_GE10.DFE", .fields = kFields, .common = kCommonItems};
    form.begin = [this] { GeometryToParameters(); };
    form.show = [this](CxDialog& f) {
        SetTextBox(f, 0, LengthUnitWord());
        // Works from the edit boxes, not from the element, so the six coordinates must already
        // stand in them.
        OnComputeDirection(&f, this);
        f.ExpectNumber(kLengthBox, "Length");
        f.ExpectNumber(kAzimuthBox, "Azimuth");
        f.ExpectNumber(kSlopeBox, "Slope");
        // The buttons work on what the boxes hold: a text that is no number is refused first.
        const auto checked = [](FormCallback run) {
            // The handler keeps its own copy of the callback, so it stays usable after show
            // returns.
            return [run](CxDialog* dialog, void* owner) {
                if (dialog->AcceptValues())
                    run(dialog, owner);
            };
        };
        OnClick(f, kDirectionButton, checked(OnComputeDirection));
        OnClick(f, kFirstEndButton, checked(OnEnd1FromDirection));
        OnClick(f, kSecondEndButton, checked(OnEnd2FromDirection));
    };
    // Length, azimuth and slope have no row in kFields. What is typed there reaches the ends only
    // through the two end buttons.
    form.apply = TakeConductorGeometry(*this);
    // Indexes 2 and 5 are the z of the two ends. Both must be below 0; an end exactly at the
    // surface is refused.
    form.check = [this] {
        return vParameters[2] < 0.0 && vParameters[5] < 0.0 ? std::string()
                                                            : "ERROR: Z-Coordinates must be Negative";
    };
    return RunPropertiesForm(*this, form);
}

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const elementform::ParameterField> GRD_GE10::FormFields() {
    return kFields;
}
