// The common parameters form: the values a selection shares, and applying what the user fills in.

#include "editor/commonparameters.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/programsettings.h"
#include "editor/editorglobals.h"
#include "elements/electrode.h"
#include "elements/elementform.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/typednumber.h"
#include "ground/m139data.h"

namespace editor {

namespace {

// Carries values between the common parameters form and the selected elements. ShowSharedValues
// lets the Shared helpers find what the elements agree on and writes it in the user's units;
// ReadCommonValues turns the form's texts into a CommonValues still in those units;
// ApplyCommonValues divides by the same factors and sets one element. The unit setting must
// therefore stay the same from showing to applying. The layer does not travel in CommonValues: it
// passes through g_EditorViews.commonLayer, which has to be current when the values are applied.
constexpr double kInchesPerMetre = 39.37007874015747;
// Stands for "this element has no such value" in the numbers that SharedNumber collects.
constexpr double kNone = std::numeric_limits<double>::infinity();

// Items of the common form.
enum EditBoxes {
    kNameBox = 0,
    kGroupBox = 1,
    kSdaGroupBox = 2,
    kZBox = 3,
    kLengthBox = 4,
    kPercentBox = 5,
    kOptionBox = 6,
    kString1Box = 7,
    kString2Box = 8,
    kValueABox = 9,
    kGemBox = 10,
    kDiameterBox = 11,
    kValueBBox = 12,
    kValueCBox = 13,
    kKeywordBox = 14,
};
using namespace common_form;

/// The field names a refusal quotes, as the form labels them.
struct NumericField {
    int box;
    const char* name;
};
// The order decides which of several bad fields is reported, as ReadCommonValues stops at the
// first. A number box missing here would have its bad text taken for a blank field and quietly not
// applied.
constexpr NumericField kNumericFields[] = {
    {kZBox, "Z-Coordinate"},
    {kLengthBox, "Depth, Length or Height"},
    {kPercentBox, "Percentage"},
    {kOptionBox, "Option"},
    {kValueABox, "Value A"},
    {kGemBox, "G.E.M. Resistivity"},
    {kDiameterBox, "Diameter/Trench Width"},
    {kValueBBox, "Value B"},
    {kValueCBox, "Value C"},
};

/// Feet per metre in English units, 1 in metric.
double LengthFactor() {
    // Multiplied in for display and divided out when applied: 3.048 m shows as 10.000 feet, and 10
    // feet are stored as 3.048 m.
    return g_EnglishUnits ? kFeetPerMetre : 1.0;
}
/// Inches per metre in English units, 1 in metric.
double DiameterFactor() {
    // A diameter of 0.0127 m shows as 0.500 inches.
    return g_EnglishUnits ? kInchesPerMetre : 1.0;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone has no first character to keep, and substr would throw if it were given
    // npos as its start.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

/// The whole text as a number, as a user types one; nullopt when it is not one.
std::optional<double> ParseWholeNumber(const std::string& text) {
    return forms::TypedNumber(text);
}

using Selection = std::vector<Electrode*>;

/// The first value the elements have (not infinity) when every other one lies within `tolerance`.
std::optional<double> SharedNumber(const Selection& elements, const std::function<double(Electrode&)>& get,
                                   double tolerance) {
    // Each value is compared with the first one, not with its neighbours. Within a tolerance of
    // 0.001 the values 1.0, 1.0009 and 0.9991 count as shared although the last two lie 0.0018
    // apart, and the result is 1.0, not a mean.
    std::optional<double> first;
    for (Electrode* element : elements) {
        const double value = get(*element);
        if (value == kNone)
            continue;
        if (!first)
            first = value;
        else if (std::fabs(value - *first) > tolerance)
            return std::nullopt;
    }
    return first;
}

/// The integer the elements that have one (0 or more) share; nullopt when none has one or they
/// differ.
std::optional<long long> SharedInteger(const Selection& elements,
                                       const std::function<long long(Electrode&)>& get) {
    // The wide type has room for a full 32-bit unsigned colour beside the negative values that
    // mean "none".
    std::optional<long long> first;
    for (Electrode* element : elements) {
        const long long value = get(*element);
        if (value < 0)
            continue;
        if (!first)
            first = value;
        else if (value != *first)
            return std::nullopt;
    }
    return first;
}

/// The text the elements with a non-empty one share exactly; empty when they differ.
std::string SharedText(const Selection& elements, const std::function<bool(Electrode&)>& among,
                       const std::function<std::string(Electrode&)>& get) {
    // "A", "" and "A" give "A"; "A" and "B" give "". No text at all and differing texts look the
    // same to the caller, which is enough because an empty text is not applied.
    std::string first;
    for (Electrode* element : elements) {
        if (!among(*element))
            continue;
        const std::string text = get(*element);
        if (text.empty())
            continue;
        if (first.empty())
            first = text;
        else if (text != first)
            return {};
    }
    return first;
}

bool Everyone(Electrode&) {
    return true;
}

void ShowNumber(CxDialog& form, int box, const char* format, std::optional<double> value,
                double factor = 1.0) {
    // Without a shared value the box keeps whatever it holds; it is not cleared.
    if (value)
        elementform::SetEditNumber(form, box, format, *value * factor);
}

/// Writes the selection's shared values into the form.
}  // namespace

void ShowSharedValues(CxDialog& form, const std::vector<Electrode*>& selection, const M139Data& model) {
    using elementform::SetEditText;
    // These factors and the unit names in the labels below follow the same switch and have to
    // change together.
    const double u = LengthFactor();
    const double w = DiameterFactor();
    elementform::SetTextBox(
        form, 0, g_EnglishUnits ? "Diameter/Trench Width* (inches)" : "Diameter/Trench Width* (m)");
    elementform::SetTextBox(
        form, 1, g_EnglishUnits ? "Depth, Length or Height (feet)" : "Depth, Length or Height (m)");
    elementform::SetTextBox(form, 2, g_EnglishUnits ? "Z-Coordinate (feet)" : "Z-Coordinate (m)");

    // The selection must not be empty, as front() has no element to give then. Names are compared
    // strictly, unlike the other texts: one element without a name among named ones means that no
    // name is shared.
    const std::string& name = selection.front()->sName;
    bool sameName = true;
    for (Electrode* element : selection)
        sameName = sameName && element->sName == name;
    if (sameName)
        SetEditText(form, kNameBox, name);
    // Only elements that belong to the grounding model have a say, the same condition under which
    // ApplyCommonValues writes the group back. The structural group below follows the same
    // pattern.
    SetEditText(form, kGroupBox,
                SharedText(
                    selection, [](Electrode& e) { return e.bGroundingModel != 0; },
                    [](Electrode& e) { return e.sGroup; }));
    SetEditText(form, kSdaGroupBox,
                SharedText(
                    selection, [](Electrode& e) { return e.bStructuralModel != 0; },
                    [](Electrode& e) { return e.sSdaGroup; }));
    for (const int index : {1, 2}) {
        SetEditText(form, index == 1 ? kString1Box : kString2Box,
                    SharedText(selection, Everyone, [index](Electrode& e) {
                        // Starts empty, so an element that leaves it untouched counts as having no
                        // text and does not spoil the agreement of the others.
                        std::string text;
                        e.GetCommonString(text, index);
                        return text;
                    }));
    }
    SetEditText(form, kKeywordBox, SharedText(selection, Everyone, [](Electrode& e) {
                    std::string text;
                    e.GetCommonKeyword(text);
                    return text;
                }));
    // The numbers a selection may share, with their unit factors and how near the elements'
    // values must lie to count as one.
    constexpr double kTolerance = 0.001;
    // The getters are plain function pointers, so the lambdas in the table below must not capture
    // anything.
    struct SharedValue {
        int box;
        const char* format;
        double (*get)(Electrode&);
        double factor;
        double tolerance;
    };
    // Tolerances apply to the stored values, before the factor: 0.001 m of diameter is about 0.04
    // inches on the form. The Z row has a negative factor because elements store a depth: 0.5 m
    // deep shows as -0.500, and ApplyCommonValues turns the sign back.
    const SharedValue numbers[] = {
        {kValueBBox, "%.3f", [](Electrode& e) { return e.GetCommonValueB(); }, 1.0, kTolerance},
        {kValueCBox, "%.3f", [](Electrode& e) { return e.GetCommonValueC(); }, 1.0, kTolerance},
        {kGemBox, "%.3f", [](Electrode& e) { return e.GetGemResistivity(); }, 1.0, kTolerance},
        {kDiameterBox, "%.3f", [](Electrode& e) { return e.GetDiameterOrWidth(); }, w, kTolerance},
        {kValueABox, "%.3f", [](Electrode& e) { return e.GetCommonValueA(); }, 1.0, kTolerance},
        {kLengthBox, "%.3f", [](Electrode& e) { return e.GetLength(); }, u, kTolerance},
        {kZBox, "%.3f", [](Electrode& e) { return e.GetDepth(); }, -u, kTolerance},
        {kPercentBox, "%.2f", [](Electrode& e) { return e.GetPercentParameter(); }, 1.0, 0.1},
    };
    for (const SharedValue& number : numbers)
        ShowNumber(form, number.box, number.format, SharedNumber(selection, number.get, number.tolerance),
                   number.factor);
    if (const auto option = SharedInteger(selection, [](Electrode& e) { return e.GetCommonOption(); }))
        SetEditText(form, kOptionBox, common::CFormat("%d", static_cast<int>(*option)));

    // Only the text colour changes here, not the caption. ReadCommonValues takes a colour only
    // under the caption "New Color", so a colour that is merely displayed is not applied.
    if (const auto colour = SharedInteger(selection, [](Electrode& e) { return e.GetColor(); }))
        if (CxButton* button = form.Button(kColorButton))
            button->m_textColour = static_cast<std::uint32_t>(*colour);
    const auto layer = SharedInteger(selection, [](Electrode& e) { return e.iGndLayer; });
    // With -1, ApplyCommonValues leaves each element on its own layer.
    g_EditorViews.commonLayer = layer ? static_cast<int>(*layer) : -1;
    elementform::SetButtonLabel(form, kLayerButton,
                                layer ? model.GetLayerTitle(g_EditorViews.commonLayer) : "");
    elementform::SetButtonLabel(form, kCondNameButton,
                                SharedText(selection, Everyone, [](Electrode& e) { return e.sCondName; }));
    elementform::SetButtonLabel(form, kCondSizeButton,
                                SharedText(selection, Everyone, [](Electrode& e) { return e.sCondSize; }));
}

std::optional<CommonValues> ReadCommonValues(CxDialog& form) {
    using elementform::EditText;
    CommonValues v;
    // All number fields are checked before any value is taken, so one bad text refuses the whole
    // form. Blank fields pass, since they mean "leave this alone".
    for (const NumericField& field : kNumericFields) {
        const std::string text = EditText(form, field.box);
        if (!Trimmed(text).empty() && !ParseWholeNumber(text)) {
            KyrMessageBox(common::CFormat("%s: \"%s\" is not a number. Nothing was changed.", field.name,
                                          text.c_str()));
            return std::nullopt;
        }
    }
    // After the check above, a missing number can only come from a blank field.
    const auto number = [&](int box) { return ParseWholeNumber(EditText(form, box)); };
    v.name = EditText(form, kNameBox);
    v.group = EditText(form, kGroupBox);
    v.sdaGroup = EditText(form, kSdaGroupBox);
    v.string1 = EditText(form, kString1Box);
    v.string2 = EditText(form, kString2Box);
    v.keyword = Trimmed(EditText(form, kKeywordBox));
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented letters give where char is signed.
    for (char& c : v.keyword)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    v.valueB = number(kValueBBox);
    v.valueC = number(kValueCBox);
    v.gem = number(kGemBox);
    v.diameter = number(kDiameterBox);
    v.valueA = number(kValueABox);
    v.length = number(kLengthBox);
    v.z = number(kZBox);
    v.percent = number(kPercentBox);
    v.option = number(kOptionBox);
    if (const CxButton* button = form.Button(kColorButton);
        button != nullptr && button->m_caption == kNewColorCaption)
        v.colour = button->m_textColour;
    // The labels are read whether the user picked them or ShowSharedValues put them there; an
    // empty label changes nothing.
    v.condName = elementform::ButtonLabel(form, kCondNameButton);
    v.condSize = elementform::ButtonLabel(form, kCondSizeButton);
    return v;
}

void ApplyCommonValues(Electrode& e, const CommonValues& v) {
    // The form's numbers come in the user's units, and dividing by these factors brings them back
    // to metres.
    const double u = LengthFactor();
    const double w = DiameterFactor();
    if (!v.name.empty())
        e.sName = v.name;
    // An element outside the grounding model keeps its group even when the form names one.
    // BlanksToDashes works on the element's copy, so the next element starts from the text as
    // typed.
    if (!v.group.empty() && e.bGroundingModel) {
        e.sGroup = v.group;
        BlanksToDashes(e.sGroup);
    }
    if (!v.sdaGroup.empty() && e.bStructuralModel) {
        e.sSdaGroup = v.sdaGroup;
        BlanksToDashes(e.sSdaGroup);
    }
    if (!v.string1.empty())
        e.ApplyCommonString(v.string1, 1);
    if (!v.string2.empty())
        e.ApplyCommonString(v.string2, 2);
    if (!v.keyword.empty())
        e.ApplyCommonKeyword(v.keyword);
    if (v.valueB)
        e.ApplyCommonValueB(*v.valueB);
    if (v.valueC)
        e.ApplyCommonValueC(*v.valueC);
    if (v.gem)
        e.SetGemResistivity(*v.gem);
    if (v.diameter)
        e.SetDiameterOrWidth(*v.diameter / w);
    if (v.valueA)
        e.ApplyCommonValueA(*v.valueA);
    if (v.length)
        e.SetLength(*v.length / u);
    if (v.colour)
        e.SetColor(*v.colour);
    if (g_EditorViews.commonLayer >= 0)
        e.iGndLayer = g_EditorViews.commonLayer;
    // Replaces a conductor name only where there already is one, so elements without a conductor
    // do not acquire one. The size below follows the same rule.
    if (!v.condName.empty() && !e.sCondName.empty())
        e.sCondName = v.condName;
    if (!v.condSize.empty() && !e.sCondSize.empty())
        e.sCondSize = v.condSize;
    // The depth is minus the Z coordinate.
    if (v.z)
        e.SetDepth(-*v.z / u);
    if (v.percent)
        e.SetPercentParameter(*v.percent);
    // One refresh serves the option, the depth and the percentage, so it has to come after all of
    // them are set. A negative option is ignored but does not suppress the refresh that a new
    // depth or percentage needs.
    if (v.option && *v.option >= 0) {
        e.ApplyCommonOption(static_cast<int>(*v.option));
        e.RefreshAfterCommonEdit(0);
    } else if (v.z || v.percent) {
        e.RefreshAfterCommonEdit(0);
    }
    // Runs whatever was changed, and last, when the conductor name, size and diameter have their
    // final values.
    e.UpdateConductorRadius();
}

}  // namespace editor
