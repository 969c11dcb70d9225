// The interpretation reports of a completed run (two and three layers, with the confidence curves
// of every state component), the model fit reports of the typed-in methods and the read-only view
// of the soil layers.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/heapsort.h"
#include "common/messagebox.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxplot.h"
#include "ground/m139data.h"
#include "soil/csoil.h"
#include "soil/soilformitems.h"

// Horizontal axis of the fit reports: 1 linear, 2 logarithmic. It outlives the dialog, so the next
// fit report opens with the axis last chosen.
int g_SoilFitReportAxis = 1;

void ResetSoilFitReportAxis() {
    g_SoilFitReportAxis = 1;
}

namespace {

using common::CFormat;
using soilforms::CurveData;
using soilforms::SetText;

constexpr const char* kNotProcessed = "Model has not been processed...";
constexpr const char* kTwoLayerForm = "SOIL_RA2.DFE";
constexpr const char* kThreeLayerForm = "SOIL_RA3.DFE";
constexpr const char* kFitForm = "SOIL_RB.DFE";
constexpr const char* kLayerViewForm = "SOIL_NE.DFE";
constexpr int kLinearAxisButton = 1;
constexpr int kLogAxisButton = 2;
/// The text item of each interpretation report that says how the fit ended.
constexpr int kTwoLayerFitEndItem = 14;
constexpr int kThreeLayerFitEndItem = 24;

/// Said by an interpretation report whose fit stopped on the optimiser's tolerance (or was told to
/// finish) before it converged; a converged fit says nothing.
std::string FitEndText(const CSoil& soil) {
    // The empty text of a converged fit is written to the form as well, replacing whatever the
    // item held.
    return soil.iFitConverged != 0 ? std::string() : std::string(kStoppedBeforeConverging);
}

// The cast is unchecked: it holds only for forms loaded with a CSoil as their owner, as those here
// are.
CSoil& Owner(void* owner) {
    return *static_cast<CSoil*>(owner);
}

// One decimal for all report figures: 12.34 shows as 12.3.
std::string Number(double value) {
    return CFormat("%.1f", value);
}

// The confidence curve of state component k: confidence (per cent) against relative deviation.
CurveData ConfidenceCurve(const CSoil& soil, int k, const std::string& name) {
    // Without a confidence table, or for a component outside the state, the curve keeps its name
    // but has no points.
    CurveData curve;
    curve.name = name;
    if (soil.dConfidenceTable == nullptr || k < 0 || k >= soil.nSoilState)
        return curve;
    // Rows 0 to nSoilState - 1 of the table hold the deviations of the components and row
    // nSoilState the confidence they share.
    for (int i = 0; i < soil.nConfidenceSteps; ++i) {
        curve.x.push_back(soil.dConfidenceTable[k][i]);
        curve.y.push_back(soil.dConfidenceTable[soil.nSoilState][i]);
    }
    return curve;
}

// A form without a plot at this position is left as it is.
void ShowCurves(CxDialog& form, int plotPosition, const std::vector<CurveData>& curves) {
    if (CxPlot* plot = form.Plot(plotPosition))
        soilforms::SetCurves(*plot, curves);
}

// Confidence from 0 to 100 %: four divisions keep the labels of a narrow plot apart.
void ShowConfidenceCurves(CxDialog& form, int plotPosition, const std::vector<CurveData>& curves) {
    if (CxPlot* plot = form.Plot(plotPosition)) {
        plot->m_xSegments = 4;
        soilforms::SetCurves(*plot, curves);
    }
}

// For other data codes nullptr tells OpenInterpretationReport to leave the title of the form
// alone.
const char* InterpretationTitle(int dataCode) {
    switch (dataCode) {
        case 1:
            return "Wenner Method Soil Parameters";
        case 2:
            return "Driven Rod Method Soil Parameters";
        case 4:
            return "Schlumberger Method Soil Parameters";
        default:
            return nullptr;
    }
}

// A layer that does not exist reads as 0.0, so the reports need not check the number of layers.
double LayerResistivity(const CSoil& soil, std::size_t i) {
    return i < soil.vSoilLayers.size() ? soil.vSoilLayers[i].dResistivity : 0.0;
}

double LayerHeight(const CSoil& soil, std::size_t i) {
    return i < soil.vSoilLayers.size() ? soil.vSoilLayers[i].dThickness : 0.0;
}

// The deviation readout of one component at the report's confidence level, or nothing when the
// level lies outside the component's curve.
bool Deviation(const CxDialog& form, int plotPosition, int curve, double confidence, double value,
               double* deviation) {
    // The curve gives the deviation in per cent at this confidence, which is turned into the unit
    // of value: 15 % of 200 gives 30. On false, *deviation is not written.
    const CxPlot* plot = form.Plot(plotPosition);
    double v = 0.0;
    if (plot == nullptr || !plot->GetCurveValue(confidence, curve, v))
        return false;
    *deviation = value * 0.01 * v;
    return true;
}

// Loads an interpretation report with its header, title and confidence edit; nullptr when no run
// has completed or the form does not load.
std::unique_ptr<CxDialog> OpenInterpretationReport(CSoil& soil, const char* file, int titleItem,
                                                   int firstHeaderItem) {
    // 2 is the only state accepted as a completed run; anything else gives the message and no
    // form.
    if (soil.iInterpretationState != 2) {
        KyrMessageBox(kNotProcessed);
        return nullptr;
    }
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(file, &soil);
    if (!form)
        return nullptr;
    // The three header texts take consecutive items, 1 to 3 on the two-layer form and 3 to 5 on
    // the three-layer form, where item 1 is used for the method name.
    SetText(*form, firstHeaderItem, soil.sSoilCaseNames);
    SetText(*form, firstHeaderItem + 1, soil.sSoilSite);
    SetText(*form, firstHeaderItem + 2, soil.sSoilDate);
    form->ShowGroup(1, 0);
    if (const char* title = InterpretationTitle(soil.iSoilDataCode))
        SetText(*form, titleItem, title);
    return form;
}

// The confidence edit: its text sets the level and the readouts follow at once.
void AttachConfidenceEdit(CxDialog& form, CSoil& soil, int editPosition, void (CSoil::*update)(CxDialog&)) {
    // Shared by both interpretation reports, which differ in the position of the edit and in the
    // member that refreshes their readouts.
    CxEditBox* edit = form.EditBox(editPosition);
    if (edit == nullptr)
        return;
    // Filled before the handler is attached, so this first text does not set off an update.
    edit->SetText(CFormat("%.1f", soil.dReportConfidence));
    // The position and member pointer are captured by value because the handler runs after this
    // function has returned. The CSoil comes from the owner argument instead.
    edit->m_onChange = [editPosition, update](CxDialog* f, void* owner) {
        CSoil& s = Owner(owner);
        s.dReportConfidence = soilforms::EditNumber(*f, editPosition, s.dReportConfidence);
        (s.*update)(*f);
    };
}

// The linear button alone decides the type: anything but checked means logarithmic. The choice is
// stored for the next report and applied to both plots, so they keep the same axis; the five
// divisions are set for the linear scale only.
void SetFitReportAxis(CxDialog& form) {
    const int type = soilforms::GetCheck(form, kLinearAxisButton) != 0 ? 1 : 2;
    g_SoilFitReportAxis = type;
    for (int p = 0; p < 2; ++p)
        if (CxPlot* plot = form.Plot(p)) {
            plot->m_xScaleType = type;
            if (type == 1)
                plot->m_xSegments = 5;
            plot->Redraw(true);
        }
}

// What differs between the fit reports of the three methods; ShowFitReport does the rest.
struct FitReportKind {
    const char* title;
    const char* abscissaName;
    const char* axisTitle;  // followed by " (feet)" or " (meters)"
    bool headerTexts;
    // Gives the length a measurement is plotted against, before conversion: ShowFitReport
    // multiplies it by the length unit factor. The lambdas passed in may not capture anything, as
    // this is a plain function pointer.
    double (*abscissa)(const CSoilMeasurement&);
};

// Compares the measurements with a two-layer model: only the first two resistivities and the first
// height are read. The first plot shows ohms, the second resistivity with the layers drawn as a
// step.
void ShowFitReport(CSoil& soil, const FitReportKind& kind) {
    if (soil.iInterpretationState != 2) {
        KyrMessageBox(kNotProcessed);
        return;
    }
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kFitForm, &soil);
    if (!form)
        return;
    // Lengths are multiplied by this factor before they are shown or plotted; resistivities and
    // ohms are not.
    const double u = soilforms::LengthUnitFactor();
    form->ShowGroup(1, 0);
    SetText(*form, 0, kind.title);
    if (kind.headerTexts) {
        SetText(*form, 1, soil.sSoilCaseNames);
        SetText(*form, 2, soil.sSoilSite);
    }
    SetText(*form, 7, kind.abscissaName);
    SetText(*form, 6, soilforms::LengthUnitWord());
    const double rho1 = LayerResistivity(soil, 0), rho2 = LayerResistivity(soil, 1),
                 h1 = LayerHeight(soil, 0);
    SetText(*form, 3, Number(rho1));
    SetText(*form, 4, Number(rho2));
    SetText(*form, 5, Number(h1 * u));

