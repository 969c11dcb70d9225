// The options form of the lightning analysis and its map form.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/wholenumbers.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/typednumber.h"
#include "ground/clsa.h"
#include "ground/installform.h"
#include "ground/lsaforms.h"
#include "ground/lsaresults.h"
#include "ground/m139data.h"

namespace {

// Items of the options form.
enum Edit { kIsokeraunicEdit, kSkyStepEdit, kGridStepEdit, kSmallestCrestEdit, kStepCountEdit };
// The place in the array is the value stored: item 2 stands for model 0 and item 8 for model 6.
// Reordering the items would change the meaning of saved parameters.
constexpr std::array<int, 7> kModelRadios = {2, 3, 4, 5, 6, 7, 8};
constexpr int kStrikingFactorCheck = 9;
constexpr std::array<int, 2> kDistributionRadios = {10, 11};
constexpr int kMapButton = 12;
constexpr std::array<int, 2> kIsokeraunicRadios = {13, 14};
constexpr std::array<int, 2> kStepKindRadios = {15, 16};
// Positions count separately for each kind of item, so table 0 and plot 0 are different items.
constexpr int kDataSetTable = 0;
constexpr int kDistancePlot = 0;
constexpr int kDistributionPlot = 1;
constexpr int kLargestCrestText = 4;
// Items of the map form.
constexpr std::array<int, 3> kPageRadios = {0, 1, 2};
/// Height at which the plot shows the height-dependent models.
constexpr double kPlotHeight = 100.0;

/// What the callbacks of one opening of the form work on.
struct OptionsForm {
    // A reference, so the callbacks change the caller's analysis object directly while the form is
    // open. EditLsaOptions puts the old parameters back on Cancel.
    CLsa& lsa;
    std::string libraryPath;
};

// The cast is unchecked: the form must have been loaded with the address of an OptionsForm as its
// owner, as EditLsaOptions does.
OptionsForm& Owner(void* owner) {
    return *static_cast<OptionsForm*>(owner);
}

// A form file without this edit box is tolerated; the value is then just not shown.
void SetEdit(CxDialog& form, int position, const std::string& text) {
    if (CxEditBox* box = form.EditBox(position))
        box->SetText(text);
}

void SetText(CxDialog& form, int position, const std::string& text) {
    if (CxTextBox* box = form.TextBox(position))
        box->SetTextAndRedraw(text);
}

void ShowParameters(CxDialog& form, const LightningParameters& p) {
    SetEdit(form, kIsokeraunicEdit, common::CFormat("%.3f", p.dIsokerLevel));
    SetEdit(form, kSkyStepEdit, common::CFormat("%.1f", p.dSkyStepPercent));
    SetEdit(form, kGridStepEdit, common::CFormat("%.3f", p.dDiscrSize));
    SetEdit(form, kSmallestCrestEdit, common::CFormat("%.3f", p.dMinStrokeCurrent));
    SetEdit(form, kStepCountEdit, common::CFormat("%d", p.nCrestSteps));
    form.SetRadioSelection(kModelRadios, p.iStrikingDistanceOpt);
    form.SetRadioSelection(kIsokeraunicRadios, p.iIsokerLevel);
    form.SetRadioSelection(kStepKindRadios, p.iEquCurDist);
    if (CxButton* check = form.Button(kStrikingFactorCheck))
        check->SetCheck(p.iStrikingFactorK);
}

/// The form's values into the parameters, held to their limits.
void CollectOptions(CxDialog& form, CLsa& lsa) {
    // Works on the live parameters, not on a copy, so the plots drawn right after a callback see
    // the new values. The edit boxes are not rewritten: a typed step count of 1 counts as 2 while
    // the box still shows 1.
    LightningParameters& p = lsa.params;
    if (CxPinax* table = form.Table(kDataSetTable)) {
        const int row = table->GetSelection();
        // With no valid row selected, the former code and name stay. Both are set together so that
        // the plot titles match the chosen data set.
        if (row >= 0 && row < static_cast<int>(lsa.dataSets.codes.size())) {
            p.sCrestCode = lsa.dataSets.codes[static_cast<std::size_t>(row)];
            lsa.sDataSetName = lsa.dataSets.names[static_cast<std::size_t>(row)];
        }
    }
    p.iStrikingDistanceOpt = form.GetRadioSelection(kModelRadios);
    p.iIsokerLevel = form.GetRadioSelection(kIsokeraunicRadios);
    p.iEquCurDist = form.GetRadioSelection(kStepKindRadios);
    if (CxButton* check = form.Button(kStrikingFactorCheck))
        p.iStrikingFactorK = check->GetCheck();
    // A text that is no number (yet) keeps the value it replaces.
    p.dDiscrSize = forms::EditNumber(form, kGridStepEdit, p.dDiscrSize);
    p.dSkyStepPercent = forms::EditNumber(form, kSkyStepEdit, p.dSkyStepPercent);
    p.dIsokerLevel = forms::EditNumber(form, kIsokeraunicEdit, p.dIsokerLevel);
    p.dMinStrokeCurrent = forms::EditNumber(form, kSmallestCrestEdit, p.dMinStrokeCurrent);
    // The fraction is cut off before the conversion, so 12.9 gives 12 steps. Limit then brings a
    // number such as 500 down to 100.
    p.nCrestSteps =
        common::ClampedWholeNumber(std::trunc(forms::EditNumber(form, kStepCountEdit, p.nCrestSteps)));
    p.Limit();
}

void FillDataSetTable(CxDialog& form, const CLsa& lsa) {
    CxPinax* table = form.Table(kDataSetTable);
    if (table == nullptr)
        return;
    // Names and codes are parallel lists: the row count comes from the names, and the same index
    // is used for the codes, which must not be fewer. CollectOptions relies on the row number
    // being that index.
    const int rows = static_cast<int>(lsa.dataSets.names.size());
    table->SetSize(rows, 1);
    table->m_columnHeads = {"Data Set"};
    table->m_rowHeads.clear();
    for (int r = 0; r < rows; ++r) {
        table->m_rowHeads.push_back(std::to_string(r + 1));
        table->SetCell(r, 0, lsa.dataSets.names[static_cast<std::size_t>(r)]);
        if (lsa.dataSets.codes[static_cast<std::size_t>(r)] == lsa.params.sCrestCode)
            table->SelectRow(r);
    }
}

/// Plot 0: the model's striking distance (feet) over the crest currents up to the largest of the
/// table, and the crest steps as points on it.
void PlotStrikingDistance(CxDialog& form, const CLsa& lsa) {
    CxPlot* plot = form.Plot(kDistancePlot);
    if (plot == nullptr)
        return;
    // Fifty points make 49 intervals, so the curve starts at 0 and ends exactly at the largest
    // crest. With a largest crest of 98 kA the points lie 2 kA apart.
    const double largest = lsa.MaxCrest();
    lsaforms::Curve model, steps;
    for (int i = 0; i < 50; ++i) {
        const double crest = i * largest / 49;
        model.x.push_back(crest);
        model.y.push_back(lsa.StrikingDistance(crest, kPlotHeight) * kFeetPerMetre);
    }
    steps.markers = true;
    // The points go through the same distance function and height as the curve, so they fall on
    // the model's line. Their number follows the step count, which CollectOptions has already
    // limited.
    for (int i = 0; i < lsa.params.nCrestSteps; ++i) {
        const double crest = lsa.CrestStep(i);
        steps.x.push_back(crest);
        steps.y.push_back(lsa.StrikingDistance(crest, kPlotHeight) * kFeetPerMetre);
    }
    plot->m_title = lsa.sModelName;
    lsaforms::SetCurves(*plot, {model, steps});
    SetText(form, 0, "");
    SetText(form, 1, "");
}

/// Plot 1: the exceedance probability of the crest currents, or of the rise times.
void PlotCrestDistribution(CxDialog& form, const CLsa& lsa) {
    CxPlot* plot = form.Plot(kDistributionPlot);
    if (plot == nullptr)
        return;
    lsaforms::Curve curve;
    // The selected radio button alone decides which pair of columns is shown. It is a matter of
    // display and is not stored in the parameters.
    if (form.GetRadioSelection(kDistributionRadios) == 1) {
        plot->m_title = "Rise Time - " + lsa.sDataSetName;
        plot->m_xTitle = "Rise Time (us)";
        curve.x = lsa.table.riseTime;
        curve.y = lsa.table.riseProbability;
    } else {
        plot->m_title = "Crest Value - " + lsa.sDataSetName;
        plot->m_xTitle = "Crest Value (kA)";
        curve.x = lsa.table.crestCurrent;
        curve.y = lsa.table.crestProbability;
    }
    lsaforms::SetCurves(*plot, {curve});
    SetText(form, 2, "");
    SetText(form, 3, "");
    SetText(form, kLargestCrestText, common::CFormat("%.2f", lsa.MaxCrest()));
}

// A failed load is reported and the form carries on, so the plots that follow draw whatever the
// analysis object then holds.
void LoadDataSet(CLsa& lsa, const std::string& path) {
    std::string message;
    if (!lsa.LoadCrestData(path, message))
        KyrMessageBox(message);
}

// Needs no reload, because the model, step kind, step count and smallest current do not choose the
// data set. Only the distance plot is redrawn.
void ParameterChanged(CxDialog* form, void* owner) {
    CollectOptions(*form, Owner(owner).lsa);
    PlotStrikingDistance(*form, Owner(owner).lsa);
}

void DataSetChanged(CxDialog* form, void* owner) {
    OptionsForm& state = Owner(owner);
    // The order matters: the load is given only the library path, so the newly picked code must
    // already be in the parameters. Both plots come last because they read the loaded table, the
    // distance plot through its largest crest. The distribution radio buttons take this path too.
    CollectOptions(*form, state.lsa);
    LoadDataSet(state.lsa, state.libraryPath);
    PlotCrestDistribution(*form, state.lsa);
    PlotStrikingDistance(*form, state.lsa);
}

}  // namespace

