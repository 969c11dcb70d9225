#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CxDialog;
class Electrode;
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
/// The number at the start of the edit box's text, as the C library reads it (0 for no number).
double EditNumber(CxDialog& form, int editBox);
void SetTextBox(CxDialog& form, int textBox, const std::string& text);
void SetButtonLabel(CxDialog& form, int button, const std::string& label);
std::string ButtonLabel(CxDialog& form, int button);
/// The check state of a check box button.
int ButtonChecked(CxDialog& form, int button);

/// The items every properties form has, by position in their kinds' lists: the name and group edit
/// boxes, the conductor type and size buttons and the layer button.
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
/// Repaints the whole form window, when it has one.
void Repaint(CxDialog& form);

// The plan length and direction of a two-point conductor form: four edit boxes from `firstBox` on
// hold x and y of the first and of the second end, `lengthBox` the planar length and the box after
// it the direction in degrees from the x axis.

/// Length and direction from the four coordinates, "%.4f".
void ShowLengthAndAngle(CxDialog& form, int firstBox, int lengthBox);
/// The first end (`firstEnd`) from the second, or the second from the first, with the length and
/// direction; rounded to the grid step while grid snapping is on; "%.3f".
void PlaceEndFromLengthAndAngle(CxDialog& form, int firstBox, int lengthBox, bool firstEnd);

/// The plan sketch of a polyline's vertices (x and y), centred in the box with y upwards, in the
/// stock black pen; nothing for fewer than two vertices.
void DrawPlanSketch(platform::Dc& dc, const std::vector<Point3D>& vertices, int left, int top, int right,
                    int bottom);

/// Gives the three buttons of the length and direction their work (see above).
void InstallLengthAndAngleButtons(CxDialog& form, int firstBox, int lengthBox, int lengthButton,
                                  int firstEndButton, int secondEndButton);

/// Shows a refusal of the values entered (an OK box).
void Refuse(const std::string& text);

}  // namespace elementform
