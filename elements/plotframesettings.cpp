/*
 * Supplies what the forms of the plot frames share: the limits of their number boxes, the default
 * step distance and the line of permissible voltages. OfferSafetyCriteria writes that line once
 * and again after the criteria are edited.
 */
#include "elements/plotframesettings.h"

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "forms/cxdialog.h"
#include "forms/typednumber.h"

void ExpectMapNumbers(CxDialog& form, int resolutionBox, int stepDistanceBox) {
    form.ExpectNumber(resolutionBox, kGridResolutionField,
                      forms::WholeBetween(kFewestGridPoints, kMostGridPoints));
    form.ExpectNumber(stepDistanceBox, kStepDistanceField, forms::Above(0));
}

double NewFrameStepDistanceFeet() {
    // Metric units give 1 / 0.3048, about 3.28 feet.
    return g_EnglishUnits != 0 ? kEnglishStepDistanceFeet : kMetricStepDistance / kMetresPerFoot;
}

std::string PermissibleVoltagesText(const ElementHost* host) {
    if (host == nullptr)
        return {};
    return common::CFormat("Vperm: touch %.1f V, step %.1f V", host->GetPermissibleVoltage(2).volts,
                           host->GetPermissibleVoltage(3).volts);
}

void OfferSafetyCriteria(CxDialog& form, ElementHost* host, int button, int limitsText) {
    elementform::SetTextBox(form, limitsText, PermissibleVoltagesText(host));
    // The handler keeps the host pointer, so the host must live as long as the form's button can
    // be clicked. An edit that returns false leaves the text alone.
    elementform::OnClick(form, button, [host, limitsText](CxDialog* f, void*) {
        if (host == nullptr || !host->EditSafetyCriteria())
            return;
        elementform::SetTextBox(*f, limitsText, PermissibleVoltagesText(host));
        elementform::Repaint(*f);
    });
}
