// The forms of the typed-in measurement methods (Wenner, Schlumberger-Palmer, driven rod): the
// measurement table, the arrangement and the run options, the run watched by a 100 ms timer, and
// the plots of the measurements, the fitted model and the objective around the fitted state. The
// three forms share one design; a table of item positions describes each.
//
// Threads: the forms run on the user-interface thread while the fit runs on the soil object's
// worker. They read nothing back and change no measurement while the worker runs, talk to it only
// through the stop and finish requests, and learn of its progress through the soil status hand-over
// and the busy flag. The plot is redrawn once the timer sees the run ended.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/heapsort.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/numberformat.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxedittable.h"
#include "forms/cxplot.h"
#include "forms/typednumber.h"
#include "soil/csoil.h"
#include "soil/soilformitems.h"
#include "soil/soilstatustext.h"

namespace {

using common::CFormat;
using soilforms::CurveData;
using soilforms::SetEdit;
using soilforms::SetText;

constexpr const char* kIdleMessage = "Idle...";
// FillTable shows at most this many measurements, and ReadMethodForm rebuilds the list from the
// table, so this is also the limit of what a form carries.
constexpr int kTableRows = 500;
// Written as the row flag of an excluded measurement. The read-back takes any nonzero flag as
// excluded.
constexpr int kExcludedMark = 255;
constexpr double kMillimetresPerMetre = 1000.0;

enum class Method { Wenner, Schlumberger, DrivenRod };

/// Where each form keeps its items (positions in their kinds' lists; -1: the form has none).
struct MethodForm {
    Method method;
    const char* file;
    // Uses the same numbers that MethodTablePrintLines tests in iSoilDataCode: 1, 4 and 2.
    int dataCode;
    // The soil object's member that holds this form while it is open. FormOf compares it with a
    // callback's form to find the method.
    CxDialog* CSoil::*pointer;
    // Called with 1 before a fit and with 0 where the per-measurement checks are left out; a
    // result of 0 stops the caller.
    int (CSoil::*checks)(int);
    void (CSoil::*ohmsFromRho)();
    void (CSoil::*rhoFromOhms)();
    void (CSoil::*copyTable)();
    void (CSoil::*importSrd)();
    void (CSoil::*exportSrd)();
    // The position within each radio list is the stored value, so the order matters. The layer
    // list gives 2 layers for its first button and 3 for its second; the plot list gives modes 0
    // to 3: resistance, apparent resistivity, resistivity scans and height scans.
    std::array<int, 4> inducedRadios;
    std::array<int, 3> layerRadios;
    std::array<int, 5> plotRadios;
    int optionCheck, correctedCheck;
    std::array<int, 3> rhoTexts;
    std::array<int, 2> heightTexts;
    int heightUnitText, objectiveText, stepText;
    std::array<int, 4> legendTexts;
    // Buttons.
    int algorithm, deleteRow, deleteAll, sortSpacing, sortCurrent, report, commonLength, exclude, stop,
        leftUpdate, finish, rightUpdate, compute, includeAll, correctedData, print, copy, importSrd_,
        exportSrd_, markOutliers, recommend, doubleSpacings, halveSpacings, swapSpacings;
    // The reports of a made fit: the method's model fit report and the layer view.
    int fitReport, layerView;
    // Kept per method because OnFitReport serves all three forms through this one pointer.
    void (CSoil::*showFitReport)();
};

// The values are matched to the fields of MethodForm by order alone. A field added there needs its
// value at the same place in all three tables, or every later position shifts to another item
// without a compile error where the types agree.
const MethodForm kWenner{Method::Wenner,
                         "SOIL_Wenner.DFE",
                         1,
                         &CSoil::pWennerForm,
                         &CSoil::Wenner_SoilDataChecks,
                         &CSoil::Wenner_UpdateOhmsFromRho,
                         &CSoil::Wenner_UpdateRhoFromOhms,
                         &CSoil::Wenner_CopyToClipboard,
                         &CSoil::Wenner_ImportSrd,
                         &CSoil::Wenner_ExportSrd,
                         {11, 12, 13, -1},
                         {18, 19, -1},
                         {23, 24, 25, 26, -1},
                         28,
                         29,
                         {18, 19, 20},
                         {21, 22},
                         23,
                         12,
                         17,
                         {8, 13, 14, 9},
                         0,
                         1,
                         2,
                         3,
                         -1,
                         4,
                         5,
                         6,
                         7,
                         8,
                         9,
                         14,
                         15,
                         16,
                         17,
                         22,
                         27,
                         31,
                         32,
                         10,
                         20,
                         -1,
                         -1,
                         -1,
                         33,
                         34,
                         &CSoil::ShowWennerFitReport};

// This form alone has buttons for sorting by current spacing, for doubling and halving the
// spacings and for swapping them; it has none for marking outliers or recommending layers.
const MethodForm kSchlumberger{Method::Schlumberger,
                               "SOIL_Schlumberger.DFE",
                               4,
                               &CSoil::pSchlumbergerForm,
                               &CSoil::Schlumberger_SoilDataChecks,
                               &CSoil::Schlumberger_UpdateOhmsFromRho,
                               &CSoil::Schlumberger_UpdateRhoFromOhms,
                               &CSoil::Schlumberger_CopyToClipboard,
                               &CSoil::Schlumberger_ImportSrd,
                               &CSoil::Schlumberger_ExportSrd,
                               {16, 17, 18, -1},
                               {21, 22, -1},
                               {25, 26, 27, 28, -1},
                               30,
                               31,
                               {19, 20, 21},
                               {22, 23},
                               24,
                               13,
                               16,
                               {9, 14, 15, 10},
                               2,
                               3,
                               4,
                               9,
                               6,
                               7,
                               11,
                               10,
                               12,
                               13,
                               14,
                               20,
                               19,
                               15,
                               5,
                               29,
                               24,
                               33,
                               34,
                               -1,
                               -1,
                               0,
                               1,
                               8,
                               35,
                               36,
                               &CSoil::ShowSchlumbergerFitReport};

// The rod form has no corrected-plot check and no step text, so both are -1. Its common-length
// button is absent as well, because the rod length is a table column of its own.
const MethodForm kDrivenRod{Method::DrivenRod,
                            "SOIL_DrivenRod.DFE",
                            2,
                            &CSoil::pDrivenRodForm,
                            &CSoil::DrivenRod_SoilDataChecks,
                            &CSoil::DrivenRod_UpdateOhmsFromRho,
                            &CSoil::DrivenRod_UpdateRhoFromOhms,
                            &CSoil::DrivenRod_CopyToClipboard,
                            &CSoil::DrivenRod_ImportSrd,
                            &CSoil::DrivenRod_ExportSrd,
                            {15, 16, 17, -1},
                            {20, 21, -1},
                            {22, 23, 24, 25, -1},
                            26,
                            -1,
                            {17, 18, 19},
                            {20, 21},
                            22,
                            12,
                            -1,
                            {8, 13, 14, 9},
                            0,
                            1,
                            2,
                            6,
                            -1,
                            9,
                            -1,
                            12,
                            11,
                            10,
                            13,
                            14,
                            19,
                            18,
                            3,
                            4,
                            5,
                            7,
                            8,
                            -1,
                            -1,
                            -1,
                            -1,
                            -1,
                            29,
                            30,
                            &CSoil::ShowDrivenRodFitReport};

const MethodForm& FormOf(Method method) {
    switch (method) {
        case Method::Wenner:
            return kWenner;
        case Method::Schlumberger:
            return kSchlumberger;
        case Method::DrivenRod:
            break;
    }
    // The last case leaves the switch to arrive here, so every path returns a table.
    return kDrivenRod;
}

/// The form a callback runs on knows its method by the soil object's pointer that holds it.
const MethodForm& FormOf(const CSoil& soil, const CxDialog* form) {
    // Whatever matches neither pointer, a null form included, counts as Wenner. The pointer must
    // therefore be set before anything on the form is filled or drawn; otherwise a rod table would
    // be laid out with the Wenner columns.
    if (form != nullptr && form == soil.pSchlumbergerForm)
        return kSchlumberger;
    if (form != nullptr && form == soil.pDrivenRodForm)
        return kDrivenRod;
    return kWenner;
}

CSoil& Owner(void* owner) {
    // The cast is unchecked, so the owner handed to a callback must be the CSoil the form was
    // opened for.
    return *static_cast<CSoil*>(owner);
}

bool Busy(const CSoil& soil) {
    // An atomic read, because the worker's run and the user interface share this flag across
    // threads.
    return soil.iSoilBusy.load() != 0;
}

bool English() {
    return g_EnglishUnits != 0;
}

/// Metres to feet or metres; metres to inches or metres.
double LengthFactor() {
    return English() ? kFeetPerMetre : 1.0;
}
double InchFactor() {
    return English() ? kInchesPerMetre : 1.0;
}

int MeasurementCount(const CSoil& soil) {
    // The smaller of the stored count and the vector's size, so an index below the result stays
    // inside the vector even when the two disagree.
    return std::min(soil.nSoilMeas, static_cast<int>(soil.vSoilMeas.size()));
}

// ---- Table columns ----

/// One table column: the record's value in the column's unit, and back.
struct Column {
    // Reading multiplies by the unit factor and writing divides by it, so the record keeps metres:
    // 3 m is shown as about 9.84 feet and goes back as 3 m.
    std::function<double(const CSoilMeasurement&)> get;
    std::function<void(CSoilMeasurement&, double)> set;
    /// The column's name in refusals.
    const char* name;
};

std::vector<Column> Columns(Method method) {
    // The lambdas copy these factors, so a column list holds the units of the moment it was built.
    // The functions here build a new list for each use and keep none.
    const double u = LengthFactor();
    const double in = InchFactor();
    const Column ohms{[](const CSoilMeasurement& m) { return m.dRawOhms; },
                      [](CSoilMeasurement& m, double v) { m.dRawOhms = v; }, "resistance"};
    const Column rho{[](const CSoilMeasurement& m) { return m.dRawRho; },
                     [](CSoilMeasurement& m, double v) { m.dRawRho = v; }, "resistivity"};
    const Column spacing{[u](const CSoilMeasurement& m) { return m.dSpacing * u; },
                         [u](CSoilMeasurement& m, double v) { m.dSpacing = v / u; }, "spacing"};
    const Column probeLength{[in](const CSoilMeasurement& m) { return m.dLength * in; },
                             [in](CSoilMeasurement& m, double v) { m.dLength = v / in; }, "probe length"};
    // The order is the order of the table's columns. The first one matters most: a row whose first
    // cell is empty counts as no measurement throughout this code.
    switch (method) {
        case Method::Wenner:
            return {spacing, probeLength, ohms, rho};
        case Method::Schlumberger:
            return {{[u](const CSoilMeasurement& m) { return m.dCurrentSpacing * u; },
                     [u](CSoilMeasurement& m, double v) { m.dCurrentSpacing = v / u; }, "current spacing"},
                    spacing,
                    probeLength,
                    ohms,
                    rho};
        case Method::DrivenRod:
            break;
    }
    return {{[u](const CSoilMeasurement& m) { return m.dLength * u; },
             [u](CSoilMeasurement& m, double v) { m.dLength = v / u; }, "rod length"},
            ohms,
            rho};
}

/// The first cell of a measurement row (one whose first cell is filled) that holds no typed
/// number, as a refusal; empty when every such cell holds one.
std::string TableRefusal(const CxDialog& form, Method method) {
    const CxEditTable* table = form.EditTable(0);
    if (table == nullptr)
        return {};
    const std::vector<Column> columns = Columns(method);
    for (int r = 0; r < table->m_rows; ++r) {
        // Skipped in the same way by ReadMethodForm, so text left in the later cells of such a row
        // is neither refused nor read.
        if (table->GetCell(r, 0).empty())
            continue;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Rows are counted from one in the message, from zero in the table.
            const forms::NumberField field{CFormat("Row %d, %s", r + 1, columns[c].name), {}};
            if (std::string refusal = forms::NumberRefusal(field, table->GetCell(r, static_cast<int>(c)));
                !refusal.empty())
                return refusal;
        }
    }
    return {};
}

