/*
 * Runs the GPS coordinate form, which ties the drawn plan to typed latitudes and longitudes of
 * nine points. ShowGpsCoordForm finds the elements behind the points, warns about missing or
 * doubled ones and runs one form after another until one closes without a format switch. Within a
 * run the edit boxes hold the current coordinates and are read again for each calculation. The
 * buttons change the reference and the rods through one GroundCommit, which OK pushes and Cancel
 * reverts. The model's stored coordinates change only on OK or a format switch, once all nine
 * points pass their checks.
 */
#include "editor/gpscoordform.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/programsettings.h"
#include "editor/m139view.h"
#include "elements/elementform.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge13.h"
#include "elements/grd_ref.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "geometry/gpsangletext.h"
#include "geometry/gpsmapping.h"
#include "geometry/point3d.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"

// 0 shows distances in feet, 1 in metres. It is also the index of the chosen radio button, and it
// lasts from one opening of the form to the next.
int g_GpsDistanceUnits = 0;

namespace {

// Indexed by point number, so the order matters. The texts name the field in refusals, and the
// probe names are also the group names by which FindGpsObjects recognises the rods: changing one
// stops its rod from being found.
constexpr const char* kPointNames[kGpsPointCount] = {"KYR Location", "Reference Point", "CURR-RET",
                                                     "PROBE-1Y",     "PROBE-2Y",        "PROBE-3Y",
                                                     "PROBE-1B",     "PROBE-2B",        "PROBE-3B"};
// Indexed by the number of the format, which also sets the order in which the format button steps
// through the forms.
constexpr const char* kFormFiles[] = {"GPS_COORD_DM.DFE", "GPS_COORD_DMS.DFE", "GPS_COORD_D.DFE"};
// Items of the three forms.
constexpr int kErrorText = 0;
constexpr int kFormatButton = 2;
constexpr int kComputeButton = 3;
// The place buttons are numbered consecutively, one for each probe from kGpsFirstProbe on.
constexpr int kFirstPlaceButton = 4;
constexpr int kFeetButton = 11;
constexpr int kMetresButton = 12;
/// Distances of this many metres or more are shown empty.
constexpr double kLongestShownDistance = 10000.0;

struct GpsPosition {
    double longitude = 0.0;
    double latitude = 0.0;
};

double ShownLength(double metres) {
    return g_GpsDistanceUnits == 0 ? metres / kMetresPerFoot : metres;
}

/// "Err=%.1f" of drawn minus typed distance; a difference that rounds to nothing shows without a
/// minus sign.
std::string ErrorText(double metres) {
    const double shown = ShownLength(metres);
    // The limit is half of the last digit shown: -0.04 would print as -0.0 and becomes 0.0, while
    // -0.06 prints as -0.1.
    return common::CFormat("Err=%.1f", std::fabs(shown) < 0.05 ? 0.0 : shown);
}

// Knows the three classes that FindGpsObjects collects; any other element gives a default point. A
// rod counts by its top.
Point3D PlanPosition(Electrode& element) {
    if (auto* kyr = dynamic_cast<GRD_GE13*>(&element))
        return kyr->ptPosition;
    if (auto* reference = dynamic_cast<GRD_Ref*>(&element))
        return reference->ptPosition;
    if (auto* rod = dynamic_cast<GRD_GE03*>(&element))
        return rod->ptTop;
    return {};
}

/// One run of one of the three forms: its format, the elements it works on and the commit that
/// keeps what its buttons change.
class GpsCoordRun {
public:
    // Dereferences the view's model at once, so the caller must have checked that there is one.
    GpsCoordRun(M139View& view, GpsCoordFormat format, const GpsObjects& objects)
        : m_view(view), m_format(format), m_objects(objects), m_commit(*view.Model()) {}

