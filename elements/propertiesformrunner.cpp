/*
 * Runs an element's modal properties form as a loop: load, fill, show, check, apply, and open
 * again after a refusal. A PropertiesRun made first holds the element as it was, so that a Cancel
 * can undo values which an earlier pass applied. Each pass loads a new form and fills it from the
 * element's parameters; the optional steps of the spec are called at fixed points in between.
 */
#include "elements/propertiesformrunner.h"

#include "elements/electrode.h"
#include "forms/cxdialog.h"

namespace elementform {

int RunPropertiesForm(Electrode& element, const PropertiesForm& spec) {
    PropertiesRun run(element);
    const auto cancel = [&] {
        const int answer = run.Cancelled();
        if (spec.cancel)
            spec.cancel();
        return answer;
    };
    if (spec.begin)
        spec.begin();
    for (;;) {
        if (spec.prepare)
            spec.prepare();
        auto form = Load(spec.file, &element, element.sName);
        if (!form)
            return 0;
        if (spec.common)
            ShowCommonItems(*form, element, *spec.common);
        ShowFields(*form, element.vParameters, spec.fields);
        ExpectNumbers(*form, spec.fields);
        // The boxes the form's state chooses are checked at OK as the form then stands.
        if (spec.checkedBoxes)
            form->m_onCheckValues = [&spec](CxDialog& f) { return FieldsRefusal(f, spec.checkedBoxes(f)); };
        if (spec.show)
            spec.show(*form);
        // Kept entries go in after the element's own values, which they overwrite, and before
        // `shown`, which works from the items as they then stand.
        run.ShowEntered(*form);
        if (spec.shown)
            spec.shown(*form);
        if (form->DoModal() != 1)
            return cancel();
        if (!run.EnteredNumbers(*form, spec.fields))
            continue;
        if (spec.checkedBoxes && !run.EnteredNumbers(*form, spec.checkedBoxes(*form)))
            continue;
        if (spec.validate && !spec.validate(*form))
            continue;
        if (const std::string why = spec.closing ? spec.closing(*form) : std::string(); !why.empty()) {
            Refuse(why);
            return cancel();
        }
        // From here on the element is changed: after a refusal by `apply` or `check` the next form
        // is filled from these values.
        ApplyFields(*form, element.vParameters, spec.fields);
        if (spec.common)
            ApplyCommonItems(*form, element, *spec.common);
        if (spec.apply && !spec.apply(*form))
            continue;
        const std::string refusal = spec.check ? spec.check() : std::string();
        if (refusal.empty())
            return 1;
        Refuse(refusal);
    }
}

std::function<bool(CxDialog&)> TakeConductorGeometry(Electrode& element) {
    return [&element](CxDialog&) {
        element.ParametersToGeometry();
        element.UpdateConductorRadius();
        return true;
    };
}

std::function<bool(CxDialog&)> TakeConductorGeometry(Electrode& element, std::function<void(CxDialog&)> own) {
    // `own` may write parameters, so it runs before the geometry is built from them. The closure
    // owns `own` but refers to the element, which must outlive it.
    return [&element, own = std::move(own)](CxDialog& form) {
        own(form);
        element.ParametersToGeometry();
        element.UpdateConductorRadius();
        return true;
    };
}

std::function<std::string()> CheckBurialDepth(const Electrode& element, std::size_t depthParameter) {
    return [&element, depthParameter]() -> std::string {
        // Zero is refused like a negative depth, and so is NaN, which compares false.
        return element.vParameters[depthParameter] > 0.0 ? "" : "ERROR: Burial depth must be positive.";
    };
}

}  // namespace elementform