// ---- Arrangement edits and unit labels ----

/// One edit item: its soil value in metres (or hertz), the factor to the shown unit and the format.
struct EditField {
    int position;
    // Points into the soil object, so writing through it changes the soil directly. A list of
    // these fields must not outlive the object.
    double* value;
    double factor;
    const char* format;
    /// The field's name in refusals.
    const char* label;
};

std::vector<EditField> EditFields(Method method, CSoil& soil) {
    const double u = LengthFactor();
    const double in = InchFactor();
    switch (method) {
        case Method::Wenner:
            return {{0, &soil.dProbeDiameter, in, "%.3f", "Probe diameter"},
                    {1, &soil.dProbeLength, in, "%.3f", "Probe length"},
                    {2, &soil.dAnalysisFrequency, 1.0, "%.2f", "Frequency"},
                    {3, &soil.dLeadSeparation, u, "%.2f", "Lead separation"}};
        case Method::Schlumberger:
            // Outside English units the diameter of this form is in millimetres, not metres:
            // 0.01905 m is shown as 19.050. ShowUnitLabels writes "mm" beside it, and the two must
            // change together.
            return {
                {0, &soil.dProbeDiameter, English() ? in : kMillimetresPerMetre, "%.3f", "Probe diameter"},
                {1, &soil.dProbeLength, in, English() ? "%.2f" : "%.3f", "Probe length"},
                {2, &soil.dAnalysisFrequency, 1.0, "%.2f", "Frequency"},
                {3, &soil.dLeadSeparation, u, "%.2f", "Lead separation"}};
        // The rod's length is not among its edits because it varies by measurement and is the
        // table's first column. The arrays hold length at index 2 and diameter at index 3, while
        // the form asks for the diameter first, so the indices below run 3 before 2.
        case Method::DrivenRod:
            break;
    }
    // Rod, voltage probe and current return: x, y, length, diameter.
    return {{0, &soil.dAnalysisFrequency, 1.0, "%.2f", "Frequency"},
            {1, &soil.dLeadSeparation, u, "%.2f", "Lead separation"},
            {2, &soil.dDrivenRod[0], u, "%.3f", "Rod x"},
            {3, &soil.dDrivenRod[1], u, "%.3f", "Rod y"},
            {4, &soil.dDrivenRod[3], in, "%.3f", "Rod diameter"},
            {5, &soil.dDrivenVoltageProbe[0], u, "%.3f", "Voltage probe x"},
            {6, &soil.dDrivenVoltageProbe[1], u, "%.3f", "Voltage probe y"},
            {7, &soil.dDrivenVoltageProbe[3], in, "%.3f", "Voltage probe diameter"},
            {8, &soil.dDrivenVoltageProbe[2], in, "%.3f", "Voltage probe length"},
            {9, &soil.dDrivenCurrentReturn[0], u, "%.3f", "Current return x"},
            {10, &soil.dDrivenCurrentReturn[1], u, "%.3f", "Current return y"},
            {11, &soil.dDrivenCurrentReturn[3], in, "%.3f", "Current return diameter"},
            {12, &soil.dDrivenCurrentReturn[2], in, "%.3f", "Current return length"}};
}

