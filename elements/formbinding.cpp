/*
 * Carries numbers between edit boxes and stored parameters through one table of fields. Both
 * directions take their factor from ShownPerStored: showing multiplies by it and applying divides
 * by it, so the length unit must stay the same between the two.
 */
#include "elements/formbinding.h"

#include "common/appdefaults.h"
#include "common/lengthunits.h"
#include "elements/elementform.h"

namespace elementform {

double ShownPerStored(ShownUnit unit) {
    switch (unit) {
        case ShownUnit::Length:
            return FeetToShown();
        case ShownUnit::Width:
            // A width of 2 inches shows as 2, or as 0.0508 in metres; a small width shows as 50.8
            // in millimetres.
            return g_EnglishUnits ? 1.0 : kMetresPerInch;
        case ShownUnit::SmallWidth:
            return g_EnglishUnits ? 1.0 : kMillimetresPerInch;
        case ShownUnit::Plain:
        case ShownUnit::Count:
            break;
    }
    return 1.0;
}

void ShowFields(CxDialog& form, const std::vector<double>& parameters,
                std::span<const ParameterField> fields) {
    for (const ParameterField& field : fields)
        for (int i = 0; i < field.count && field.parameter + i < parameters.size(); ++i)
            SetEditNumber(form, field.editBox + i, field.format,
                          parameters[field.parameter + i] * ShownPerStored(field.unit));
}

void ApplyFields(CxDialog& form, std::vector<double>& parameters, std::span<const ParameterField> fields) {
    for (const ParameterField& field : fields) {
        // The bound is tested for each box, so a run that passes the end of a short parameter
        // vector is carried as far as it goes.
        for (int i = 0; i < field.count && field.parameter + i < parameters.size(); ++i) {
            const double shown = EditNumber(form, field.editBox + i);
            // A count gets 0.5 added and is cut to a whole number, as the mesh counts always were.
            parameters[field.parameter + i] = field.unit == ShownUnit::Count
                                                  ? static_cast<int>(shown + 0.5)
                                                  : shown / ShownPerStored(field.unit);
        }
    }
}

}  // namespace elementform