    CurveData measured{"Measurement", {}, {}, {}, 1, -1};
    CurveData model{"Model", {}, {}, {}, 0, -1};
    CurveData rho{"Measurement", {}, {}, {}, 1, -1};
    double longest = 0.0;
    // Bounded by the stored count and by the vector, so a mismatch between them cannot read past
    // the end.
    for (int i = 0; i < soil.nSoilMeas && i < static_cast<int>(soil.vSoilMeas.size()); ++i) {
        const CSoilMeasurement& m = soil.vSoilMeas[static_cast<std::size_t>(i)];
        const double a = kind.abscissa(m);
        longest = std::max(longest, a);
        measured.x.push_back(a * u);
        measured.y.push_back(m.dSoilMeasOhms);
        rho.x.push_back(a * u);
        rho.y.push_back(m.dSoilMeasRho);
        // A measurement that refers to another one through iEqualMeas adds no model point, so
        // equal measurements share one, while their measured values are all plotted.
        if (m.iEqualMeas == i) {
            model.x.push_back(a * u);
            model.y.push_back(m.dSoilModelOhms);
        }
    }
    // Measurements may be stored in any order; each x keeps its y while the points are put in
    // order for the plot.
    for (CurveData* c : {&measured, &model, &rho})
        SortDoublePairs(c->x.data(), c->y.data(), static_cast<int>(c->x.size()));
    const double L = longest > 0.0 ? longest : 0.0;
    // The height appears twice to draw the vertical jump between the resistivities. With h1 = 3, L
    // = 20 and a factor of 1, x runs 0.1, 3, 3, 18.3, 20. It begins at 0.1 because a logarithmic
    // axis cannot show zero.
    CurveData step{"Two-Layer Model",
                   {0.1, h1 * u, h1 * u, 0.1 * h1 * u + 0.9 * L * u, L * u},
                   {rho1, rho1, rho2, rho2, rho2},
                   {},
                   0,
                   -1};
    const std::string axisTitle = std::string(kind.axisTitle) + " (" + soilforms::LengthUnitWord() + ")";
    for (int p = 0; p < 2; ++p)
        if (CxPlot* plot = form->Plot(p))
            plot->m_xTitle = axisTitle;
    ShowCurves(*form, 0, {measured, model});
    ShowCurves(*form, 1, {rho, step});