void ShowUnitLabels(CxDialog& form, Method method) {
    const bool feet = English();
    const char* length = feet ? "feet" : "m";
    const char* inches = feet ? "inches" : "m";
    const std::string lengthHead = feet ? "(feet)" : "(m)";
    const std::string inchHead = feet ? "(inches)" : "(m)";
    // Each label has to state the unit that EditFields and Columns use for the item beside it; the
    // positions differ because the forms have different columns and edits.
    switch (method) {
        case Method::Wenner:
            SetText(form, 3, inches);
            SetText(form, 4, inches);
            SetText(form, 5, length);
            SetText(form, 6, lengthHead);
            SetText(form, 7, inchHead);
            break;
        case Method::Schlumberger:
            SetText(form, 3, feet ? "inches" : "mm");
            SetText(form, 4, inches);
            SetText(form, 5, length);
            SetText(form, 6, lengthHead);
            SetText(form, 7, lengthHead);
            SetText(form, 8, inchHead);
            break;
        case Method::DrivenRod:
            SetText(form, 3, feet ? "x, y in feet" : "x, y in meters");
            SetText(form, 4, inches);
            SetText(form, 5, inches);
            SetText(form, 6, length);
            SetText(form, 7, lengthHead);
            break;
    }
    SetText(form, FormOf(method).heightUnitText, soilforms::LengthUnitWord());
}

void FillEdits(CxDialog& form, Method method, CSoil& soil) {
    for (const EditField& f : EditFields(method, soil)) {
        SetEdit(form, f.position, CFormat(f.format, *f.value * f.factor));
        // Registers the edit as numeric under its label, which gives a refusal the name of the
        // field.
        form.ExpectNumber(f.position, f.label);
    }
    // The callback runs long after this function has returned, so the method is captured by value.
    // It adds the table's cells to what the form checks.
    form.m_onCheckValues = [method](CxDialog& f) { return TableRefusal(f, method); };
}

void SetRadio(CxDialog& form, std::span<const int> radios, int k) {
    // The selection is changed first and the buttons are redrawn afterwards, so they show the new
    // state. Entries of -1 in the list are passed over.
    form.SetRadioSelection(radios, k);
    for (int b : radios)
        if (CxButton* button = b >= 0 ? form.Button(b) : nullptr)
            button->Redraw(true);
}

// ---- Plots ----

double PlotX(Method method, const CSoilMeasurement& m, int mode) {
    // The result is in metres; the caller applies the unit factor. For a current spacing of 10 m
    // and a potential spacing of 2 m the Schlumberger point lies at 6 m in mode 0 (equivalent
    // spacing) and at 3.6 m in mode 1 (equivalent depth).
    switch (method) {
        case Method::Wenner:
            return m.dSpacing;
        case Method::Schlumberger:
            return mode == 0 ? m.Schlumberger_EquivalentSpacing() : m.Schlumberger_EquivalentDepth();
        case Method::DrivenRod:
            break;
    }
    return m.dLength;
}

/// The apparent-resistivity factor of measurement i for plot mode 1.
double PlotFactor(const CSoil& soil, Method method, int i) {
    // The index is not checked here; the caller keeps it below MeasurementCount.
    const CSoilMeasurement& m = soil.vSoilMeas[static_cast<std::size_t>(i)];
    switch (method) {
        case Method::Wenner:
            return m.Wenner_GeometricFactor(soil.iWennerCorrectedPlot);
        case Method::Schlumberger:
            return m.Schlumberger_GeometricFactor(soil.iSchlumbergerCorrectedPlot);
        case Method::DrivenRod:
            break;
    }
    return m.DrivenRod_GeometricFactor();
}

std::string XTitle(Method method, int mode) {
    const std::string unit = English() ? " (feet)" : " (meters)";
    switch (method) {
        // The titles follow the choice made in PlotX, so a change of the plotted quantity there
        // needs one here too.
        case Method::Wenner:
            return (mode == 0 ? "Separation Distance" : "Probe Separation Distance") + unit;
        case Method::Schlumberger:
            return (mode == 0 ? "Equivalent Separation Distance" : "Equivalent Depth") + unit;
        case Method::DrivenRod:
            break;
    }
    return "Driven Rod Length" + unit;
}

void DrawMeasurementPlot(CSoil& soil, const MethodForm& d, CxPlot& plot, int mode) {
    const double u = LengthFactor();
    const int n = MeasurementCount(soil);
    const bool wenner = d.method == Method::Wenner;
    const bool rod = d.method == Method::DrivenRod;
    // The check box gives 0 or 1, which becomes scale type 1 or 2.
    plot.m_xScaleType = soil.iFormOption + 1;
    plot.m_xSegments = 4;
    // Measured points as markers (excluded ones flagged, the selected row highlighted), the
    // corrected values as a second marker kind and the model as a line.
    std::string measuredName =
        mode == 1 ? "Measurement"
                  : (wenner ? "Direct Measurement" : (rod ? "Measurement" : "Raw Measurement"));
    // A selection at or past the end becomes -1, no highlight. That happens when the cursor stands
    // on a row typed in since the last read-back, which the list does not hold yet.
    CurveData measured{measuredName, {}, {}, {}, 1, soil.iSelectedRow < n ? soil.iSelectedRow : -1};
    CurveData corrected{"Corrected Measurement", {}, {}, {}, 3, -1};
    CurveData model{"Model", {}, {}, {}, 0, -1};
    for (int i = 0; i < n; ++i) {
        const CSoilMeasurement& m = soil.vSoilMeas[static_cast<std::size_t>(i)];
        const double x = PlotX(d.method, m, mode) * u;
        // Mode 1 turns ohms into ohm-metres: 5 ohms at a Wenner spacing of 2 m, uncorrected,
        // become 2π · 2 · 5, about 62.8. In mode 0 the factor of 1 leaves the resistance as it is.
        const double factor = mode == 1 ? PlotFactor(soil, d.method, i) : 1.0;
        measured.x.push_back(x);
        measured.y.push_back(factor * m.dRawOhms);
        measured.flags.push_back(m.iExcluded != 0 ? 2 : 0);
        corrected.x.push_back(x);
        // Left in ohms without the factor, because this curve is shown in mode 0 alone.
        corrected.y.push_back(m.dSoilMeasOhms);
        corrected.flags.push_back(m.iExcluded != 0 ? 2 : 0);
        model.x.push_back(x);
        model.y.push_back(factor * m.dBestModelOhms);
    }
    // The model is drawn as a line and has to run from left to right. The markers keep the order
    // of the measurements, since their flags and the highlighted index refer to it.
    SortDoublePairs(model.x.data(), model.y.data(), static_cast<int>(model.x.size()));
    plot.m_xTitle = XTitle(d.method, mode);
    // Without an interpretation only the measured points are drawn; the model and corrected values
    // join once iInterpretationState is nonzero.
    std::vector<CurveData> curves{measured};
    if (mode == 0) {
        plot.m_y1Title = "Resistance (Ohms)";
        plot.m_y1ScaleType = 2;
        if (soil.iInterpretationState != 0)
            curves = {measured, corrected, model};
    } else {
        // Selects the axis title and hides the curve of the same name within this branch. It reads
        // the same settings as PlotFactor, so title and values agree.
        const int corrected = d.method == Method::Wenner         ? soil.iWennerCorrectedPlot
                              : d.method == Method::Schlumberger ? soil.iSchlumbergerCorrectedPlot
                                                                 : 0;
        plot.m_y1Title =
            corrected != 0 ? "Corrected App. Resistivity (Ohm-meters)" : "Apparent Resistivity (Ohm-meters)";
        plot.m_y1ScaleType = 1;
        plot.m_ySegments = 4;
        if (soil.iInterpretationState != 0)
            curves = {measured, model};
    }
    // The legend goes where the curve leaves room: top right over a falling curve, bottom right under
    // a rising one.
    bool rising = false;
    // With no points there is nothing to compare and the iterators below could not be read. A
    // single point, or equal end values, counts as not rising.
    if (!measured.x.empty()) {
        const auto [nearest, farthest] = std::minmax_element(measured.x.begin(), measured.x.end());
        rising = measured.y[static_cast<std::size_t>(farthest - measured.x.begin())] >
                 measured.y[static_cast<std::size_t>(nearest - measured.x.begin())];
    }
    plot.m_legendPosition = rising ? 4 : 2;
    soilforms::SetCurves(plot, curves);
}

