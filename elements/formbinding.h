#pragma once

#include <cstddef>
#include <span>
#include <vector>

class CxDialog;

// Edit boxes of a properties form bound to element parameters by a table, so that one table says
// which box shows which parameter, in which unit and format, both ways: shown when the form opens,
// taken back at OK, and checked against the form file by the form's tests.
namespace elementform {

/// How a stored parameter is shown in its edit box.
enum class ShownUnit {
    /// Stored in feet; shown in feet or in metres as the user's length unit says.
    Length,
    /// Stored in inches; shown in inches or in metres as the user's length unit says.
    Width,
    /// Stored in inches; shown in inches or in millimetres as the user's length unit says.
    SmallWidth,
    /// Shown as stored.
    Plain,
    /// A whole number shown as stored and taken back rounded half up.
    Count,
};

/// Edit boxes bound to the element's parameters: box editBox + i shows parameter + i, for i below
/// count (a run of coordinates is one entry).
struct ParameterField {
    /// Position of the first edit box among the form's edit boxes.
    int editBox;
    /// Index of the first parameter in the element's parameter vector.
    std::size_t parameter;
    ShownUnit unit;
    /// printf format of the shown value (C locale): "%.3f".
    const char* format;
    int count = 1;
    /// The field's name in refusals ("X coordinate"); without one the refusal names the box.
    const char* label = nullptr;
};

/// The factor from the stored unit to the shown one under the current length unit.
double ShownPerStored(ShownUnit unit);

/// Writes each bound parameter into its edit box; fields beyond the parameters are left out.
void ShowFields(CxDialog& form, const std::vector<double>& parameters,
                std::span<const ParameterField> fields);
/// Takes each edit box's number back into its parameter (a box that is missing or holds no number
/// gives 0); fields beyond the parameters are left out.
void ApplyFields(CxDialog& form, std::vector<double>& parameters, std::span<const ParameterField> fields);

}  // namespace elementform