    /// 1 OK, 2 Cancel, 0 when the form cannot be loaded; `switchFormat` tells whether the format
    /// button closed it.
    int Run(bool& switchFormat);

private:
    int TextsPerAngle() const { return GpsTextCount(m_format); }
    int FirstBox(int point, GpsAxis axis) const {
        // Each point has its latitude texts first and its longitude texts right after. With 2
        // texts per angle, the longitude of point 1 starts at box 2 * (2 + 1) = 6.
        return TextsPerAngle() * (2 * point + (axis == GpsAxis::Longitude ? 1 : 0));
    }
    void ShowAngle(int point, GpsAxis axis, double angle);
    void ClearPoint(int point);
    /// The checked angle of a point's boxes; empty after the refusal, which names the field.
    std::optional<double> ReadAngle(int point, GpsAxis axis);
    std::optional<GpsPosition> ReadPoint(int point);
    /// All nine points, latitude first, stopping at the first refusal.
    std::optional<std::vector<GpsPosition>> ReadAll();
    void SetText(int box, const std::string& text);
    void ShowDistances();
    void ShowReferenceError();
    /// The mapping of the KYR location and the reference point, the error shown and the reference
    /// turned (and given its typed coordinates); empty after its message.
    std::optional<GpsMapping> CommonStart();
    void ComputeProbeCoordinates();
    void PlaceProbe(int point);
    void Repaint() { m_view.OnMmUpdateView(0, 0); }