// The objective around the fitted state: the resistivities over ± 0.45 of the smallest, or the
// heights over ± 0.4 of the smallest.
bool DrawScans(CSoil& soil, CxPlot& plot, int mode) {
    // The state holds the layer resistivities first and the heights after them. With two layers,
    // mode 2 covers indices 0 and 1 and mode 3 starts at index 2.
    const int first = mode == 2 ? 0 : soil.nSoilLayers;
    const int last = mode == 2 ? soil.nSoilLayers : soil.nSoilState;
    // Without a component to scan the caller stops before it renews the result texts.
    if (first >= last)
        return false;
    double smallest = soil.dSoilState[first];
    for (int k = first; k < last; ++k)
        smallest = std::min(smallest, soil.dSoilState[k]);
    // A smallest resistivity of 100 gives a half-width of 45. Because the fraction stays below
    // one, even the smallest component remains positive over its range.
    return soilforms::DrawObjectiveScans(soil, plot, mode, (mode == 2 ? 0.45 : 0.4) * smallest);
}

void ShowLegendTexts(CxDialog& form, const MethodForm& d, int mode) {
    static const char* const kLegends[3][4] = {{"Distance", "Raw-Meas", "Corrected", "Model"},
                                               {"Resistivity", "Rho1", "Rho2", "Rho3"},
                                               {"Height", "Layer 1", "Layer 2", ""}};
    // Modes 0 and 1 share the first row, mode 2 takes the second and mode 3 the third. A larger
    // mode would read past the table.
    const int row = mode < 2 ? 0 : mode - 1;
    for (int k = 0; k < 4; ++k)
        SetText(form, d.legendTexts[static_cast<std::size_t>(k)], kLegends[row][k]);
}

void ShowResultTexts(CSoil& soil, CxDialog& form, const MethodForm& d) {
    const int layers = soil.nSoilLayers;
    // The form has places for three resistivities and two heights, so other layer counts show
    // nothing. An unfitted state writes empty texts, which removes the results of an earlier run.
    const bool fitted = soil.iInterpretationState != 0 && (layers == 2 || layers == 3);
    for (int i = 0; i < 3; ++i)
        SetText(form, d.rhoTexts[static_cast<std::size_t>(i)],
                fitted && i < layers ? CFormat("%.2f", soil.dSoilState[i]) : "");
    // The bottom layer has no height, so there is one height fewer than layers; they follow the
    // resistivities in the state and are converted from metres.
    for (int i = 0; i < 2; ++i)
        SetText(
            form, d.heightTexts[static_cast<std::size_t>(i)],
            fitted && i < layers - 1 ? CFormat("%.2f", soil.dSoilState[layers + i] * LengthFactor()) : "");
    SetText(form, d.objectiveText, fitted ? CFormat("%.6f", soil.dSoilObjective) : "");
    if (d.method == Method::Wenner) {
        SetText(form, d.stepText, fitted ? CFormat("%.6f", soil.dSoilDState[0]) : "");
    } else if (d.method == Method::Schlumberger) {
        // Shows the mean step of the resistivities and the mean step of the heights. Resistivity
        // steps of 0.2 and 0.4 with a single height step of 0.1 read "0.3000, 0.1000".
        double rho = 0.0, height = 0.0;
        for (int k = 0; k < layers; ++k)
            rho += soil.dSoilDState[k] / layers;
        for (int k = layers; k < soil.nSoilState; ++k)
            height += soil.dSoilDState[k] / std::max(1, soil.nSoilState - layers);
        SetText(form, d.stepText, fitted ? CFormat("%.4f, %.4f", rho, height) : "");
    }
}

/// The fit report and the layer view show a made fit: greyed until one is there, and while the
/// worker owns the values.
void EnableFitReports(const CSoil& soil, CxDialog& form) {
    const MethodForm& d = FormOf(soil, &form);
    // The state has to be exactly 2; other nonzero states still show results in the texts but
    // leave these reports greyed.
    const int enabled = !Busy(soil) && soil.iInterpretationState == 2 ? 1 : 0;
    // A button is touched only when its state changes. The timer comes through here every 100 ms,
    // and an unconditional redraw would repeat at that rate.
    for (int position : {d.fitReport, d.layerView})
        if (CxButton* button = form.Button(position); button != nullptr && button->m_enabled != enabled) {
            button->m_enabled = enabled;
            button->Redraw(false);  // at once: the button takes clicks as it shows
        }
}

void RedrawMethodPlot(CSoil& soil, CxDialog& form) {
    // Done before the busy test, so that the reports are greyed while a run goes on.
    EnableFitReports(soil, form);
    // The worker owns the model values and the state while it runs.
    if (Busy(soil))
        return;
    const MethodForm& d = FormOf(soil, &form);
    if (CxPlot* plot = form.Plot(0)) {
        // Modes 0 and 1 can be drawn from the measurements alone; the scans need a state of 2.
        // When that is missing the plot stays as it was, but the texts below are still renewed.
        const int mode = soil.iFormPlotMode;
        if (mode == 0 || mode == 1)
            DrawMeasurementPlot(soil, d, *plot, mode);
        else if (soil.iInterpretationState == 2 && !DrawScans(soil, *plot, mode))
            return;
    }
    ShowResultTexts(soil, form, d);
}

// ---- Table ----

