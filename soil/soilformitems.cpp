/*
 * Gives the soil forms their common helpers: loading a form, reading and writing its items by
 * position, filling plots and printing listings. The item helpers tolerate a position the form
 * lacks, so one routine can serve forms with different items. Plot data travels as CurveData into
 * SetCurves, which judges it by the axis settings already on the plot; titles and scales therefore
 * have to be set before that call. Lengths are converted from metres for display according to the
 * global unit setting.
 */
#include "soil/soilformitems.h"

#include <algorithm>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/programname.h"
#include "common/wholenumbers.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/typednumber.h"
#include "ground/installform.h"
#include "ground/m139data.h"
#include "platform/api/dc.h"
#include "platform/api/printing.h"
#include "platform/api/services.h"
#include "soil/csoil.h"
#include "soil/soiltrialmodel.h"
#include "solver/multilayersoilcontrols.h"

namespace soilforms {

std::unique_ptr<CxDialog> LoadSoilForm(const char* fileName, void* owner) {
    const std::string relative = std::string("APPS/SOIL/") + fileName;
    std::unique_ptr<CxDialog> form = LoadInstallationForm(relative.c_str(), owner);
    if (form) {
        form->m_helpKey = "Soil Model";
        form->m_caption = "Soil Model";
    }
    return form;
}

void ShowCaseHeader(CxDialog& form, const CSoil& soil) {
    // The title comes through a hook that may be unset; the item is then blanked rather than left
    // with old text.
    SetText(form, 0, soil.hooks.CaseTitle ? soil.hooks.CaseTitle() : std::string());
    SetText(form, 1, "");
}

// Callers must give up their action on true; the message has already been shown by then.
bool RefuseWhileBusy(const CSoil& soil) {
    if (soil.iSoilBusy.load() == 0)
        return false;
    KyrMessageBox(kBusyMessage);
    return true;
}

void SetText(CxDialog& form, int position, const std::string& text) {
    if (CxTextBox* box = form.TextBox(position))
        box->SetTextAndRedraw(text);
}

std::string GetText(const CxDialog& form, int position) {
    const CxTextBox* box = form.TextBox(position);
    return box != nullptr ? box->m_text : std::string();
}

double EditNumber(const CxDialog& form, int position, double otherwise) {
    return forms::EditNumber(form, position, otherwise);
}

int EditCount(const CxDialog& form, int position, int otherwise) {
    CxEditBox* box = form.EditBox(position);
    // A missing box and a box without a number both end as an empty optional, so either gives the
    // fallback.
    const auto typed = box != nullptr ? forms::TypedNumber(box->GetText()) : std::nullopt;
    return typed ? common::TruncatedWholeNumber(*typed) : otherwise;
}

void ExpectControlNumbers(CxDialog& form, int images, int samples, int range) {
    using C = MultilayerSoilControls;
    form.ExpectNumber(images, "Number of complex images",
                      forms::WholeBetween(C::kFewestImages, C::kMostImages));
    form.ExpectNumber(samples, "Number of kernel samples",
                      forms::WholeBetween(C::kFewestSamples, C::kMostSamples));
    form.ExpectNumber(range, "Kernel range factor",
                      forms::Between(C::kSmallestRangeFactor, C::kLargestRangeFactor));
}

void SetEdit(CxDialog& form, int position, const std::string& text) {
    if (CxEditBox* box = form.EditBox(position))
        box->SetText(text);
}

// Any nonzero value checks the button, and GetCheck likewise returns only 0 or 1, so the pair can
// carry flags held as plain integers.
void SetCheck(CxDialog& form, int position, int checked) {
    if (CxButton* button = form.Button(position))
        button->SetCheck(checked != 0 ? 1 : 0);
}

int GetCheck(const CxDialog& form, int position) {
    const CxButton* button = form.Button(position);
    return button != nullptr && button->GetCheck() != 0 ? 1 : 0;
}

void SetCurves(CxPlot& plot, const std::vector<CurveData>& curves) {
    // A logarithmic axis cannot show a value of zero or less: the user learns which kind of value
    // it is and what to do, rather than why the axis could not be scaled.
    const auto nonpositive = [&curves](bool onX) {
        for (const CurveData& curve : curves)
            for (double v : onX ? curve.x : curve.y)
                if (!(v > 0.0))
                    return true;
        return false;
    };
    // Dropped first, so that a message about earlier curves does not outlive them.
    plot.m_dataProblem.clear();
    // The y title tells measurement plots from others: "Resist" occurs in both "Resistance" and
    // "Resistivity", and only then does advice about probes make sense.
    const bool measured = plot.m_y1Title.find("Resist") != std::string::npos;
    // Only an automatically scaled logarithmic axis is tested. The y axis goes first, so data bad
    // on both axes gets the y message alone.
    if (plot.m_y1ScaleType == 2 && plot.m_autoScaleY && nonpositive(false))
        plot.m_dataProblem =
            measured ? "A value of zero or less cannot be drawn on this logarithmic scale: "
                       "a measurement of no resistance or of the wrong sign is among the data.\r\n"
                       "Exclude it in the table, or check its probe's lead and measure again."
                     : "A value of zero or less cannot be drawn on this logarithmic scale.";
    else if (plot.m_xScaleType == 2 && plot.m_autoScaleX && nonpositive(true))
        plot.m_dataProblem =
            "A spacing or depth of zero or less cannot be drawn on this logarithmic scale: "
            "check the set-up's distances, or choose the linear scale.";
    // Curves beyond the plot's capacity are dropped.
    plot.m_curveCount = std::min(static_cast<int>(curves.size()), CxPlot::kMaxCurves);
    // The point counts go in before AllocateCurves, and the points are copied only after it. The
    // count comes from x, so y must hold at least as many values.
    for (int c = 0; c < plot.m_curveCount; ++c)
        plot.m_curves[c].pointCount = static_cast<int>(curves[c].x.size());
    plot.AllocateCurves();
    for (int c = 0; c < plot.m_curveCount; ++c) {
        const CurveData& data = curves[c];
        PlotCurve& curve = plot.m_curves[c];
        curve.name = data.name;
        curve.markerType = data.markerType;
        curve.highlightedPoint = data.highlightedPoint;
        curve.lineWidth = data.lineWidth;
        for (int i = 0; i < curve.pointCount; ++i) {
            curve.x[i] = data.x[i];
            curve.y[i] = data.y[i];
            // Flags may be shorter than the points, or absent; the remaining points get 0.
            curve.flags[i] = i < static_cast<int>(data.flags.size()) ? data.flags[i] : 0;
        }
    }
    plot.Redraw(true);
}

bool DrawObjectiveScans(CSoil& soil, CxPlot& plot, int mode, double halfRange) {
    constexpr int kScanSamples = 50;
    // The state holds the layer resistivities first and the heights after them. With nSoilLayers 3
    // and nSoilState 5, mode 2 scans components 0 to 2 and mode 3 scans 3 and 4, which are named
    // Layer 1 and Layer 2.
    const int first = mode == 2 ? 0 : soil.nSoilLayers;
    const int last = mode == 2 ? soil.nSoilLayers : soil.nSoilState;
    const double u = mode == 3 ? LengthUnitFactor() : 1.0;
    std::vector<CurveData> curves;
    for (int k = first; k < last; ++k) {
        CurveData curve;
        curve.name = common::CFormat("Layer %d", k - first + 1);
        curve.x.resize(kScanSamples);
        curve.y.resize(kScanSamples);
        SoilScanRequest request;
        request.iComponent = k;
        request.nSamples = kScanSamples;
        request.dHalfRange = halfRange;
        // The request points into the curve's vectors, so they are sized beforehand and the curve
        // is moved into the list only after the scan.
        request.pOffsets = curve.x.data();
        request.pObjectives = curve.y.data();
        // Leaves before the plot has been touched, which is what keeps the old picture when a scan
        // fails.
        if (!soil.ScanStateComponent(request))
            return false;
        // The scan itself runs on unconverted offsets; only the drawn x values change, so 0.5 m
        // shows as about 1.64 ft.
        for (double& x : curve.x)
            x *= u;
        curves.push_back(std::move(curve));
    }
    plot.m_xTitle =
        mode == 2 ? "Resistivity Deviation (Ohm-meters)"
                  : (g_EnglishUnits != 0 ? "Layer Height Deviation (ft)" : "Layer Height Deviation (m)");
    plot.m_y1Title = "Objective Function";
    // The offsets run to both sides of zero, so the x axis stays off the logarithmic type that the
    // objective uses.
    plot.m_xScaleType = 1;
    plot.m_xSegments = 6;
    plot.m_y1ScaleType = 2;
    plot.m_ySegments = 5;
    // The scans are valleys around the fitted state: their bottom corners are free.
    plot.m_legendPosition = 3;
    SetCurves(plot, curves);
    return true;
}

void LoadCaseSoilIntoTrialModel(CSoil& soil) {
    if (soil.pM139Data == nullptr)
        return;
    // Held until the function returns, so that layers and controls are copied under one lock and
    // belong together.
    auto lock = soil.pM139Data->LockSoilData();
    soil.pTrialModel->vLayers = soil.pM139Data->GetSoilLayers();
    soil.pTrialModel->controls = soil.pM139Data->GetSoilControls();
}

platform::Printing::PagePainter ListingPainter(const std::string& title,
                                               const std::vector<std::string>& headings,
                                               const std::vector<std::string>& lines) {
    // A fixed-pitch font a sixtieth of the page high, the title and headings on every page.
    return [title, headings, lines](platform::Dc& dc, int page) {
        const platform::DeviceCaps caps = dc.GetDeviceCaps();
        const int height = std::max(caps.vertRes, 600);
        const int lineHeight = std::max(height / 60, 8);
        const int left = std::max(caps.horzRes, 600) / 12;
        const int top = height / 20;
        // The two extra lines are the title and the gap below it. A height of 6600 gives lines of
        // 110 and margins of 330; with 4 headings, 54 - 4 - 2 = 48 lines fit. At least one is
        // kept, or long headings would stop the listing from advancing.
        const int perPage =
            std::max(1, (height - 2 * top) / lineHeight - static_cast<int>(headings.size()) - 2);
        platform::Font font;
        font.face = "Courier New";
        font.height = -lineHeight * 4 / 5;
        font.family = platform::FontFamily::Modern;
        const platform::Font old = dc.SelectFont(font);
        int y = top;
        dc.TextOut(left, y, title);
        y += 2 * lineHeight;
        for (const std::string& heading : headings) {
            dc.TextOut(left, y, heading);
            y += lineHeight;
        }
        // Pages count from 0: at 48 lines a page, page 1 starts with lines[48].
        const std::size_t first = static_cast<std::size_t>(page) * static_cast<std::size_t>(perPage);
        for (std::size_t i = first; i < lines.size() && i < first + static_cast<std::size_t>(perPage); ++i) {
            dc.TextOut(left, y, lines[i]);
            y += lineHeight;
        }
        dc.SelectFont(old);
        // Tells whether lines remain after this page; exactly 48 lines at 48 a page end on page 0.
        return first + static_cast<std::size_t>(perPage) < lines.size();
    };
}

bool PrintListing(const std::string& title, const std::vector<std::string>& headings,
                  const std::vector<std::string>& lines) {
    return platform::GetPrinting().Print(title, platform::PageSetup{},
                                         ListingPainter(title, headings, lines));
}

const char* LengthUnitWord() {
    return g_EnglishUnits != 0 ? "feet" : "meters";
}

// Multiplies a length in metres: 10 m becomes about 32.8 when feet are in use, and stays 10
// otherwise.
double LengthUnitFactor() {
    return g_EnglishUnits != 0 ? kFeetPerMetre : 1.0;
}

}  // namespace soilforms
