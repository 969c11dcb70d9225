// The properties form of the polygonal line: its vertices, line type and width, mode, arrow head or
// ground-cover thickness, colours and layer, with the length, area and volume of what is entered.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_polyline.h"
#include "elements/propertiesformrunner.h"
#include "elements/vertextable.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "geometry/segmentgeometry.h"
#include "platform/api/colordialogs.h"
#include "platform/api/services.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kAreaText = 1;
constexpr int kVolumeText = 2;
constexpr int kLengthText = 3;
constexpr int kThicknessText = 4;
constexpr int kNameBox = 0;
constexpr int kElevationBox = 1;
constexpr int kWidthBox = 2;
constexpr int kThicknessBox = 3;
constexpr int kArrowBox = 4;
constexpr int kAppendButton = 0;
constexpr int kRemoveButton = 1;
constexpr int kSetZButton = 2;
// The position of a button in this list and the next is the stored value minus one: the first line
// type button stands for type 1, the third mode button for mode 3.
constexpr int kLineTypeButtons[] = {3, 4, 5, 6};
constexpr int kModeButtons[] = {7, 8, 9, 10};
constexpr int kArrowCheck = 11;
constexpr int kLineColourButton = 12;
constexpr int kFillColourButton = 13;
constexpr int kLayerButton = 14;
constexpr int kLineColourReset = 17;
constexpr int kFillColourReset = 18;
constexpr int kArrowGroup = 1;
constexpr int kThicknessGroup = 2;

using elementform::ParameterField;
using elementform::ShownUnit;
// These rows serve only to have the boxes checked as numbers. They name no real parameter, since
// the boxes are filled and read by hand in Properties.
const ParameterField kNumberFields[] = {
    {kElevationBox, 0, ShownUnit::Plain, "%.3f", 1, "Elevation"},
    {kWidthBox, 0, ShownUnit::Plain, "%.0f", 1, "Line width"},
    {kThicknessBox, 0, ShownUnit::Plain, "%.3f", 1, "Thickness"},
    {kArrowBox, 0, ShownUnit::Plain, "%.3f", 1, "Arrow length"},
};

using P = GRD_PolyLine::Param;

/// Millimetres per inch while lengths are metric, else 1: the factor from inches to the shown unit.
double InchesToShown() {
    // The exact comparison relies on FeetToShown giving 1.0 itself while feet are shown. A cover
    // of 4 inches appears as 101.6 mm in metric.
    return elementform::FeetToShown() == 1.0 ? 1.0 : 25.4;
}

/// The mode of the radio buttons; the open line when none is set.
int SelectedMode(CxDialog& form) {
    const int k = form.GetRadioSelection(kModeButtons);
    // The button position counts from 0 and the modes from 1, so position 3 is the ground cover.
    return k < 0 ? GRD_PolyLine::kOpen : k + 1;
}

/// Shows the colour on its button, or the bracketed title in black for the drawing colour.
void ShowColour(CxDialog& form, int button, int colour, const char* title) {
    if (CxButton* b = form.Button(button)) {
        b->m_caption = colour < 0 ? common::CFormat("(%s)", title) : std::string(title);
        b->m_backColour = colour < 0 ? 0xC0C0C0 : static_cast<std::uint32_t>(colour);
    }
}

/// The arrow items in the open mode, the thickness items in the ground-cover mode.
void ShowModeGroups(CxDialog& form) {
    // Reads the buttons and not iMode, because the choice reaches the element only when the form
    // is applied.
    const int mode = SelectedMode(form);
    form.ShowGroup(kArrowGroup, mode == GRD_PolyLine::kOpen);
    form.ShowGroup(kThicknessGroup, mode == GRD_PolyLine::kGroundCover);
}

