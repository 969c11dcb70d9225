// The two reports of the lightning analysis: the strike table and the strike plot.

#include <array>
#include <memory>
#include <set>
#include <string>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "elements/electrode.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "ground/installform.h"
#include "ground/lsaforms.h"
#include "ground/lsaresults.h"

namespace {

// Layer numbers 0 to 255 have their own counter in the report title; other numbers are counted
// under layer 0.
constexpr int kLayers = 256;

// Each crest step has its own exposed area, so the expected strikes are worked out step by step
// and then added. This is the sum of the table's last column before rounding.
double TotalExpectedStrikes(const LsaResults& results, const std::vector<int>& selection) {
    double total = 0.0;
    for (int i = 0; i < results.StepCount(); ++i)
        total += results.ExpectedStrikes(i, results.ExposedArea(i, selection));
    return total;
}

void FillStrikeTable(CxDialog& form, const LsaResults& results, const std::vector<int>& selection) {
    CxPinax* table = form.Table(0);
    if (table == nullptr)
        return;
    table->SetSize(results.StepCount(), 3);
    // The long headings on two lines, so that every heading shows whole over its column.
    table->m_columnHeads = {"Current (kA)", "Exposed Area\r\n(m2)", "Expected Number\r\nof Strikes"};
    table->m_rowHeads.clear();
    for (int i = 0; i < results.StepCount(); ++i) {
        // The area is computed once per step and used for both its own column and the strikes, so
        // the two figures in a row always belong together.
        const double area = results.ExposedArea(i, selection);
        table->m_rowHeads.push_back(std::to_string(i + 1));
        table->SetCell(i, 0, common::CFormat("%.2f", results.crest[static_cast<std::size_t>(i)]));
        table->SetCell(i, 1, common::CFormat("%.1f", area));
        table->SetCell(i, 2, common::CFormat("%.6f", results.ExpectedStrikes(i, area)));
    }
}

void FillStrikePlot(CxDialog& form, const LsaResults& results, const std::vector<int>& selection) {
    CxPlot* plot = form.Plot(0);
    if (plot == nullptr)
        return;
    lsaforms::Curve strikes, area;
    // Areas and expected strikes differ in unit and size, so the area gets the right-hand axis.
    // Both curves share the crest currents as x.
    area.rightAxis = 1;
    for (int i = 0; i < results.StepCount(); ++i) {
        const double a = results.ExposedArea(i, selection);
        strikes.x.push_back(results.crest[static_cast<std::size_t>(i)]);
        strikes.y.push_back(results.ExpectedStrikes(i, a));
        area.x.push_back(results.crest[static_cast<std::size_t>(i)]);
        area.y.push_back(a);
    }
    plot->m_y1Title = "Expected Number of Strikes";
    plot->m_y2Title = "Exposed Area (m2)";
    // Neither quantity can be negative: both axes start at zero, and the scale follows the
    // expected strikes however small they are.
    plot->m_yFromZero = 1;
    plot->m_minY1Span = 0.0;
    plot->m_minY2Span = 0.0;
    lsaforms::SetCurves(*plot, {strikes, area});
}

}  // namespace

// Translates positions in the case's element list into indexes into results.elements, which the
// other functions here expect. With collected elements at positions 4, 7 and 9 and a selection of
// 7 and 12, the answer is index 1 alone; position 12 is ignored.
std::vector<int> LsaReportSelection(const LsaResults& results, const std::vector<int>& selectedPositions) {
    const std::set<int> selected(selectedPositions.begin(), selectedPositions.end());
    std::vector<int> selection;
    for (std::size_t i = 0; i < results.elements.size(); ++i)
        if (selected.contains(results.elements[i]->GetListIndex()))
            selection.push_back(static_cast<int>(i));
    // A selection that meets no collected element means the whole result, not an empty report. The
    // answer is therefore empty only when the results hold no elements.
    if (selection.empty())
        for (std::size_t i = 0; i < results.elements.size(); ++i)
            selection.push_back(static_cast<int>(i));
    return selection;
}