    M139View& m_view;
    GpsCoordFormat m_format;
    GpsObjects m_objects;
    // Collects the changes of every button press in this form, so that they are kept or reverted
    // together.
    GroundCommit m_commit;
    // Null until Run has loaded it; the helpers use it unchecked and may run only after that.
    std::unique_ptr<CxDialog> m_form;
};

void GpsCoordRun::SetText(int box, const std::string& text) {
    elementform::SetTextBox(*m_form, box, text);
}

void GpsCoordRun::ShowAngle(int point, GpsAxis axis, double angle) {
    const std::vector<std::string> texts = FormatGpsAngle(m_format, axis, angle);
    for (int i = 0; i < TextsPerAngle(); ++i)
        elementform::SetEditText(*m_form, FirstBox(point, axis) + i, texts[static_cast<std::size_t>(i)]);
}

void GpsCoordRun::ClearPoint(int point) {
    // The latitude and longitude boxes of a point are adjacent, so one pass from the first
    // latitude box empties both.
    for (int i = 0; i < 2 * TextsPerAngle(); ++i)
        elementform::SetEditText(*m_form, FirstBox(point, GpsAxis::Latitude) + i, "");
}

std::optional<double> GpsCoordRun::ReadAngle(int point, GpsAxis axis) {
    std::vector<std::string> texts;
    for (int i = 0; i < TextsPerAngle(); ++i) {
        CxEditBox* box = m_form->EditBox(FirstBox(point, axis) + i);
        // A box that the form lacks reads as empty text and goes through the same check as the
        // others.
        texts.push_back(box ? box->m_text : std::string());
    }
    double angle = 0.0;
    const GpsTextFault fault = ReadGpsAngle(m_format, axis, texts, angle);
    if (fault == GpsTextFault::None)
        return angle;
    KyrMessageBox(std::string(kPointNames[point]) + (axis == GpsAxis::Latitude ? " Latitude" : " Longitude") +
                  ":\r\n" + GpsTextFaultMessage(m_format, axis, fault));
    return std::nullopt;
}

std::optional<GpsPosition> GpsCoordRun::ReadPoint(int point) {
    const auto latitude = ReadAngle(point, GpsAxis::Latitude);
    if (!latitude)
        return std::nullopt;
    const auto longitude = ReadAngle(point, GpsAxis::Longitude);
    if (!longitude)
        return std::nullopt;
    // GpsPosition holds the longitude first, although the latitude is read first.
    return GpsPosition{*longitude, *latitude};
}

std::optional<std::vector<GpsPosition>> GpsCoordRun::ReadAll() {
    std::vector<GpsPosition> points;
    for (int k = 0; k < kGpsPointCount; ++k) {
        const auto p = ReadPoint(k);
        if (!p)
            return std::nullopt;
        points.push_back(*p);
    }
    return points;
}

// Shows how far points 1 to 8 lie from the KYR location by the typed coordinates, not by the
// drawing. A single field that fails its check brings up its message and leaves all the shown
// distances as they were.
void GpsCoordRun::ShowDistances() {
    const auto points = ReadAll();
    if (!points)
        return;
    const GpsRefPoint origin{0, 0, (*points)[0].longitude, (*points)[0].latitude};
    for (int k = 1; k < kGpsPointCount; ++k) {
        const Point2D en = GpsEastNorth(origin, (*points)[k].longitude, (*points)[k].latitude);
        const double d = std::sqrt(en.x * en.x + en.y * en.y);
        // Text item k belongs to point k, as item 0 is the error text. The limit is tested in
        // metres, before the conversion to the shown unit.
        SetText(k, d < kLongestShownDistance ? common::CFormat("%.1f", ShownLength(d)) : std::string());
    }
}

// Compares the drawn distance from the KYR location to the reference with the typed one: 12 m
// drawn and 10 m typed show Err=2.0 in metres or Err=6.6 in feet. The text stays as it is when
// either element is missing.
void GpsCoordRun::ShowReferenceError() {
    Electrode* kyr = m_objects.element[kGpsKyrPoint];
    Electrode* reference = m_objects.element[kGpsReferencePoint];
    if (!kyr || !reference)
        return;
    const Point3D a = PlanPosition(*kyr);
    const Point3D b = PlanPosition(*reference);
    const auto p0 = ReadPoint(kGpsKyrPoint);
    if (!p0)
        return;
    const auto p1 = ReadPoint(kGpsReferencePoint);
    if (!p1)
        return;
    const Point2D en = GpsEastNorth({0, 0, p0->longitude, p0->latitude}, p1->longitude, p1->latitude);
    const double drawn = std::hypot(b.x - a.x, b.y - a.y);
    SetText(kErrorText, ErrorText(drawn - std::hypot(en.x, en.y)));
}

// The common first step of the compute and place buttons. All checks come before the reference is
// modified, so a refusal here leaves the elements unchanged.
std::optional<GpsMapping> GpsCoordRun::CommonStart() {
    Electrode* kyr = m_objects.element[kGpsKyrPoint];
    auto* reference = dynamic_cast<GRD_Ref*>(m_objects.element[kGpsReferencePoint]);
    if (!kyr) {
        KyrMessageBox("KYR Location Object Not Found");
        return std::nullopt;
    }
    if (!reference) {
        KyrMessageBox("Reference Object Not Found");
        return std::nullopt;
    }
    const auto p0 = ReadPoint(kGpsKyrPoint);
    if (!p0)
        return std::nullopt;
    const auto p1 = ReadPoint(kGpsReferencePoint);
    if (!p1)
        return std::nullopt;
    const Point3D a = PlanPosition(*kyr);
    const Point3D b = reference->ptPosition;
    GpsFault fault = GpsFault::None;
    auto mapping = GpsMapping::FromPair({a.x, a.y, p0->longitude, p0->latitude},
                                        {b.x, b.y, p1->longitude, p1->latitude}, fault);
    if (fault == GpsFault::LocalTooClose)
        KyrMessageBox("Reference object located too close to KYR");
    if (fault == GpsFault::GpsTooClose)
        KyrMessageBox("GPS coordinates of reference object too close to KYR");
    if (!mapping)
        return std::nullopt;
    SetText(kErrorText, ErrorText(mapping->ErrorMetres()));
    // Registered with the commit before its first change, so that Cancel can take the change back.
    m_commit.Modify(*reference);
    reference->GeometryToParameters();
    reference->dLatitude = p1->latitude;
    reference->dLongitude = p1->longitude;
    reference->GeometryToParameters();
    // The angle goes straight into the parameter list, in that parameter's scale, after the last
    // GeometryToParameters.
    reference->vParameters[GRD_Ref::Param::kNorthAngle] = mapping->NorthAngle() * GRD_Ref::kAngleScale;
    return mapping;
}

// Goes from plan to GPS: the drawn top of each rod is mapped and written into its boxes. A probe
// without a rod has its boxes emptied, so that no earlier coordinates stay beside the new ones.
void GpsCoordRun::ComputeProbeCoordinates() {
    const auto mapping = CommonStart();
    if (!mapping)
        return;
    for (int k = kGpsFirstProbe; k < kGpsPointCount; ++k) {
        Electrode* rod = m_objects.element[static_cast<std::size_t>(k)];
        if (!rod) {
            ClearPoint(k);
            continue;
        }
        const Point3D top = PlanPosition(*rod);
        double longitude = 0, latitude = 0;
        mapping->ToGps(top.x, top.y, longitude, latitude);
        ShowAngle(k, GpsAxis::Latitude, latitude);
        ShowAngle(k, GpsAxis::Longitude, longitude);
    }
    // Reads back the texts just written, so the distances carry their rounding.
    ShowDistances();
    Repaint();
}

// Goes from GPS to plan and moves the rod to its typed coordinates. When a check after CommonStart
// refuses, the reference has already been turned; that change stays in the commit, to be pushed or
// reverted when the form closes.
void GpsCoordRun::PlaceProbe(int point) {
    const auto mapping = CommonStart();
    if (!mapping)
        return;
    auto* rod = dynamic_cast<GRD_GE03*>(m_objects.element[static_cast<std::size_t>(point)]);
    if (!rod) {
        KyrMessageBox("Selected Probe Not Found");
        return;
    }
    const auto p = ReadPoint(point);
    if (!p)
        return;
    // Two exact zeros stand for no coordinates, just as when Run fills the boxes, so a probe
    // cannot be placed at 0, 0.
    if (p->longitude == 0.0 && p->latitude == 0.0) {
        KyrMessageBox("Undefined Probe Longitude and Latitude");
        return;
    }
    const auto local = mapping->ToLocal(p->longitude, p->latitude);
    if (!local) {
        KyrMessageBox("Invalid Probe Longitude and/or Latitude\r\nDistance from KYR is over 10 kilometers");
        return;
    }
    m_commit.Modify(*rod);
    Point3D top(local->x, local->y, rod->ptTop.z);
    // Projection 3 gives no snap step in x and projection 2 none in y. SnapToGrid receives the
    // whole point, so the rod's own height is put back afterwards.
    if (g_Snapping) {
        const int projection = m_view.Screen().iProjection;
        const double stepX = projection == 3 ? 0.0 : g_SnapSizeXY;
        const double stepY = projection == 2 ? 0.0 : g_SnapSizeXY;
        SnapToGrid(top, stepX, stepY, 0.0);
        top.z = rod->ptTop.z;
    }
    // Top and bottom get the same x and y, so the rod ends up vertical, with both its heights
    // unchanged.
    rod->ptTop.x = rod->ptBottom.x = top.x;
    rod->ptTop.y = rod->ptBottom.y = top.y;
    rod->GeometryToParameters();
    ShowDistances();
    Repaint();
}

int GpsCoordRun::Run(bool& switchFormat) {
    switchFormat = false;
    m_form = elementform::Load(kFormFiles[static_cast<int>(m_format)], &m_view, "");
    if (!m_form)
        return 0;
    M139Data& model = *m_view.Model();
    for (int k = 0; k < kGpsPointCount; ++k) {
        const double longitude = model.dGpsLongitude[static_cast<std::size_t>(k)];
        const double latitude = model.dGpsLatitude[static_cast<std::size_t>(k)];
        // A stored pair of zeros means that the point has no coordinates yet; its boxes stay as
        // the form was loaded.
        if (longitude == 0.0 && latitude == 0.0)
            continue;
        ShowAngle(k, GpsAxis::Latitude, latitude);
        ShowAngle(k, GpsAxis::Longitude, longitude);
    }
    ShowDistances();
    ShowReferenceError();
    // A switch closes the form the OK way, so the values are checked and stored before the next
    // format opens. If the check keeps the form open, the flag is cleared again; otherwise a later
    // plain OK would count as a switch.
    elementform::OnClick(*m_form, kFormatButton, [this, &switchFormat](CxDialog* form, void*) {
        switchFormat = true;
        form->CloseWithOK();
        if (form->m_keepOpen)
            switchFormat = false;
    });
    elementform::OnClick(*m_form, kComputeButton, [this](CxDialog*, void*) { ComputeProbeCoordinates(); });
    for (int k = kGpsFirstProbe; k < kGpsPointCount; ++k)
        elementform::OnClick(*m_form, kFirstPlaceButton + k - kGpsFirstProbe,
                             [this, k](CxDialog*, void*) { PlaceProbe(k); });
    m_form->SetButtonCallbacks({kFeetButton, kMetresButton}, [this](CxDialog* form, void*) {
        // The position in the button list is the unit's number, so feet must stay first here and
        // in SetRadioSelection below.
        g_GpsDistanceUnits = form->GetRadioSelection({kFeetButton, kMetresButton});
        ShowDistances();
        ShowReferenceError();
    });
    m_form->SetRadioSelection({kFeetButton, kMetresButton}, g_GpsDistanceUnits);
    // OK stores only coordinates that all pass their checks; a refusal keeps the form open.
    m_form->m_onDialog = [this](CxDialog* form, void*, int ok) { form->m_keepOpen = ok && !ReadAll(); };
    const int result = m_form->DoModal();
    std::optional<std::vector<GpsPosition>> points;
    // The boxes can still be read after the form has closed. After Cancel the points stay empty,
    // which leads to the revert below.
    if (result == 1)
        points = ReadAll();
    if (!points) {
        m_commit.Revert();
        // An OK whose values fail this second reading is reported as Cancel, because nothing has
        // been stored.
        return result == 1 ? 2 : result;
    }
    for (int k = 0; k < kGpsPointCount; ++k) {
        model.dGpsLongitude[static_cast<std::size_t>(k)] = (*points)[static_cast<std::size_t>(k)].longitude;
        model.dGpsLatitude[static_cast<std::size_t>(k)] = (*points)[static_cast<std::size_t>(k)].latitude;
    }
    // When no button changed an element there is no step to push, yet the coordinates above were
    // stored, so the view is marked modified in either case.
    if (!m_commit.Empty())
        m_commit.Push("GPS Coordinates");
    m_view.MarkModified();
    return 1;
}

// Silent when there is exactly one of each. Otherwise it only warns: the form still opens, and its
// buttons refuse when an element they need is missing.
void WarnAboutObjects(const GpsObjects& objects) {
    if (objects.kyrCount == 1 && objects.referenceCount == 1)
        return;
    std::string text = "WARNING:\r\n";
    if (objects.kyrCount > 1)
        text += "\r\nMore than one KYR Location Object found.";
    if (objects.kyrCount == 0)
        text += "\r\nKYR Location Object NOT found.";
    if (objects.referenceCount > 1)
        text += "\r\nMore than one Reference Point Object found.";
    if (objects.referenceCount == 0)
        text += "\r\nReference Point Object NOT found.";
    KyrMessageBox(text);
}

}  // namespace

