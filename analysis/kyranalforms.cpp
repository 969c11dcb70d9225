// Small forms of the analysis: the fault current and system impedance asked before the voltage
// analyses, the fit error and confidence table, and the minimum average soil resistivity.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "analysis/reportform.h"
#include "analysis/reportsettings.h"
#include "common/angleunits.h"
#include "common/cformat.h"
#include "common/mathlib.h"
#include "common/messagebox.h"
#include "common/numberformat.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxplot.h"
#include "forms/typednumber.h"

namespace {

constexpr int kOk = 1;
constexpr const char* kFaultCurrentField = "Fault current";

/// The complex number of two edit boxes when both hold typed numbers.
std::optional<DComplex> TypedPair(const CxDialog& form, int first, int second) {
    const auto a = forms::TypedNumber(FormEditText(form, first));
    const auto b = forms::TypedNumber(FormEditText(form, second));
    if (!a || !b)
        return std::nullopt;
    // The pair is just a carrier: for the polar boxes the real part holds the magnitude and the
    // imaginary part the angle in degrees.
    return DComplex(*a, *b);
}

}  // namespace

void KyrAnal::EditFaultCurrent() {
    auto form = LoadAnalysisForm(*this, "REM_GFLT.DFE");
    if (!form)
        return;
    SetFormText(*form, 0,
                AutoReportRowsRunning() ? "To be applied to all cases" : "For case: " + CaseNameOf(*this));
    // Kept for comparison after the form closes. A current of 1234.56 shows as 1234.6, and without
    // the comparison a plain OK would store the rounded value and mark the document modified.
    const std::string shown = common::CFormat("%.1f", dFaultCurrent);
    SetFormEditText(*form, 0, shown);
    // No current gives no voltages: a map of zeros under the limit would pass any design.
    form->ExpectNumber(0, kFaultCurrentField, forms::Above(0));
    // Only OK takes the value; Cancel and the close box leave the case as it was.
    if (form->DoModal() != kOk)
        return;
    const std::string entered = FormEditText(*form, 0);
    if (entered == shown)
        return;
    dFaultCurrent = forms::EditNumber(*form, 0);
    MarkAnalysisDocumentModified(*this);
}

// Boxes 1 and 2 hold the impedance as real and imaginary parts, boxes 3 and 4 the same value as
// magnitude and angle. Only the first pair is stored, so a polar entry reaches the case through
// the conversion.
void KyrAnal::EditFaultCurrentZsg() {
    auto form = LoadCaseForm(*this, "REM_GFLT_ZSG.DFE");
    if (!form)
        return;
    double magnitude = 0, angle = 0;
    ComplexToPolar(cSystemImpedance, magnitude, angle);
    const std::string shown[] = {common::CFormat("%.1f", dFaultCurrent),
                                 FormatNumberFixed(cSystemImpedance.real()),
                                 FormatNumberFixed(cSystemImpedance.imag())};
    for (int k = 0; k < 3; ++k)
        SetFormEditText(*form, k, shown[k]);
    SetFormEditText(*form, 3, FormatNumberFixed(magnitude));
    SetFormEditText(*form, 4, FormatNumberFixed(angle));

    form->ExpectNumber(0, kFaultCurrentField, forms::Above(0));
    form->ExpectNumber(1, "Real part", {});
    form->ExpectNumber(2, "Imaginary part", {});
    form->ExpectNumber(3, "Magnitude", {});
    form->ExpectNumber(4, "Angle", {});
    // The texts one conversion sets must not start the other; a half-typed number converts nothing.
    auto guard = std::make_shared<int>(0);
    // Both converters capture a copy of the pointer and so share one flag. Without it, setting box
    // 3 would start the opposite conversion, which would rewrite the box the user is typing in
    // from rounded numbers.
    const auto toPolar = [guard](CxDialog* f, void*) {
        const auto z = TypedPair(*f, 1, 2);
        if (*guard || !z)
            return;
        double m = 0, a = 0;
        ComplexToPolar(*z, m, a);
        *guard = 1;
        SetFormEditText(*f, 3, FormatNumberFixed(m));
        SetFormEditText(*f, 4, FormatNumberFixed(a));
        *guard = 0;
    };
    // Magnitude 2 at 30 degrees, for example, becomes about 1.732 and 1.
    const auto toRectangular = [guard](CxDialog* f, void*) {
        const auto polar = TypedPair(*f, 3, 4);
        if (*guard || !polar)
            return;
        const double m = polar->real();
        const double a = polar->imag() * kRadiansPerDegree;
        *guard = 1;
        SetFormEditText(*f, 1, FormatNumberFixed(m * std::cos(a)));
        SetFormEditText(*f, 2, FormatNumberFixed(m * std::sin(a)));
        *guard = 0;
    };
    // The handlers are attached after the boxes got their first texts, so filling the form starts
    // no conversion.
    for (int k = 1; k <= 4; ++k)
        if (CxEditBox* edit = form->EditBox(k))
            edit->m_onChange = k <= 2 ? FormCallback(toPolar) : FormCallback(toRectangular);

    if (form->DoModal() != kOk)
        return;
    // Texts left as shown keep the stored values at full precision. If one of the three differs,
    // all three are read from the boxes.
    const std::string entered[] = {FormEditText(*form, 0), FormEditText(*form, 1), FormEditText(*form, 2)};
    if (std::equal(std::begin(entered), std::end(entered), std::begin(shown)))
        return;
    dFaultCurrent = forms::EditNumber(*form, 0);
    cSystemImpedance = {forms::EditNumber(*form, 1), forms::EditNumber(*form, 2)};
    MarkAnalysisDocumentModified(*this);
}