int EditLsaOptions(CLsa& lsa, M139Data& model, const std::string& libraryPath) {
    lsa.params = model.lightning;
    // Copied after the model's record has been taken over, so Cancel returns the analysis object
    // to the model's parameters and not to what it held before the call.
    const LightningParameters saved = lsa.params;
    std::string message;
    // A failed scan does not stop the form; the user gets the message and can still edit the other
    // parameters.
    if (!lsa.ScanDataSets(libraryPath, message))
        KyrMessageBox(message);
    // Must outlive the form, whose callbacks reach it through the owner pointer. Being declared
    // first, it is destroyed after the form.
    OptionsForm state{lsa, libraryPath};
    std::unique_ptr<CxDialog> form = LoadInstallationForm("APPS/LSA/LSA_OPTIONS.DFE", &state);
    if (!form)
        return 0;
    form->m_caption = "Lightning Shielding Analysis";
    ShowParameters(*form, lsa.params);
    form->ExpectNumber(kIsokeraunicEdit, "Isokeraunic level");
    form->ExpectNumber(kSkyStepEdit, "Sky step");
    form->ExpectNumber(kGridStepEdit, "Largest grid step");
    form->ExpectNumber(kSmallestCrestEdit, "Smallest crest current");
    form->ExpectNumber(kStepCountEdit, "Number of crest steps");
    form->SetRadioSelection(kDistributionRadios, 0);
    // The remaining edit boxes have no change callback. Their texts are picked up by the next
    // CollectOptions, at the latest on OK.
    for (int edit : {kSmallestCrestEdit, kStepCountEdit})
        if (CxEditBox* box = form->EditBox(edit))
            box->m_onChange = ParameterChanged;
    form->SetButtonCallbacks(kModelRadios, ParameterChanged);
    form->SetButtonCallbacks(kStepKindRadios, ParameterChanged);
    form->SetButtonCallbacks(kDistributionRadios, DataSetChanged);
    if (CxPinax* table = form->Table(kDataSetTable))
        table->m_onSelect = DataSetChanged;
    if (CxButton* map = form->Button(kMapButton))
        map->m_onClick = [](CxDialog* f, void*) { ShowLsaMapForm(f); };
    // Loads the data set of the model's own code before anything is drawn, since both plots read
    // the largest crest from the analysis object.
    LoadDataSet(lsa, libraryPath);
    FillDataSetTable(*form, lsa);
    PlotCrestDistribution(*form, lsa);
    PlotStrikingDistance(*form, lsa);
    if (form->DoModal() != 1) {
        lsa.params = saved;
        return 0;
    }
    // Collected once more because the grid step, sky step, isokeraunic values and striking factor
    // may have changed without any callback running.
    CollectOptions(*form, lsa);
    model.lightning = lsa.params;
    // Published results belong to the former parameters. They are dropped on every OK, even when
    // no value was changed.
    g_LsaResults.Clear();
    return 1;
}