    // One handler serves both buttons, because SetFitReportAxis reads which one is checked.
    for (int b : {kLinearAxisButton, kLogAxisButton})
        if (CxButton* button = form->Button(b))
            button->m_onClick = [](CxDialog* f, void*) { SetFitReportAxis(*f); };
    // The checks are set from the stored choice first; SetFitReportAxis then reads them back and
    // would otherwise overwrite that choice with the form's initial state.
    soilforms::SetCheck(*form, kLinearAxisButton, g_SoilFitReportAxis == 1);
    soilforms::SetCheck(*form, kLogAxisButton, g_SoilFitReportAxis != 1);
    SetFitReportAxis(*form);
    form->DoModal();
}

}  // namespace

// Only two and three layers have an interpretation report; for any other number nothing is shown.
void CSoil::ShowSoilReport() {
    if (nSoilLayers == 2)
        ShowTwoLayerReport();
    else if (nSoilLayers == 3)
        ShowThreeLayerReport();
}

// Values go to items 4, 6 and 8; the items between and after them, 5, 7 and 9, are the deviations
// filled by UpdateTwoLayerDeviations.
void CSoil::ShowTwoLayerReport() {
    std::unique_ptr<CxDialog> form = OpenInterpretationReport(*this, kTwoLayerForm, 0, 1);
    if (!form)
        return;
    const double u = soilforms::LengthUnitFactor();
    SetText(*form, 4, Number(LayerResistivity(*this, 0)));
    SetText(*form, 6, Number(LayerResistivity(*this, 1)));
    SetText(*form, 8, Number(LayerHeight(*this, 0) * u));
    SetText(*form, 10, soilforms::LengthUnitWord());
    SetText(*form, 12, soilforms::LengthUnitWord());
    SetText(*form, 11, Number(dPlotRange * u));
    SetText(*form, kTwoLayerFitEndItem, FitEndText(*this));
    // For the other data codes item 13 keeps the text of the form.
    if (iSoilDataCode == 4)
        SetText(*form, 13, "Schlumberger");
    else if (iSoilDataCode == 5)
        SetText(*form, 13, "GSIM");
    // The names follow the order of the state, resistivities before the height, so component k
    // goes to plot k.
    const char* names[3] = {"Layer 1 Resistivity", "Layer 2 Resistivity", "Layer 1 Height"};
    for (int k = 0; k < 3; ++k)
        ShowConfidenceCurves(*form, k, {ConfidenceCurve(*this, k, names[k])});
    AttachConfidenceEdit(*form, *this, 0, &CSoil::UpdateTwoLayerDeviations);
    // Called only after the curves are set, since the deviations are read back from the plots.
    UpdateTwoLayerDeviations(*form);
    form->DoModal();
}