// A later element replaces an earlier one for the same point, so the last in the model's order is
// used; the counts let the caller warn about the KYR location and the reference. A rod of group
// PROBE-2Y becomes point 4.
GpsObjects FindGpsObjects(M139Data& model) {
    GpsObjects objects;
    for (Electrode* e : model.Elements()) {
        if (e->iType == GRD_GE13::kType) {
            objects.element[kGpsKyrPoint] = e;
            ++objects.kyrCount;
        } else if (e->iType == GRD_Ref::kType) {
            objects.element[kGpsReferencePoint] = e;
            ++objects.referenceCount;
        } else if (e->iType == GRD_GE03::kType) {
            for (int k = kGpsFirstProbe; k < kGpsPointCount; ++k)
                if (e->sGroup == kPointNames[k])
                    objects.element[static_cast<std::size_t>(k)] = e;
        }
    }
    return objects;
}

int ShowGpsCoordForm(M139View& view) {
    if (!view.Model())
        return 0;
    GpsCoordFormat format = GpsCoordFormatFromNumber(g_GpsCoordFormat);
    for (;;) {
        g_GpsCoordFormat = static_cast<int>(format);
        // The elements are looked up again for each form, and each form has its own commit: Cancel
        // after a format switch takes back only what was changed since the switch.
        const GpsObjects objects = FindGpsObjects(*view.Model());
        WarnAboutObjects(objects);
        GpsCoordRun run(view, format, objects);
        bool switchFormat = false;
        const int result = run.Run(switchFormat);
        // The result is that of the last form: Cancel after a switch returns 0, although the
        // switch has already stored its coordinates.
        if (result != 1 || !switchFormat)
            return result == 1;
        // Steps through 0, 1, 2 and back to 0. The number is saved at the top of the loop, so the
        // next opening starts in the format last shown.
        format = GpsCoordFormatFromNumber((static_cast<int>(format) + 1) % 3);
    }
}