/// Length (closed unless the line is open), area and cover volume of the rows for the mode chosen.
void ShowSummary(CxDialog& form, const VertexTable& table) {
    using namespace elementform;
    // The table gives feet whatever unit is shown. Turning the copy into metres leaves the rows
    // untouched and lets both unit branches start from one set of figures.
    std::vector<Point3D> metres = table.Feet();
    for (Point3D& v : metres)
        v *= kMetresPerFoot;
    const int closed = SelectedMode(form) != GRD_PolyLine::kOpen;
    const double length = PolylineLength(metres, closed);
    // The area is worked out for an open line too, as if its ends were joined.
    const double area = std::fabs(PolygonArea(metres));
    // In the unit of the box: inches when feet are shown, otherwise millimetres.
    const double thickness = EditNumber(form, kThicknessBox);
    if (FeetToShown() == 1.0) {
        const double squareFeet = area * kFeetPerMetre * kFeetPerMetre;
        SetTextBox(form, kLengthText, common::CFormat("Length: %.2f ft", length * kFeetPerMetre));
        SetTextBox(form, kAreaText, common::CFormat("Area: %.2f ft^2", squareFeet));
        // 4 inches over 300 square feet is 4 / 12 * 300 = 100 cubic feet.
        SetTextBox(form, kVolumeText, common::CFormat("Volume: %.2f ft^3", thickness / 12.0 * squareFeet));
    } else {
        SetTextBox(form, kLengthText, common::CFormat("Length: %.2f m", length));
        SetTextBox(form, kAreaText, common::CFormat("Area: %.2f m^2", area));
        // 100 mm over 50 square metres is 0.1 * 50 = 5 cubic metres.
        SetTextBox(form, kVolumeText, common::CFormat("Volume: %.2f m^3", thickness * 0.001 * area));
    }
    Repaint(form);
}

}  // namespace