// Same sequence as the two-layer report, but the five components share two plots: resistivities in
// the first, heights in the second.
void CSoil::ShowThreeLayerReport() {
    std::unique_ptr<CxDialog> form = OpenInterpretationReport(*this, kThreeLayerForm, 0, 3);
    if (!form)
        return;
    const double u = soilforms::LengthUnitFactor();
    if (iSoilDataCode == 2)
        SetText(*form, 1, "Driven Rod");
    else if (iSoilDataCode == 4)
        SetText(*form, 1, "Schlumberger");
    else if (iSoilDataCode == 5)
        SetText(*form, 1, "GSIM");
    // Items 9 to 11 take the resistivities and 12 and 13 the heights; the third layer has no
    // height of its own.
    for (int i = 0; i < 3; ++i)
        SetText(*form, 9 + i, Number(LayerResistivity(*this, static_cast<std::size_t>(i))));
    for (int i = 0; i < 2; ++i)
        SetText(*form, 12 + i, Number(LayerHeight(*this, static_cast<std::size_t>(i)) * u));
    SetText(*form, 14, Number(dPlotRange * u));
    SetText(*form, kThreeLayerFitEndItem, FitEndText(*this));
    for (int item : {15, 22, 23})
        SetText(*form, item, soilforms::LengthUnitWord());
    ShowConfidenceCurves(*form, 0,
                         {ConfidenceCurve(*this, 0, "Layer 1"), ConfidenceCurve(*this, 1, "Layer 2"),
                          ConfidenceCurve(*this, 2, "Layer 3")});
    // Components 3 and 4 are the heights. Their curves count from 0 again within this plot, which
    // UpdateThreeLayerDeviations relies on.
    ShowConfidenceCurves(*form, 1,
                         {ConfidenceCurve(*this, 3, "Layer 1"), ConfidenceCurve(*this, 4, "Layer 2")});
    AttachConfidenceEdit(*form, *this, 1, &CSoil::UpdateThreeLayerDeviations);
    UpdateThreeLayerDeviations(*form);
    form->DoModal();
}