void FillTable(CSoil& soil, CxDialog& form) {
    CxEditTable* table = form.EditTable(0);
    if (table == nullptr)
        return;
    const std::vector<Column> columns = Columns(FormOf(soil, &form).method);
    // The table gets its full number of rows whatever the count of measurements, which leaves
    // empty rows for typing.
    table->SetSize(kTableRows, static_cast<int>(columns.size()));
    const int n = std::min(MeasurementCount(soil), kTableRows);
    // Rebuilt with the table: each shown text is stored beside the unrounded value it came from,
    // row by row. ReadMethodForm finds a cell at row times columns plus column, so row 3, column 1
    // of a four-column table is entry 13. Skipping or reordering a cell here would give the wrong
    // values back.
    soil.vMethodTableCells.clear();
    for (int i = 0; i < n; ++i) {
        const CSoilMeasurement& m = soil.vSoilMeas[static_cast<std::size_t>(i)];
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const double value = columns[c].get(m);
            const std::string text = FormatNumberFixed(value);
            table->SetCell(i, static_cast<int>(c), text);
            soil.vMethodTableCells.emplace_back(text, value);
        }
        table->m_rowFlags[static_cast<std::size_t>(i)] = m.iExcluded != 0 ? kExcludedMark : 0;
    }
    table->Redraw(true);
}

void Refresh(CSoil& soil, CxDialog& form) {
    // Table first, then plot: both are made from the soil's list, and text typed since the last
    // read-back is overwritten. Callers that change the list therefore read the form back first.
    FillTable(soil, form);
    RedrawMethodPlot(soil, form);
}

// ---- Reading back ----

void ReadMethodForm(CSoil& soil, CxDialog& form) {
    // During a run the worker uses these values, so nothing is read and the soil object keeps what
    // it has.
    if (Busy(soil))
        return;
    const MethodForm& d = FormOf(soil, &form);
    // The edits come before the table, because the rod's spacing further down is worked out from
    // the coordinates read here. Dividing by the factor brings the shown unit back to metres.
    for (const EditField& f : EditFields(d.method, soil))
        *f.value = soilforms::EditNumber(form, f.position, *f.value * f.factor) / f.factor;
    // A negative selection, meaning no button of the group, counts as the first choice here and in
    // the two lines below.
    soil.iInducedVoltageCorrection = std::max(0, form.GetRadioSelection(d.inducedRadios));
    // The first button means two layers, the second three.
    soil.nSoilLayers = 2 + std::max(0, form.GetRadioSelection(d.layerRadios));
    soil.iFormPlotMode = std::max(0, form.GetRadioSelection(d.plotRadios));
    soil.iFormOption = soilforms::GetCheck(form, d.optionCheck);
    if (d.method == Method::Wenner)
        soil.iWennerCorrectedPlot = soilforms::GetCheck(form, d.correctedCheck);
    if (d.method == Method::Schlumberger)
        soil.iSchlumbergerCorrectedPlot = soilforms::GetCheck(form, d.correctedCheck);
    // Any read-back while idle discards the fit, even when nothing was edited. Actions that need
    // the fit, such as the reports and the outlier marking, must therefore not come through here.
    soil.iInterpretationState = 0;
    // The list is built anew, so references into it become invalid and fields without a column,
    // the model values among them, return to their defaults.
    soil.vSoilMeas.clear();
    if (const CxEditTable* table = form.EditTable(0)) {
        const std::vector<Column> columns = Columns(d.method);
        for (int r = 0; r < table->m_rows; ++r) {
            if (table->GetCell(r, 0).empty())
                continue;
            CSoilMeasurement m;
            // The geometric factors and the reduction methods reach the probe diameter and the
            // frequency through this pointer.
            m.pSoil = &soil;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const std::string text = table->GetCell(r, static_cast<int>(c));
                const std::size_t k = static_cast<std::size_t>(r) * columns.size() + c;
                // An untouched cell takes the stored value rather than its text, so that rounding
                // in the display does not creep into the data each time the form is read. Only a
                // text that differs is converted, and one that is no number becomes 0.
                const bool unchanged =
                    k < soil.vMethodTableCells.size() && soil.vMethodTableCells[k].first == text;
                columns[c].set(
                    m, unchanged ? soil.vMethodTableCells[k].second : forms::TypedNumber(text).value_or(0.0));
            }
            const std::size_t row = static_cast<std::size_t>(r);
            // The flag vector may be shorter than the table; rows beyond its end count as
            // included.
            m.iExcluded = row < table->m_rowFlags.size() && table->m_rowFlags[row] != 0 ? 1 : 0;
            // The table has no spacing column for a driven rod; the distance from the rod to the
            // voltage probe, in metres, is the same for each row.
            if (d.method == Method::DrivenRod)
                m.dSpacing = std::hypot(soil.dDrivenRod[0] - soil.dDrivenVoltageProbe[0],
                                        soil.dDrivenRod[1] - soil.dDrivenVoltageProbe[1]);
            soil.vSoilMeas.push_back(m);
        }
    }
    // DrivenRod_GeometricFactor takes the diameter from dProbeDiameter, so the rod's own diameter
    // has to be copied there.
    if (d.method == Method::DrivenRod)
        soil.dProbeDiameter = soil.dDrivenRod[3];
    soil.nSoilMeas = static_cast<int>(soil.vSoilMeas.size());
}

/// Refuses a change of the measurements while a run is busy ("Computations In Progress...");
/// otherwise reads the form back first, after refusing a text that is no number.
bool ReadyToChange(CSoil& soil, CxDialog& form) {
    // Tested before the texts, so during a run the user sees only the busy message. A false result
    // means that neither the soil object nor the table was changed here.
    if (Busy(soil)) {
        KyrMessageBox(soilforms::kBusyMessage);
        return false;
    }
    // A change works on what the form holds: a text that is no number is refused first.
    if (const std::string refusal = form.ValuesRefusal(); !refusal.empty()) {
        KyrMessageBox(refusal);
        return false;
    }
    // The order matters: the read-back stores 0 for a table text that is no number, so such texts
    // have to be refused before it runs.
    ReadMethodForm(soil, form);
    return true;
}

int SelectedRow(const CxDialog& form) {
    const CxEditTable* table = form.EditTable(0);
    // The row is counted in table rows, empty ones included, and is not an index into the
    // measurements.
    return table != nullptr ? table->GetSelectedRow() : -1;
}

// ---- Buttons ----

using Action = void (*)(CSoil&, CxDialog&);

void OnDeleteRow(CSoil& soil, CxDialog& form) {
    const int r = SelectedRow(form);
    if (!ReadyToChange(soil, form))
        return;
    // Rows without a measurement are skipped by the read-back: count the measurements above.
    const CxEditTable* table = form.EditTable(0);
    // After the read-back a filled row is sure to have its measurement in the list, which keeps
    // the erase below in range.
    if (table == nullptr || r < 0 || table->GetCell(r, 0).empty())
        return;
    // With row 1 empty and row 3 selected, rows 0 and 2 are counted and measurement 2 is erased.
    int index = 0;
    for (int i = 0; i < r; ++i)
        if (!table->GetCell(i, 0).empty())
            ++index;
    soil.vSoilMeas.erase(soil.vSoilMeas.begin() + index);
    soil.nSoilMeas = static_cast<int>(soil.vSoilMeas.size());
    // The measurements below have moved up by one, so the old selection would highlight another
    // point.
    soil.iSelectedRow = -1;
    Refresh(soil, form);
}

