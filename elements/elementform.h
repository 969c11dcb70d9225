#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/api/geometrytypes.h"

class CxDialog;
class Electrode;
class GroundSolution;
class M139Slvr;
struct Point3D;
namespace platform {
class Dc;
}

// What the properties forms of the element classes share: loading a form of the installation's
// Devices/M139 folder, lengths shown in feet or metres, numbers in edit boxes, the conductor and
// layer buttons, and the OK-box refusals.
namespace elementform {

/// Loads "Devices/M139/<fileName>" of the installation with the program name in the footer and the
/// element's name as help topic; `owner` is handed to every callback (the element, or null for the
/// small forms). Null when the form cannot be loaded (the form engine has said why).
std::unique_ptr<CxDialog> Load(const std::string& fileName, void* owner, const std::string& helpTopic);

/// 1 while lengths are shown in feet, 0.3048 while in metres: the factor from feet to the shown unit.
double FeetToShown();
/// "feet" or "meters".
const char* LengthUnitWord();

/// Edit box texts; a missing item reads as empty and takes nothing.
void SetEditText(CxDialog& form, int editBox, const std::string& text);
std::string EditText(CxDialog& form, int editBox);
/// The value with a printf format ("%.3f") in the C locale.
void SetEditNumber(CxDialog& form, int editBox, const char* format, double value);
/// The number the edit box's text spells as typed (forms::TypedNumber); 0 for a text that is none.
double EditNumber(CxDialog& form, int editBox);
void SetTextBox(CxDialog& form, int textBox, const std::string& text);
void SetButtonLabel(CxDialog& form, int button, const std::string& label);
std::string ButtonLabel(CxDialog& form, int button);
/// The check state of a check box button.
int ButtonChecked(CxDialog& form, int button);
/// Checks or clears a check box or radio button; nothing when the form lacks it.
void SetChecked(CxDialog& form, int button, bool on);
/// The position among `count` buttons from `first` of the first one checked; `fallback` when none
/// is.
int ChosenOption(CxDialog& form, int first, int count, int fallback);

/// No such item on the form.
inline constexpr int kNoItem = -1;
/// The items every properties form has, by position in their kinds' lists: the name and group edit
/// boxes, the conductor type and size buttons and the layer button. A form of an element without a
/// conductor gives kNoItem for the two conductor buttons, and the conductor is left as it is.
struct CommonItems {
    int nameBox;
    int groupBox;
    int typeButton;
    int sizeButton;
    int layerButton;
};
/// Fills the common items from the element and gives the three buttons their pickers.
void ShowCommonItems(CxDialog& form, Electrode& element, const CommonItems& items);
/// Takes the name, the group (made one token) and the conductor back into the element.
void ApplyCommonItems(CxDialog& form, Electrode& element, const CommonItems& items);
/// Gives a button of the form its click callback (nothing when the form lacks the button).
void OnClick(CxDialog& form, int button, std::function<void(CxDialog*, void*)> callback);

/// The conductor picker started from the two button labels; on OK the labels become the chosen
/// type and size.
void PickConductor(CxDialog& form, int typeButton, int sizeButton);
/// The layer picker on the element's own layer, which changes at once; on OK the button's label
/// becomes the new layer's title.
void PickLayer(CxDialog& form, Electrode& element, int button);
/// The layer button: labelled with the element's layer title, picking the layer when clicked.
void ShowLayerButton(CxDialog& form, Electrode& element, int button);
/// The solution's ground groups (ground model A, `model` 0) or ground terminals (the other models),
/// to which touch voltages are referred, as the items of the list box with `selected` chosen; an
/// empty list without a solution.
void ShowTouchReferences(CxDialog& form, int listBox, const GroundSolution* solution, int model,
                         int selected);
/// Repaints the whole form window, when it has one.
void Repaint(CxDialog& form);
/// The far-field distance of the solver's ground model in its edit box ("%.1f"), and back from
/// it; nothing without a solver or a model.
void ShowFarFieldDistance(CxDialog& form, int editBox, M139Slvr* solver);
void TakeFarFieldDistance(CxDialog& form, int editBox, M139Slvr* solver);
/// The four items that show a latitude and a longitude as degrees and minutes.
struct LatitudeLongitudeItems {
    int latitudeDegrees;
    int latitudeMinutes;
    int longitudeDegrees;
    int longitudeMinutes;
};
/// A latitude and a longitude (degrees) as degrees and minutes, in the edit boxes `items` names
/// or, where they are shown only, in its text boxes.
void ShowLatitudeLongitude(CxDialog& form, const LatitudeLongitudeItems& items, double latitude,
                           double longitude, bool editBoxes);
/// A colour button: it shows `colour` and, clicked, offers the colour chooser titled `title`; the
/// colour chosen goes into `colour` (which outlives the form) and onto the button.
void OfferColourChoice(CxDialog& form, int button, platform::Color& colour, const char* title);
/// An axis button of a turn: labelled "X", "Y" or "Z" for `axis` (0 to 2; another stored value
/// shows as 0), each click takes the next axis; `axis` outlives the form.
void OfferAxisChoice(CxDialog& form, int button, int& axis, int stored);

/// The plan length and direction of a two-point conductor form: four edit boxes from `firstBox` on
/// hold x and y of the first and of the second end, `lengthBox` the planar length and the box after
/// it the direction in degrees from the x axis. The length button shows them from the ends, an end
/// button places that end from the other one, the length and the direction (rounded to the grid
/// step while grid snapping is on).
struct LengthAndAngleItems {
    int firstBox;
    int lengthBox;
    int lengthButton;
    int firstEndButton;
    int secondEndButton;
};
/// Length and direction from the four coordinates ("%.4f"), and the three buttons given their work.
void ShowLengthAndAngle(CxDialog& form, const LengthAndAngleItems& items);

/// The small form of one vertex of a table, `file` ("GRD_COORD3.DFE": x, y and z in edit boxes 0 to
/// 2; "GRD_COORD2.DFE": x and y), for the vertex of `row` (0 on): shows `values` ("%.3f") and at OK
/// takes them back when every box holds a number. A text that is not one is refused ("Vertex n, X
/// must be a number ...") and leaves every value as it was. True when the values were taken.
bool EditVertexValues(const char* file, int row, std::span<double> values);
/// The same with "GRD_COORD3.DFE" for row `row` of a table of x, y, z rows; false for a row the
/// table does not have.
bool EditVertexRow(std::vector<Point3D>& rows, int row);

/// The items of a conductor's ground enhancement filling: the check box that puts the filling in,
/// the edit boxes of its values, enabled with it, and the group of items shown with it.
struct FillingItems {
    int checkBox;
    std::array<int, 3> boxes;
    int group;
};
/// The check box from `filled`; a click on it makes the items follow it (ShowFillingItems).
void OfferFillingChoice(CxDialog& form, const FillingItems& items, bool filled);
/// The filling's boxes and group as the check box stands (the form's `shown`, after the texts and
/// marks kept from a refusal are back).
void ShowFillingItems(CxDialog& form, const FillingItems& items);

/// Where a plan sketch puts points: the vertices' extent (at least 0.001 wide and high) scaled to
/// 0.9 of the box and centred in it, y upwards.
class PlanSketch {
public:
    PlanSketch(const std::vector<Point3D>& vertices, int left, int top, int right, int bottom);
    /// The pixel of a plan point.
    platform::IntPoint At(double x, double y) const;

private:
    double m_scale = 1.0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
};

/// The plan sketch of a polyline's vertices (x and y), centred in the box with y upwards, in the
/// stock black pen; nothing for fewer than two vertices.
void DrawPlanSketch(platform::Dc& dc, const std::vector<Point3D>& vertices, int left, int top, int right,
                    int bottom);

/// Shows a refusal of the values entered (an OK box).
void Refuse(const std::string& text);

struct ParameterField;

/// One run of an element's properties form, from its first showing to OK or Cancel. The form
/// applies OK values to the element before it checks them, so that a refused form opens again
/// with what was entered, and the layer picker changes the element at once; the run keeps the
/// element as it was before the form first opened, and Cancel, also after refusals, puts it back
/// exactly so.
///
///     PropertiesRun run(*this);
///     for (;;) {
///         ... load and fill the form ...
///         if (form->DoModal() != 1)
///             return run.Cancelled();
///         if (!run.EnteredNumbers(*form, kFields))
///             continue;   // nothing applied; the form reopens with the texts entered
///         ... apply, check, Refuse and continue, or return 1 ...
///     }
class PropertiesRun {
public:
    explicit PropertiesRun(Electrode& element);
    ~PropertiesRun();
    PropertiesRun(const PropertiesRun&) = delete;
    PropertiesRun& operator=(const PropertiesRun&) = delete;