// A probe that KyrGroundModelEstimation found out of use shows -1.00 here, the mark that method
// sets.
void KyrAnal::ShowErrorConfidence() {
    auto form = LoadCaseForm(*this, "ERR_CONF.DFE");
    if (!form)
        return;
    for (int j = 0; j < kProbes; ++j)
        SetFormText(*form, 1 + j, common::CFormat("%.2f ", dProbeFitError[j]));
    // Each row fills two items, from 7 and 8 up to 15 and 16, directly after the probe errors. The
    // second is the error level: with a dErrorLevelStep of 0.05 the third row shows 15.0%.
    for (int i = 0; i < 5; ++i) {
        SetFormText(*form, 7 + 2 * i, common::CFormat("%.2f ", dFitConfidence[i]));
        SetFormText(*form, 8 + 2 * i, common::CFormat("%.1f%%", (i + 1) * dErrorLevelStep * 100));
    }
    form->DoModal();
}

void KyrAnal::ShowMinAveRho() {
    // A value of zero or less counts as no result, and the form is not opened.
    if (dGrRho <= 0) {
        KyrMessageBox("Minimum average soil resistivity not avaialable");
        return;
    }
    auto form = LoadCaseForm(*this, "MIN_AVE_RHO.DFE");
    if (!form)
        return;
    SetFormText(*form, 1, CaseTitleOf(*this));
    SetFormText(*form, 2, common::CFormat("%.2f", dGrRho));
    if (CxPlot* plot = form->Plot(0)) {
        // Bounds the count by the array size, as it drives the reads of dFitConfidence below; a
        // count of zero or less leaves an empty curve.
        const int levels = std::clamp(nErrorLevels, 0, static_cast<int>(dFitConfidence.size()));
        plot->m_curveCount = 1;
        plot->m_curves[0].pointCount = levels;
        plot->AllocateCurves();
        for (int i = 0; i < levels; ++i) {
            // Confidence runs along x and the error level in percent along y, with the same level
            // formula as in ShowErrorConfidence.
            plot->m_curves[0].x[i] = dFitConfidence[i];
            plot->m_curves[0].y[i] = (i + 1) * dErrorLevelStep * 100;
        }
    }
    form->DoModal();
}