void OnDeleteAll(CSoil& soil, CxDialog& form) {
    if (Busy(soil)) {
        KyrMessageBox(soilforms::kBusyMessage);
        return;
    }
    if (KyrMessageBox("Please Confirm - Delete All Measurements?\r\n", platform::MessageButtons::OkCancel) !=
        platform::MessageResult::Ok)
        return;
    // Only the cells and flags are emptied. The soil's own list follows at the next read-back,
    // which finds no filled row.
    if (CxEditTable* table = form.EditTable(0)) {
        table->ClearCells();
        std::fill(table->m_rowFlags.begin(), table->m_rowFlags.end(), 0);
    }
}

void OnToggleExclusion(CSoil& soil, CxDialog& form) {
    const CxEditTable* table = form.EditTable(0);
    const int r = SelectedRow(form);
    // Tested before the read-back, so a click without a measurement selected leaves the fit as it
    // is.
    if (table == nullptr || r < 0 || table->GetCell(r, 0).empty())
        return;
    if (!ReadyToChange(soil, form))
        return;
    int index = 0;
    for (int i = 0; i < r; ++i)
        if (!table->GetCell(i, 0).empty())
            ++index;
    // Taken after ReadyToChange, which rebuilds the vector; a reference from before it would
    // dangle.
    int& excluded = soil.vSoilMeas[static_cast<std::size_t>(index)].iExcluded;
    excluded = excluded != 0 ? 0 : 1;
    Refresh(soil, form);
}

void OnIncludeAll(CSoil& soil, CxDialog& form) {
    if (!ReadyToChange(soil, form))
        return;
    // Cleared after the read-back, which takes the exclusions from the row flags; the refresh then
    // writes the cleared flags to the table.
    for (CSoilMeasurement& m : soil.vSoilMeas)
        m.iExcluded = 0;
    Refresh(soil, form);
}

void OnSortSpacing(CSoil& soil, CxDialog& form) {
    if (!ReadyToChange(soil, form))
        return;
    // The rod form shows the same button, but its rows differ by rod length and share one spacing.
    if (FormOf(soil, &form).method == Method::DrivenRod)
        soil.SortMeasurementsByLength();
    else
        soil.SortMeasurementsBySpacing();
    Refresh(soil, form);
}

void OnSortCurrent(CSoil& soil, CxDialog& form) {
    if (!ReadyToChange(soil, form))
        return;
    soil.SortMeasurementsByCurrentSpacing();
    Refresh(soil, form);
}

void OnCommonLength(CSoil& soil, CxDialog& form) {
    if (!ReadyToChange(soil, form))
        return;
    // The read-back has just stored the edits and the rows, so this call works on what the form
    // shows.
    soil.SetCommonProbeLength();
    Refresh(soil, form);
}

void ScaleSpacings(CSoil& soil, CxDialog& form, double factor) {
    if (!ReadyToChange(soil, form))
        return;
    // Both spacings change by the same factor, which keeps the proportions of the arrangement. The
    // resistance and resistivity columns are left as they are, so they agree with the new spacings
    // only after an Update.
    for (CSoilMeasurement& m : soil.vSoilMeas) {
        m.dSpacing *= factor;
        m.dCurrentSpacing *= factor;
    }
    Refresh(soil, form);
}

void OnSwap(CSoil& soil, CxDialog& form) {
    if (!ReadyToChange(soil, form))
        return;
    soil.Schlumberger_SwapSpacings();
    Refresh(soil, form);
}

/// The Update buttons act only when the data pass the checks without the per-measurement ones.
void OnUpdate(CSoil& soil, CxDialog& form, bool ohmsFromRho) {
    if (!ReadyToChange(soil, form))
        return;
    const MethodForm& d = FormOf(soil, &form);
    // On failure the values read stay in the soil object, but neither column is recomputed and the
    // form is not refilled.
    if (!(soil.*d.checks)(0))
        return;
    (soil.*(ohmsFromRho ? d.ohmsFromRho : d.rhoFromOhms))();
    Refresh(soil, form);
}

void OnMarkOutliers(CSoil& soil, CxDialog& form) {
    // Tests the busy flag itself instead of calling ReadyToChange, whose read-back would discard
    // the fit and the model values. The marking thus works on the list as it was last read.
    if (Busy(soil)) {
        KyrMessageBox(soilforms::kBusyMessage);
        return;
    }
    const int marked = soil.Wenner_MarkOutliers();
    if (marked > 0)
        KyrMessageBox(CFormat("%d measurements marked", marked));
    Refresh(soil, form);
}

void OnCompute(CSoil& soil, CxDialog& form) {
    if (!ReadyToChange(soil, form))
        return;
    const MethodForm& d = FormOf(soil, &form);
    // The read-back has just discarded the fit, so the scans cannot be drawn. The form moves to a
    // measurement plot, with the radio buttons and legend texts brought into line.
    if (soil.iFormPlotMode > 1) {
        soil.iFormPlotMode = d.method == Method::Schlumberger ? 1 : 0;
        SetRadio(form, d.plotRadios, soil.iFormPlotMode);
        ShowLegendTexts(form, d, soil.iFormPlotMode);
    }
    // The argument 1 includes the per-measurement checks that the Update buttons and the closing
    // of the form leave out.
    if (!(soil.*d.checks)(1))
        return;
    // Comes last among the steps that use the measurements: from here on they belong to the
    // worker.
    soil.StartInterpretationThread();
    // A run quicker than the timer's period is still drawn when it ends.
    soil.iMethodFormSawBusy = 1;
}

void OnStopOrFinish(CSoil& soil, bool finish) {
    // Without a run the request is not set, so none is left standing from an idle click. During a
    // run only a flag is set and the function returns at once; the timer notices the end.
    if (!Busy(soil)) {
        KyrMessageBox(kIdleMessage);
        return;
    }
    (finish ? soil.iSoilFinish : soil.iSoilStop) = 1;
}

void OnPlotMode(CSoil& soil, CxDialog& form) {
    const MethodForm& d = FormOf(soil, &form);
    const int mode = form.GetRadioSelection(d.plotRadios);
    // Modes 2 and 3 scan the objective around a fitted state, so they are refused during a run and
    // before a fit exists, and the radio goes back to the resistivity plot.
    if (mode >= 2 && (Busy(soil) || soil.iInterpretationState != 2)) {
        SetRadio(form, d.plotRadios, 1);
        if (d.method == Method::Wenner)
            soil.iFormPlotMode = 1;
        KyrMessageBox(soilforms::kPlotNotReady);
        return;
    }
    // Stored even during a run. The redraw below does nothing then, and the timer draws the chosen
    // mode when the run has ended.
    soil.iFormPlotMode = std::max(0, mode);
    RedrawMethodPlot(soil, form);
    ShowLegendTexts(form, d, soil.iFormPlotMode);
}

void OnPlotOption(CSoil& soil, CxDialog& form) {
    const MethodForm& d = FormOf(soil, &form);
    // Only the check boxes are read. A full read-back would discard the fit for what is merely a
    // change of display.
    soil.iFormOption = soilforms::GetCheck(form, d.optionCheck);
    if (d.method == Method::Wenner)
        soil.iWennerCorrectedPlot = soilforms::GetCheck(form, d.correctedCheck);
    if (d.method == Method::Schlumberger)
        soil.iSchlumbergerCorrectedPlot = soilforms::GetCheck(form, d.correctedCheck);
    // Limited to the measurement plots; a scan on display is left standing.
    if (soil.iFormPlotMode < 2)
        RedrawMethodPlot(soil, form);
}