    /// The form was not confirmed: the element goes back to what it was before the run; returns 0,
    /// the answer of Properties for "no change".
    int Cancelled();
    /// After OK, before anything is applied: 1 when every bound edit box holds a number. Otherwise
    /// the refusal names the first field whose text is not one, the form's texts are kept for the
    /// next showing (ShowEntered) and the answer is 0.
    int EnteredNumbers(CxDialog& form, std::span<const ParameterField> fields);
    /// Puts the texts, captions and check marks kept by a refused EnteredNumbers into the freshly
    /// filled form; nothing when none are kept. Called after the form is filled from the element.
    void ShowEntered(CxDialog& form);

private:
    Electrode& m_element;
    /// Taken first, before the clone and the image pass the parameters through the geometry.
    std::vector<double> m_parameters;
    std::unique_ptr<Electrode> m_original;
    /// The element's transfer image at the start; a Cancel restores only when it changed.
    std::vector<std::uint8_t> m_image;
    int m_layer = 0;
    struct Entries;
    std::unique_ptr<Entries> m_entered;
};

/// 1 when the text is a number as a user types it (forms::TypedNumber).
int IsNumberText(const std::string& text);
/// 1 when the edit box holds a number (IsNumberText); otherwise refuses it, naming `field` and
/// quoting the text, and answers 0.
int NumberOrRefuse(CxDialog& form, int editBox, const std::string& field);
/// 1 when every bound edit box the form has holds a number; otherwise refuses the first that does
/// not (NumberOrRefuse with the field's label, or "box <n>") and answers 0. Keeps nothing: for
/// buttons that use the values while the form stays open.
int FieldsHoldNumbers(CxDialog& form, std::span<const ParameterField> fields);
/// The refusal FieldsHoldNumbers would show, without showing it; empty when every box holds a
/// number.
std::string FieldsRefusal(CxDialog& form, std::span<const ParameterField> fields);
/// Makes every bound edit box a number field of the form (CxDialog::ExpectNumber), named as
/// FieldsHoldNumbers names it, so that OK refuses a text that is no number and the form stays
/// open.
void ExpectNumbers(CxDialog& form, std::span<const ParameterField> fields);

}  // namespace elementform