std::string LsaReportTitle(const LsaResults& results, const std::vector<int>& selection,
                           const std::function<std::string(int)>& layerTitle) {
    std::array<int, kLayers> collected{}, covered{};
    // An element without a recorded layer, or with one outside the counters' range, goes to layer
    // 0. This keeps the array accesses below within bounds.
    const auto layerOf = [&results](std::size_t i) {
        const int layer = i < results.layers.size() ? results.layers[i] : 0;
        return layer >= 0 && layer < kLayers ? layer : 0;
    };
    // Comparing the two counts per layer tells whole from partial cover. If layer 1 has 3 of 3
    // elements covered and layer 2 has 1 of 2, the title is layer 1's followed by " + Misc.
    // Components".
    for (std::size_t i = 0; i < results.elements.size(); ++i)
        ++collected[static_cast<std::size_t>(layerOf(i))];
    for (int i : selection)
        ++covered[static_cast<std::size_t>(layerOf(static_cast<std::size_t>(i)))];
    std::string title;
    bool allWhole = true, someWhole = false, somePart = false;
    for (int layer = 0; layer < kLayers; ++layer) {
        const int n = collected[static_cast<std::size_t>(layer)];
        const int s = covered[static_cast<std::size_t>(layer)];
        // Layers without collected elements are skipped; otherwise 0 of 0 would count as covered
        // whole and add their titles.
        if (n == 0)
            continue;
        if (s == n) {
            someWhole = true;
            title += (title.empty() ? "" : ", ") + layerTitle(layer);
        } else {
            // A layer with nothing covered rules out "All Structures" but adds no "Misc.
            // Components", which needs at least one covered element.
            allWhole = false;
            somePart = somePart || s > 0;
        }
    }
    if (!someWhole) {
        if (selection.size() == 1)
            return results.names[static_cast<std::size_t>(selection[0])];
        return "...Enter Title...";
    }
    if (allWhole)
        return "All Structures";
    return somePart ? title + " + Misc. Components" : title;
}

int ShowLsaReport(LsaReport report, const std::vector<int>& selectedPositions,
                  const std::function<std::string(int)>& layerTitle) {
    // The shared pointer keeps this set of results alive while the modal form is open, even if the
    // published results are cleared or replaced meanwhile.
    const std::shared_ptr<const LsaResults> results = g_LsaResults.Get();
    if (!results) {
        KyrMessageBox("Ligtning Shielding Analysis has not been performed");
        return 0;
    }
    // The one selection feeds the title, the total and the table or plot, so all of them describe
    // the same elements.
    const std::vector<int> selection = LsaReportSelection(*results, selectedPositions);
    if (selection.empty()) {
        KyrMessageBox("No LSA applicable devices found");
        return 0;
    }
    const char* file = report == LsaReport::StrikeTable ? "APPS/LSA/LSA_REP1.DFE" : "APPS/LSA/LSA_REP2.DFE";
    std::unique_ptr<CxDialog> form = LoadInstallationForm(file, nullptr);
    if (!form)
        return 0;
    form->m_caption = "Lightning Shielding Analysis";
    if (CxEditBox* title = form->EditBox(0))
        title->SetText(LsaReportTitle(*results, selection, layerTitle));
    if (CxTextBox* level = form->TextBox(0))
        level->SetTextAndRedraw(common::CFormat("Isokeraunic Level: %.2f", results->isokeraunicLevel));
    // The total stands on both kinds of report, so both form files use text box 1 for it.
    if (CxTextBox* total = form->TextBox(1))
        total->SetTextAndRedraw(common::CFormat("%.5f", TotalExpectedStrikes(*results, selection)));
    if (report == LsaReport::StrikeTable)
        FillStrikeTable(*form, *results, selection);
    else
        FillStrikePlot(*form, *results, selection);
    forms::GetFormRunner().RunModal(*form);
    return 1;
}