int GRD_PolyLine::Properties() {
    using namespace elementform;
    // A reference, not a copy: after SetParameters it shows the new values, so apply has to read
    // the old size before that call.
    const auto& p = vParameters;
    const double g = FeetToShown();
    const double j = InchesToShown();
    // The click handlers hold references to this table and the two colours. They therefore belong
    // to Properties and not to the show step, and must live until RunPropertiesForm returns.
    VertexTable table;
    // Colours chosen while the form is open count only with OK.
    int lineColour = 0;
    int fillColour = 0;
    PropertiesForm form{.file = "GRD_PolyLine.DFE"};
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&](CxDialog& f) {
        // One stored number fills both size boxes, and its sign tells whether the arrow is on. A
        // stored -4 shows 4 in both boxes with the check off, or 101.6 mm and 1.219 m in metric.
        const double signedSize = p[P::kArrowOrThickness];
        table = VertexTable();
        table.Load(ParameterTriples(), g);
        SetTextBox(f, kUnitText, LengthUnitWord());
        SetTextBox(f, kThicknessText, g == 1.0 ? "Thickness (inches)" : "Thickness (mm)");
        SetEditText(f, kNameBox, sName);
        SetEditNumber(f, kElevationBox, "%.3f", table.rows.empty() ? 0.0 : table.rows[0].z);
        SetEditNumber(f, kWidthBox, "%.0f", p[P::kLineWidth]);
        SetEditNumber(f, kThicknessBox, "%.3f", std::fabs(signedSize) * j);
        SetEditNumber(f, kArrowBox, "%.3f", std::fabs(signedSize) * g);
        if (CxButton* b = f.Button(kArrowCheck))
            b->SetCheck(signedSize > 0);
        f.SetRadioSelection(kLineTypeButtons, common::TruncatedWholeNumber(p[P::kLineType]) - 1);
        f.SetRadioSelection(kModeButtons, common::TruncatedWholeNumber(p[P::kMode]) - 1);
        ShowLayerButton(f, *this, kLayerButton);

        lineColour = common::TruncatedWholeNumber(p[P::kLineColour]);
        fillColour = common::TruncatedWholeNumber(p[P::kFillColour]);
        ShowColour(f, kLineColourButton, lineColour, "Line Color");
        ShowColour(f, kFillColourButton, fillColour, "Fill Color");
        // The colour is captured by reference so that a choice reaches the local variable. The
        // button number and title are captured by value, because these parameters are gone by the
        // time a button is clicked.
        const auto colourButtons = [&f](int pick, int reset, int& colour, const char* title) {
            OnClick(f, pick, [&colour, pick, title](CxDialog* dialog, void*) {
                // The colour dialog cannot start from a negative colour, so the drawing colour
                // starts it at 0.
                const auto start = static_cast<platform::Color>(colour < 0 ? 0 : colour);
                // Without a choice the previous colour stays.
                if (auto chosen = platform::GetColorDialogs().ChooseColor(start, title)) {
                    colour = static_cast<int>(*chosen);
                    ShowColour(*dialog, pick, colour, title);
                    Repaint(*dialog);
                }
            });
            OnClick(f, reset, [&colour, pick, title](CxDialog* dialog, void*) {
                colour = -1;
                ShowColour(*dialog, pick, colour, title);
                Repaint(*dialog);
            });
        };
        colourButtons(kLineColourButton, kLineColourReset, lineColour, "Line Color");
        colourButtons(kFillColourButton, kFillColourReset, fillColour, "Fill Color");

        // The table works directly on iDragMode, so the current row and the element's current
        // vertex stay the same thing.
        table.Install(f, &iDragMode, -1, -1, kSetZButton);
        OnClick(f, kAppendButton, [&table, this](CxDialog* dialog, void*) {
            table.AppendRow(*dialog, iDragMode);
            ShowSummary(*dialog, table);
        });
        OnClick(f, kRemoveButton, [&table, this](CxDialog* dialog, void*) {
            table.DeleteRow(*dialog, iDragMode);
            ShowSummary(*dialog, table);
        });
        for (int button : kModeButtons)
            OnClick(f, button, [&table](CxDialog* dialog, void*) {
                // The mode decides which groups are visible and also whether the closing side
                // counts in the length, so both are refreshed.
                ShowModeGroups(*dialog);
                ShowSummary(*dialog, table);
            });
        if (CxEditBox* thickness = f.EditBox(kThicknessBox))
            thickness->m_onChange = [&table](CxDialog* dialog, void*) { ShowSummary(*dialog, table); };
        table.Fill(f, iDragMode);
        // These two read the mode buttons, the thickness box and the rows, so they come after all
        // of those have been filled.
        ShowModeGroups(f);
        ShowSummary(f, table);
    };
    form.checkedBoxes = [](CxDialog&) { return std::span<const ParameterField>(kNumberFields); };
    form.apply = [&](CxDialog& f) {
        sName = EditText(f, kNameBox);
        const int mode = SelectedMode(f);
        // The stored size is the starting point because, with the arrow off, the number in the
        // arrow box is not taken over.
        double size = p[P::kArrowOrThickness];
        if (mode == kGroundCover || ButtonChecked(f, kArrowCheck)) {
            // Divides by the factor used for showing: 101.6 mm / 25.4 gives 4 inches. An entry of
            // zero or less becomes 1, since a size that is not positive would read as switched
            // off.
            size = mode == kGroundCover ? EditNumber(f, kThicknessBox) / j : EditNumber(f, kArrowBox) / g;
            if (size <= 0)
                size = 1;
        } else {
            // A negative size switches the arrow off yet remembers its length: 3 becomes -3 and
            // the form shows 3 again next time. Zero has no sign to carry this and becomes -1.
            size = -std::fabs(size);
            if (size == 0)
                size = -1;
        }
        const std::vector<Point3D> feet = table.Feet();
        // With no line type button set, the negative selection is raised to 0 and type 1 is
        // stored.
        std::vector<double> values{
            static_cast<double>(std::max(0, f.GetRadioSelection(kLineTypeButtons)) + 1),
            EditNumber(f, kWidthBox),
            static_cast<double>(mode),
            static_cast<double>(lineColour),
            static_cast<double>(fillColour),
            size,
            static_cast<double>(feet.size())};
        // The heights come from the table rows; the elevation box itself is not read here.
        for (const Point3D& v : feet)
            values.insert(values.end(), {v.x, v.y, v.z});
        SetParameters(std::move(values));
        ParametersToGeometry();
        return true;
    };
    form.check = [this]() -> std::string {
        // Counts the element's vertices and not the table rows, so it judges an entry only once
        // apply has passed the rows through ParametersToGeometry.
        return vVertices.size() >= 2 ? "" : "ERROR: Number of end points must be at least 2.";
    };
    return RunPropertiesForm(*this, form);
}