void ShowLsaMapForm(void* owner) {
    std::unique_ptr<CxDialog> form = LoadInstallationForm("APPS/LSA/LSA_MAP.DFE", owner);
    if (!form)
        return;
    form->m_caption = "Lightning Shielding Analysis";
    // Groups are numbered from 1 and pages from 0, so page 1 shows group 2 and hides groups 1 and
    // 3. The lambda captures nothing, so it can serve as the button callback and also be called
    // directly below.
    const auto showPage = [](CxDialog* f, void*) {
        const int page = f->GetRadioSelection(kPageRadios);
        for (int group = 1; group <= 3; ++group)
            f->ShowGroup(group, group == page + 1 ? 1 : 0);
    };
    form->SetRadioSelection(kPageRadios, 0);
    form->SetButtonCallbacks(kPageRadios, showPage);
    // Called once by hand so that the visible group agrees with the first radio button before the
    // form opens.
    showPage(form.get(), owner);
    forms::GetFormRunner().RunModal(*form);
}

namespace lsaforms {

// Curves beyond kMaxCurves are dropped. The point count comes from x alone, so each curve needs at
// least as many y values as x values.
void SetCurves(CxPlot& plot, const std::vector<Curve>& curves) {
    plot.m_curveCount = std::min(static_cast<int>(curves.size()), CxPlot::kMaxCurves);
    for (int c = 0; c < plot.m_curveCount; ++c)
        plot.m_curves[c].pointCount = static_cast<int>(curves[static_cast<std::size_t>(c)].x.size());
    // The counts must be set before this call and the points copied after it, since the loop below
    // writes into the curves' own arrays.
    plot.AllocateCurves();
    for (int c = 0; c < plot.m_curveCount; ++c) {
        const Curve& data = curves[static_cast<std::size_t>(c)];
        PlotCurve& curve = plot.m_curves[c];
        curve.markerType = data.markers ? 1 : 0;
        curve.rightAxis = data.rightAxis;
        for (int i = 0; i < curve.pointCount; ++i) {
            curve.x[i] = data.x[static_cast<std::size_t>(i)];
            curve.y[i] = data.y[static_cast<std::size_t>(i)];
        }
    }
    plot.Redraw(true);
}

}  // namespace lsaforms