// Runs when the report opens and after each change of the confidence edit. Every plot holds a
// single curve, so the curve index is always 0.
void CSoil::UpdateTwoLayerDeviations(CxDialog& form) {
    const double u = soilforms::LengthUnitFactor();
    // The height is converted before the percentage is applied, so its deviation comes out in the
    // unit shown.
    const double values[3] = {LayerResistivity(*this, 0), LayerResistivity(*this, 1),
                              LayerHeight(*this, 0) * u};
    const int items[3] = {5, 7, 9};
    for (int k = 0; k < 3; ++k) {
        double deviation = 0.0;
        SetText(form, items[k],
                Deviation(form, k, 0, dReportConfidence, values[k], &deviation) ? Number(deviation) : "N/A");
    }
}

// Components 0 to 2 are resistivities on plot 0, 3 and 4 heights on plot 1. For k = 4 this reads
// curve 1 of plot 1 with the second height and writes item 20.
void CSoil::UpdateThreeLayerDeviations(CxDialog& form) {
    const double u = soilforms::LengthUnitFactor();
    for (int k = 0; k < 5; ++k) {
        const bool height = k >= 3;
        const double value = height ? LayerHeight(*this, static_cast<std::size_t>(k - 3)) * u
                                    : LayerResistivity(*this, static_cast<std::size_t>(k));
        double deviation = 0.0;
        const bool known =
            Deviation(form, height ? 1 : 0, height ? k - 3 : k, dReportConfidence, value, &deviation);
        // An unknown deviation clears the item, so no figure from an earlier confidence level
        // stays behind.
        SetText(form, 16 + k, known ? Number(deviation) : "");
    }
}

// Not just a display: when pM139Data is set, its layers replace this object's vSoilLayers before
// the form is opened, and they stay after it closes, even if the form does not load.
void CSoil::ShowLayerView() {
    if (pM139Data != nullptr)
        vSoilLayers = pM139Data->CopySoilLayers();
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kLayerViewForm, this);
    if (!form)
        return;
    const double u = soilforms::LengthUnitFactor();
    soilforms::ShowCaseHeader(*form, *this);
    SetText(*form, 2, soilforms::LengthUnitWord());
    const int layers = static_cast<int>(vSoilLayers.size());
    // The form has room for four layers of three items each, starting at item 3: the thickness of
    // the second layer (i = 1, c = 2) goes to item 8. Further layers are not shown.
    for (int i = 0; i < layers && i < 4; ++i) {
        const SoilLayer& layer = vSoilLayers[static_cast<std::size_t>(i)];
        const double values[3] = {layer.dResistivity, layer.dPermittivity, layer.dThickness * u};
        // Zero and negative values are left out, so their items keep the text of the form.
        for (int c = 0; c < 3; ++c)
            if (values[c] > 0.0)
                SetText(*form, 3 + 3 * i + c, CFormat("%.2f", values[c]));
    }
    // Group g belongs to layer g + 1. With two layers group 1 is shown and groups 2 and 3 are
    // hidden; the first layer has no group.
    for (int g = 1; g <= 3; ++g)
        form->ShowGroup(g, g < layers ? 1 : 0);
    form->DoModal();
}

// Plots against the rod length of each measurement and leaves the case and site items unfilled.
void CSoil::ShowDrivenRodFitReport() {
    ShowFitReport(
        *this, {"Driven Rod Method Model Fit Report", "Rod Length", "Rod Length in Contact with Soil", false,
                [](const CSoilMeasurement& m) { return m.dLength; }});
}

// Plots against the probe spacing, also without case and site texts.
void CSoil::ShowWennerFitReport() {
    ShowFitReport(*this, {"Wenner Method Model Fit Report", "Separation Distance", "Separation Distance",
                          false, [](const CSoilMeasurement& m) { return m.dSpacing; }});
}

// The abscissa is computed by each measurement instead of read from a field, and this is the one
// fit report that fills in the case names and the site.
void CSoil::ShowSchlumbergerFitReport() {
    ShowFitReport(*this, {"Soil Model Fit Report", "Equiv. Separation", "Equivalent Separation Distance",
                          true, [](const CSoilMeasurement& m) { return m.Schlumberger_EquivalentDepth(); }});
}
