// The properties form of the node interface element: names, position, latitude and longitude, the
// two GPS conversions through the locked reference points, and the layer.

#include <cmath>
#include <string>

#include "common/angleunits.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge00.h"
#include "elements/grd_ref.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "geometry/gpsangletext.h"
#include "geometry/gpsmapping.h"

namespace {

// Items of the form.
constexpr int kNameBox = 0;
constexpr int kBusBox = 1;
constexpr int kUnitTexts = 3;
constexpr int kLayerButton = 2;
constexpr int kGpsToLocalButton = 3;
constexpr int kLocalToGpsButton = 4;
// Texts 0 to 2 carry the unit words, so the message of the conversions takes the next one.
constexpr int kResultText = 3;

const char* const kBadLatitude = "Invalid Latitude Data...";
const char* const kBadLongitude = "Invalid Longitude Data...";

using elementform::ShownUnit;
using P = GRD_GE00::Param;
const elementform::ParameterField kFields[] = {
    {2, P::kX, ShownUnit::Length, "%.3f", 1, "X coordinate"},
    {3, P::kY, ShownUnit::Length, "%.3f", 1, "Y coordinate"},
    {4, P::kZ, ShownUnit::Length, "%.3f", 1, "Z coordinate"},
};

/// The edit boxes of the latitude and the longitude.
constexpr elementform::LatitudeLongitudeItems kGeographicBoxes{
    .latitudeDegrees = 5, .latitudeMinutes = 6, .longitudeDegrees = 7, .longitudeMinutes = 8};

/// The latitude and longitude the form's texts give; the refusal shown when either fails.
bool ReadAngles(CxDialog& form, double& latitude, double& longitude) {
    using namespace elementform;
    const LatitudeLongitudeItems& boxes = kGeographicBoxes;
    // The latitude is tested first and a failure ends the reading, so one refusal is shown at a
    // time and `longitude` is then left unwritten.
    if (!ParseLatitudeDM(EditText(form, boxes.latitudeDegrees), EditText(form, boxes.latitudeMinutes),
                         latitude)) {
        Refuse(kBadLatitude);
        return false;
    }
    if (!ParseLongitudeDM(EditText(form, boxes.longitudeDegrees), EditText(form, boxes.longitudeMinutes),
                          longitude)) {
        Refuse(kBadLongitude);
        return false;
    }
    return true;
}

/// "Error = ... ft, North at ... Deg" with the north direction as a bearing from the y axis.
std::string MappingResult(double errorFeet, double northAngle) {
    // The angle is counted from the x axis towards y, the bearing from y towards x. An angle of 90
    // degrees gives 0; one of -120 gives 210, which is brought back to -150. A single correction
    // is enough for angles within a full turn either way.
    double north = 90.0 - northAngle * kDegreesPerRadian;
    if (north > 180.0)
        north -= 360.0;
    else if (north < -180.0)
        north += 360.0;
    return common::CFormat("Error = %.1f ft, North at %.3f Deg", errorFeet, north);
}

// Turns the typed latitude and longitude into x and y in the form's boxes; the element is not
// changed here. It needs node.pDocument, which Properties ensures by connecting the button only
// when there is a document. Unreadable angles or a failed conversion leave the coordinate boxes as
// they were.
void OnGpsToLocal(CxDialog& form, GRD_GE00& node) {
    using namespace elementform;
    GpsRefPoint point{};
    if (!ReadAngles(form, point.latitude, point.longitude))
        return;
    const std::vector<GpsRefPoint> references = CollectLockedRefPoints(*node.pDocument);
    double errorFeet = 0;
    double north = 0;
    if (!ConvertGpsToLocal(references, point, errorFeet, north, 1))
        return;
    // Shown units per metre: the conversion gives metres and the boxes hold the user's unit. With
    // feet shown, 10 m appears as 32.808.
    const double f = FeetToShown() * kFeetPerMetre;
    SetEditNumber(form, 2, "%.3f", point.x * f);
    SetEditNumber(form, 3, "%.3f", point.y * f);
    SetTextBox(form, kResultText, MappingResult(errorFeet, north));
    Repaint(form);
}

void OnLocalToGps(CxDialog& form, GRD_GE00& node) {
    using namespace elementform;
    const double f = FeetToShown() * kFeetPerMetre;
    GpsRefPoint point{};
    // Division undoes the factor used by OnGpsToLocal, so 32.808 shown in feet becomes 10 m again.
    // The height plays no part in the conversion.
    point.x = EditNumber(form, 2) / f;
    point.y = EditNumber(form, 3) / f;
    const std::vector<GpsRefPoint> references = CollectLockedRefPoints(*node.pDocument);
    double errorFeet = 0;
    double north = 0;
    if (ConvertLocalToGps(references, point, errorFeet, north, 1)) {
        ShowLatitudeLongitude(form, kGeographicBoxes, point.latitude, point.longitude, true);
        SetTextBox(form, kResultText, MappingResult(errorFeet, north));
    } else {
        // Clears the message of an earlier conversion, which would not belong to the coordinates
        // now in the boxes.
        SetTextBox(form, kResultText, "");
    }
    Repaint(form);
}

}  // namespace

int GRD_GE00::Properties() {
    using namespace elementform;
    // These two carry the angles from `validate`, which reads them from the texts, to `apply`,
    // which stores them. They are needed because the angle boxes are not in kFields.
    double latitude = 0;
    double longitude = 0;
    PropertiesForm form;
    form.file = "GRD_GE00.DFE";
    form.fields = kFields;
    // Brings the parameters up to date with the geometry, since the coordinate boxes are tied to
    // parameters.
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [this](CxDialog& f) {
        for (int i = 0; i < kUnitTexts; ++i)
            SetTextBox(f, i, LengthUnitWord());
        SetEditText(f, kNameBox, sName);
        SetEditText(f, kBusBox, sBusName);
        ShowLatitudeLongitude(f, kGeographicBoxes, dLatitude, dLongitude, true);
        ShowLayerButton(f, *this, kLayerButton);
        if (pDocument) {
            OnClick(f, kGpsToLocalButton, [this](CxDialog* dialog, void*) { OnGpsToLocal(*dialog, *this); });
            OnClick(f, kLocalToGpsButton, [this](CxDialog* dialog, void*) {
                // OnLocalToGps reads the coordinates as numbers, so the typed values have to be
                // accepted first; if they are not, no conversion is started.
                if (dialog->AcceptValues())
                    OnLocalToGps(*dialog, *this);
            });
        }
    };
    // The names are taken at once; a refused position or angle is shown again from the element's
    // stored geometry.
    form.validate = [&](CxDialog& f) {
        sName = EditText(f, kNameBox);
        sBusName = EditText(f, kBusBox);
        return ReadAngles(f, latitude, longitude);
    };
    form.apply = [&](CxDialog&) {
        // Both angles are scaled and stored before ParametersToGeometry, which divides by the same
        // factor and would otherwise bring back the old ones. A latitude of 0.7 radians is stored
        // as 7000.
        vParameters[P::kLatitude] = latitude * kAngleScale;
        vParameters[P::kLongitude] = longitude * kAngleScale;
        ParametersToGeometry();
        return true;
    };
    return RunPropertiesForm(*this, form);
}