void OnPrint(CSoil& soil, CxDialog& form) {
    if (!ReadyToChange(soil, form))
        return;
    const std::vector<std::string> lines = MethodTablePrintLines(soil);
    // The first line is the title, the next four are the column heads and the rest are rows.
    // MethodTablePrintLines puts exactly five lines in front for each data code it knows and
    // returns none for others, so this test also protects the offsets below.
    if (lines.size() > 1)
        soilforms::PrintListing(lines.front(), std::vector<std::string>(lines.begin() + 1, lines.begin() + 5),
                                std::vector<std::string>(lines.begin() + 5, lines.end()));
}

void OnCopy(CSoil& soil, CxDialog& form) {
    // Copies what the table holds now, edits included; as with the other read-backs, the fit is
    // discarded.
    if (!ReadyToChange(soil, form))
        return;
    (soil.*FormOf(soil, &form).copyTable)();
}

void OnImportOrExport(CSoil& soil, CxDialog& form, bool import) {
    if (!ReadyToChange(soil, form))
        return;
    const MethodForm& d = FormOf(soil, &form);
    (soil.*(import ? d.importSrd : d.exportSrd))();
    // An import can replace the arrangement as well as the measurements, so the edits are refilled
    // along with the table. An export changes nothing shown.
    if (import) {
        FillEdits(form, d.method, soil);
        Refresh(soil, form);
    }
}

void OnAlgorithmControls(CSoil& soil, CxDialog& form) {
    // There is no refusal here: during a run the read-back does nothing and the controls still
    // open.
    ReadMethodForm(soil, form);
    soil.ShowAlgControlForm();
}

void OnReport(CSoil& soil, CxDialog&) {
    // Opened without a read-back, so an existing fit remains; the fit report and the layer view
    // are handled the same way.
    soil.ShowSoilReport();
}

void OnFitReport(CSoil& soil, CxDialog& form) {
    (soil.*FormOf(soil, &form).showFitReport)();
}

void OnLayerView(CSoil& soil, CxDialog&) {
    soil.ShowLayerView();
}

void OnCorrectedData(CSoil& soil, CxDialog& form) {
    // As with the algorithm controls, the form is read when idle and left alone during a run, and
    // the window opens in both cases.
    ReadMethodForm(soil, form);
    soil.ShowCorrectedDataForm();
}

void OnRecommend(CSoil& soil, CxDialog& form) {
    if (!ReadyToChange(soil, form))
        return;
    // Works on the measurements just read, so edits made since the last run are taken into
    // account.
    soil.Wenner_RecommendLayers();
}

void Install(CxDialog& form, int position, FormCallback callback) {
    // A position of -1 marks a button the form does not have, which lets InstallCallbacks go
    // through one list for all three forms.
    if (position < 0)
        return;
    if (CxButton* button = form.Button(position)) {
        button->m_onClick = std::move(callback);
        button->m_redrawAfterClick = 0;
    }
}

template <Action action>
void Call(CxDialog* form, void* owner) {
    // Adapts an action that takes references to the pointer signature of the form callbacks. The
    // action is a template argument, so each button gets a plain function without captured state.
    // The form pointer must not be null.
    action(Owner(owner), *form);
}

void InstallCallbacks(CxDialog& form, const MethodForm& d) {
    Install(form, d.algorithm, Call<OnAlgorithmControls>);
    Install(form, d.deleteRow, Call<OnDeleteRow>);
    Install(form, d.deleteAll, Call<OnDeleteAll>);
    Install(form, d.sortSpacing, Call<OnSortSpacing>);
    Install(form, d.sortCurrent, Call<OnSortCurrent>);
    Install(form, d.report, Call<OnReport>);
    Install(form, d.fitReport, Call<OnFitReport>);
    Install(form, d.layerView, Call<OnLayerView>);
    Install(form, d.commonLength, Call<OnCommonLength>);
    Install(form, d.exclude, Call<OnToggleExclusion>);
    // The actions with an extra argument are wrapped in lambdas that fix it; Call fits only those
    // taking the soil object and the form.
    Install(form, d.stop, [](CxDialog*, void* o) { OnStopOrFinish(Owner(o), false); });
    Install(form, d.finish, [](CxDialog*, void* o) { OnStopOrFinish(Owner(o), true); });
    // The left button computes resistance from resistivity, the right one resistivity from
    // resistance.
    Install(form, d.leftUpdate, [](CxDialog* f, void* o) { OnUpdate(Owner(o), *f, true); });
    Install(form, d.rightUpdate, [](CxDialog* f, void* o) { OnUpdate(Owner(o), *f, false); });
    Install(form, d.compute, Call<OnCompute>);
    Install(form, d.includeAll, Call<OnIncludeAll>);
    Install(form, d.correctedData, Call<OnCorrectedData>);
    Install(form, d.print, Call<OnPrint>);
    Install(form, d.copy, Call<OnCopy>);
    Install(form, d.importSrd_, [](CxDialog* f, void* o) { OnImportOrExport(Owner(o), *f, true); });
    Install(form, d.exportSrd_, [](CxDialog* f, void* o) { OnImportOrExport(Owner(o), *f, false); });
    Install(form, d.markOutliers, Call<OnMarkOutliers>);
    Install(form, d.recommend, Call<OnRecommend>);
    Install(form, d.doubleSpacings, [](CxDialog* f, void* o) { ScaleSpacings(Owner(o), *f, 2.0); });
    Install(form, d.halveSpacings, [](CxDialog* f, void* o) { ScaleSpacings(Owner(o), *f, 0.5); });
    Install(form, d.swapSpacings, Call<OnSwap>);
    // The unused last entry of the list is -1 and is skipped by Install.
    for (int b : d.plotRadios)
        Install(form, b, Call<OnPlotMode>);
    Install(form, d.optionCheck, Call<OnPlotOption>);
    Install(form, d.correctedCheck, Call<OnPlotOption>);
    if (CxEditTable* table = form.EditTable(0))
        table->m_onCellMove = [](CxDialog* f, void* o) {
            CSoil& soil = Owner(o);
            const CxEditTable* t = f->EditTable(0);
            const int r = t != nullptr ? t->GetSelectedRow() : -1;
            // The plot counts measurements, the table rows: a row holds one when its first cell has
            // text; the plot highlights only when no empty row lies above.
            int selected = -1;
            if (r >= 0 && !t->GetCell(r, 0).empty()) {
                // The filled rows above are counted, which gives the index the read-back assigns
                // to this row. With row 1 empty and the cursor on row 3, rows 0 and 2 count and
                // the result is 2.
                selected = 0;
                for (int i = 0; i < r; ++i)
                    if (!t->GetCell(i, 0).empty())
                        ++selected;
            }
            // Moving between the cells of one row leaves the measurement the same and causes no
            // redraw.
            if (selected != soil.iSelectedRow) {
                soil.iSelectedRow = selected;
                RedrawMethodPlot(soil, *f);
            }
        };
    // In milliseconds; a finished run is noticed at the next tick.
    form.m_timerInterval = 100;
    form.m_onTimer = [](CxDialog* f, void* o) { OnMethodFormTimer(Owner(o), *f); };
}

