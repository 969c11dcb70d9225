#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "elements/elementform.h"
#include "elements/formbinding.h"

class Electrode;

namespace elementform {

/// What one element's properties form is made of; RunPropertiesForm runs it. Only the file is
/// needed: a form without bound fields, common items or steps of its own just shows and closes.
struct PropertiesForm {
    /// The form file in the installation's Devices/M139 folder.
    std::string file;
    /// The edit boxes bound to parameters: shown, required to hold numbers and applied.
    std::span<const ParameterField> fields;
    /// The name, group, conductor and layer items, when the form has all of them.
    std::optional<CommonItems> common;
    /// Once, when the run starts (after the element as it was is kept for a Cancel).
    std::function<void()> begin;
    /// Before each showing, before the form loads.
    std::function<void()> prepare;
    /// The class's own items and buttons, after the fields and the common items are filled.
    std::function<void(CxDialog&)> show;
    /// After the texts kept from a refusal are back: what follows from the items as they now stand
    /// (box names that follow a radio choice, items a check box enables).
    std::function<void(CxDialog&)> shown;
    /// Edit boxes besides the fields that must hold numbers at OK, which the class shows and
    /// applies itself; the form's state at OK may choose them (the sizes of the chosen plane).
    std::function<std::span<const ParameterField>(CxDialog&)> checkedBoxes;
    /// After the number check, before anything is applied: the class's own reading of items that
    /// stand or fall first; false when it refused them (it has said why) and the form opens again
    /// with nothing applied.
    std::function<bool(CxDialog&)> validate;
    /// After the validation, before anything is applied: why the form closes as a Cancel instead
    /// (a change that the running plot update may not take), as the user is told it; empty when
    /// the run goes on.
    std::function<std::string(CxDialog&)> closing;
    /// The class's own items taken back, after the fields and the common items; false when it
    /// refused them itself (it has said why) and the form opens again.
    std::function<bool(CxDialog&)> apply;
    /// What is wrong with the values applied, as the user is told it; empty when they stand.
    std::function<std::string()> check;
    /// On Cancel, after the element is given back as it was: what the element puts in order, or
    /// keeps all the same, then.
    std::function<void()> cancel;
};

/// Runs an element's properties form until its values stand or the user cancels: loads and fills
/// the form, shows it modally, refuses texts that are not numbers (the form opens again with what
/// was typed), validates, applies, checks and refuses with the check's text. 1 when the element took the
/// values; 0 on Cancel, which gives the element back as it was before the form first opened (also
/// after refusals), or when the form cannot be loaded.
int RunPropertiesForm(Electrode& element, const PropertiesForm& form);

/// The `apply` of a conductor form whose values are all bound: the geometry and the conductor
/// radius from the parameters.
std::function<bool(CxDialog&)> TakeConductorGeometry(Electrode& element);
/// The same after `own`, which takes the class's own items into the parameters first.
std::function<bool(CxDialog&)> TakeConductorGeometry(Electrode& element, std::function<void(CxDialog&)> own);
/// The `check` of a burial depth parameter (feet) that must be positive.
std::function<std::string()> CheckBurialDepth(const Electrode& element, std::size_t depthParameter);

}  // namespace elementform