void ShowMethodForm(CSoil& soil, const MethodForm& d) {
    // Each turn opens a new form. The loop is left when the form cannot be loaded, when it is
    // closed without acceptance or during a run, or when the accepted data pass the checks;
    // otherwise the form opens again with the values just read.
    for (;;) {
        std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(d.file, &soil);
        if (!form)
            return;
        SetText(*form, 0, soil.sSoilCaseNames);
        SetText(*form, 1, soil.sSoilSite);
        const bool busy = Busy(soil);
        // An idle opening starts without a fit. While a run is going the state belongs to the
        // worker and is not touched.
        if (!busy)
            soil.iInterpretationState = 0;
        // The scan modes need a fit, which a newly opened form does not have, so it opens with
        // mode 1 at most.
        soil.iFormPlotMode = std::min(soil.iFormPlotMode, 1);
        // Set before the table and the plot are filled, since both find the method through this
        // pointer.
        soil.*d.pointer = form.get();
        // When the form is opened during a run, this makes the timer draw the result once that run
        // has ended.
        soil.iMethodFormSawBusy = busy ? 1 : 0;
        ShowUnitLabels(*form, d.method);
        FillEdits(*form, d.method, soil);
        form->SetRadioSelection(d.inducedRadios, soil.iInducedVoltageCorrection);
        // Any layer count other than 3 selects the two-layer button.
        form->SetRadioSelection(d.layerRadios, soil.nSoilLayers == 3 ? 1 : 0);
        form->SetRadioSelection(d.plotRadios, soil.iFormPlotMode);
        soilforms::SetCheck(*form, d.optionCheck, soil.iFormOption);
        soilforms::SetCheck(
            *form, d.correctedCheck,
            d.method == Method::Wenner ? soil.iWennerCorrectedPlot : soil.iSchlumbergerCorrectedPlot);
        ShowLegendTexts(*form, d, soil.iFormPlotMode);
        InstallCallbacks(*form, d);
        FillTable(soil, *form);
        RedrawMethodPlot(soil, *form);
        // Returns when the form is closed; the callbacks and the timer act on the form and the
        // soil object until then.
        const int result = form->DoModal();
        if (result != 1 || Busy(soil)) {
            // A run that still goes on keeps its measurements.
            soil.*d.pointer = nullptr;
            return;
        }
        // Must come before the pointer is cleared: without it the read-back would take any form
        // for the Wenner form and use the wrong columns.
        ReadMethodForm(soil, *form);
        // The dialog is destroyed at the end of this turn, so the soil object must not keep its
        // address.
        soil.*d.pointer = nullptr;
        if ((soil.*d.checks)(0))
            return;
    }
}

}  // namespace

void OnMethodFormTimer(CSoil& soil, CxDialog& form) {
    EnableFitReports(soil, form);
    std::string status;
    // The item is written only when a new status was handed over, so the last text stays visible
    // between messages.
    if (TakeSoilStatusText(status))
        SetText(form, 2, status);
    if (Busy(soil)) {
        // Remembers the run across ticks, because its end shows only as a later tick that finds
        // the flag down.
        soil.iMethodFormSawBusy = 1;
        return;
    }
    // Either a run has been seen and is over, or iModelComputed asks for a drawing. Both are
    // cleared before the redraw, so that the following ticks do not repeat it.
    if (soil.iMethodFormSawBusy != 0 || soil.iModelComputed != 0) {
        soil.iMethodFormSawBusy = 0;
        soil.iModelComputed = 0;
        RedrawMethodPlot(soil, form);
    }
}

std::vector<std::string> MethodTablePrintLines(const CSoil& soil) {
    const bool feet = English();
    const double u = LengthFactor();
    const double in = InchFactor();
    // The dashes match the row formats below: 6 places for the number and 13 for each value, with
    // two blanks between them.
    const std::string rule4 = "------  -------------  -------------  -------------  -------------";
    std::vector<std::string> lines;
    // The code selects the columns and heads. Each branch must begin with five lines, a title and
    // four head lines, because OnPrint splits the listing there.
    if (soil.iSoilDataCode == 1) {
        lines = {"Wenner Data - " + soil.sSoilCaseNames,
                 "                                           Apparent",
                 "Sample  Probe Spacing   Probe Length     Resistance    Resistivity",
                 feet ? "Number         (feet)       (Inches)         (Ohms)     Ohm-Meters"
                      : "Number       (meters)       (meters)         (Ohms)     Ohm-Meters",
                 rule4};
        // Raised before it is printed, so samples are numbered from 1 without gaps; excluded
        // measurements are listed as well.
        int number = 0;
        for (const CSoilMeasurement& m : soil.vSoilMeas)
            lines.push_back(CFormat("%6d  %13.2f  %13.2f  %13.5f  %13.5f", ++number, m.dSpacing * u,
                                    m.dLength * in, m.dRawOhms, m.dRawRho));
    } else if (soil.iSoilDataCode == 4) {
        lines = {"Schlumberger-Palmer Data - " + soil.sSoilCaseNames,
                 "                                                          Apparent",
                 "Sample  Current Probe  Voltage Probe     Resistance    Resistivity",
                 feet ? "Number   Spacing (ft)   Spacing (ft)         (Ohms)     Ohm-Meters"
                      : "Number    Spacing (m)    Spacing (m)         (Ohms)     Ohm-Meters",
                 rule4};
        int number = 0;
        for (const CSoilMeasurement& m : soil.vSoilMeas)
            lines.push_back(CFormat("%6d  %13.2f  %13.2f  %13.5f  %13.5f", ++number, m.dCurrentSpacing * u,
                                    m.dSpacing * u, m.dRawOhms, m.dRawRho));
    } else if (soil.iSoilDataCode == 2) {
        // One column fewer than the other two tables, since a rod measurement has its length but
        // no second distance; the rule below is shorter to match.
        lines = {"Driven Rod Data - " + soil.sSoilCaseNames,
                 "           Rod Length                      Apparent",
                 "Sample     in Contact     Resistance    Resistivity",
                 feet ? "Number  with Soil(ft)         (Ohms)     Ohm-Meters"
                      : "Number  with Soil (m)         (Ohms)     Ohm-Meters",
                 "------  -------------  -------------  -------------"};
        int number = 0;
        for (const CSoilMeasurement& m : soil.vSoilMeas)
            lines.push_back(
                CFormat("%6d  %13.2f  %13.5f  %13.5f", ++number, m.dLength * u, m.dRawOhms, m.dRawRho));
    }
    // Empty for a data code that none of the branches handles; OnPrint then prints nothing.
    return lines;
}

void CSoil::ShowWennerForm() {
    // Returns after the form has been closed; a run started from it may still be going on.
    ShowMethodForm(*this, FormOf(Method::Wenner));
}

void CSoil::ShowSchlumbergerForm() {
    ShowMethodForm(*this, FormOf(Method::Schlumberger));
}

void CSoil::ShowDrivenRodForm() {
    ShowMethodForm(*this, FormOf(Method::DrivenRod));
}

void CSoil::ReadWennerForm(CxDialog& form) {
    // The method is found from the soil's form pointer, not from the name of this function, so
    // pWennerForm and its two counterparts must still hold their form when these readers are
    // called.
    ReadMethodForm(*this, form);
}

void CSoil::ReadSchlumbergerForm(CxDialog& form) {
    ReadMethodForm(*this, form);
}

void CSoil::ReadDrivenRodForm(CxDialog& form) {
    ReadMethodForm(*this, form);
}

void CSoil::RefreshMethodForm(CxDialog& form) {
    // Replaces the table's content with the soil's list and renews the stored cell values; text
    // typed in but not yet read back is lost.
    FillTable(*this, form);
    RedrawMethodPlot(*this, form);
}
