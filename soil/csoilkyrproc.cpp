// The processing form of the instrument's soil measurements: the measurement table with its
// exclusions, the settings of a run, the run itself watched by a 100 ms timer, and the plots of
// the measurements, the fitted model and the objective around the fitted state.
//
// Threads: the form runs on the user-interface thread while the fit runs on the soil object's
// worker. The form learns of the worker's progress only through the soil status hand-over and the
// busy flag; it changes no measurement and draws no model value while the worker runs, and redraws
// the plot once the timer sees the run ended.

#include <algorithm>
#include <array>
#include <cmath>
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
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/typednumber.h"
#include "soil/csoil.h"
#include "soil/soilformitems.h"
#include "soil/soilstatustext.h"

namespace {

using common::CFormat;
using soilforms::CurveData;
using soilforms::SetText;

constexpr const char* kFormFile = "SOIL_KYR_PROC.DFE";

// Items by position.
constexpr int kStatusText = 3;
constexpr int kProbeDiameterText = 4;
constexpr int kObjectiveText = 5;
constexpr int kSelectedProbeText = 6;
// Five texts in a row from here: three resistivities, then two thicknesses. ResultTexts relies on
// that order.
constexpr int kFirstResultText = 7;
constexpr int kFrequencyEdit = 0;
constexpr int kExcludeButton = 0;
constexpr int kProcessButton = 1;
constexpr int kReportButton = 2;
constexpr int kFinishButton = 3;
constexpr int kExportGsimButton = 4;
constexpr int kExportSchlumbergerButton = 5;
constexpr int kIncludeAllButton = 6;
constexpr int kStopButton = 7;
constexpr int kAlgorithmButton = 8;
constexpr int kLeadCorrectionButton = 9;
// The place in this list plus 2 is the number of layers, so button 10 means two layers and button
// 11 three.
constexpr std::array<int, 3> kLayerRadios = {10, 11, -1};
constexpr std::array<int, 5> kPlotModeRadios = {12, 13, 14, 15, -1};
constexpr int kLogAbscissaButton = 16;
// Groups 1 to 6 belong to the probes and are switched by ShowSelectedProbe, so the export groups
// start at 7.
constexpr int kGsimGroup = 7;
constexpr int kSchlumbergerGroup = 8;

CSoil& Owner(void* owner) {
    return *static_cast<CSoil*>(owner);
}

bool Busy(const CSoil& soil) {
    return soil.iSoilBusy.load() != 0;
}

// Takes the smaller of the stored count and the vector's size, so a loop up to it stays inside
// vSoilMeas even when the two disagree.
int MeasurementCount(const CSoil& soil) {
    return std::min(soil.nSoilMeas, static_cast<int>(soil.vSoilMeas.size()));
}

// Gives -1 when the form has no table. Callers treat any negative row as no selection.
int SelectedTableRow(const CxDialog& form) {
    const CxPinax* table = form.Table(0);
    return table != nullptr ? table->GetSelection() : -1;
}

// Plot modes 0 and 1: the measurements and, once a run has been made, the corrected values and the
// model; excluded measurements are flagged and the selected one highlighted.
void DrawMeasurementPlot(CSoil& soil, CxPlot& plot, int mode) {
    const double u = soilforms::LengthUnitFactor();
    const bool feet = g_EnglishUnits != 0;
    const int n = MeasurementCount(soil);
    // The option is 0 or 1 from the logarithmic check, which gives scale type 1 or 2.
    plot.m_xScaleType = soil.iFormOption + 1;
    plot.m_xSegments = 4;
    CurveData measured{mode == 0 ? "Raw Measurement" : "Measurement", {}, {}, {}, 1, soil.iSelectedRow};
    CurveData corrected{"Corrected Measurement", {}, {}, {}, 3, -1};
    CurveData model{"Model", {}, {}, {}, 0, -1};
    for (int i = 0; i < n; ++i) {
        const CSoilMeasurement& m = soil.vSoilMeas[static_cast<std::size_t>(i)];
        const double x = (mode == 0 ? m.GSIM_EquivalentSpacing() : m.GSIM_EquivalentDepth()) * u;
        measured.x.push_back(x);
        measured.y.push_back(mode == 0 ? m.dRawOhms : m.dRawRho);
        // An excluded measurement stays in the curve with flag 2, so point i is still table row i
        // and the highlighted row stays right.
        measured.flags.push_back(m.iExcluded != 0 ? 2 : 0);
        corrected.x.push_back(x);
        corrected.y.push_back(m.dSoilMeasOhms);
        model.x.push_back(x);
        // In mode 1 the model's resistance is turned into an apparent resistivity by the
        // measurement's geometric factor: 5 ohms with a factor of 20 m gives 100 ohm-meters.
        model.y.push_back(mode == 0 ? m.dBestModelOhms : m.GSIM_GeometricFactor() * m.dBestModelOhms);
    }
    // Measurements come in table order, which need not follow the abscissa, so the model's pairs
    // are sorted to run from left to right. The measured curve must stay unsorted, because its
    // flags and highlighted point go by row.
    SortDoublePairs(model.x.data(), model.y.data(), static_cast<int>(model.x.size()));
    std::vector<CurveData> curves{measured};
    if (mode == 0) {
        plot.m_xTitle =
            feet ? "Equivalent Separation Distance (feet)" : "Equivalent Separation Distance (meters)";
        plot.m_y1Title = "Resistance (Ohms)";
        plot.m_y1ScaleType = 2;
        if (soil.iInterpretationState != 0)
            curves = {measured, corrected, model};
    } else {
        plot.m_xTitle = feet ? "Equivalent Depth (feet)" : "Equivalent Depth (meters)";
        plot.m_y1Title = soil.iSchlumbergerCorrectedPlot != 0 ? "Corrected App. Resistivity (Ohm-meters)"
                                                              : "Apparent Resistivity (Ohm-meters)";
        plot.m_y1ScaleType = 1;
        plot.m_ySegments = 4;
        if (soil.iInterpretationState != 0)
            curves = {measured, model};
    }
    soilforms::SetCurves(plot, curves);
}

// Fills the texts for two or three layers and blanks them for any other count. Two layers use
// texts 0, 1 and 3 and leave 2 and 4 empty, since the bottom layer has no thickness to show.
// Thicknesses are converted to feet: 3 m appears as 9.84.
void ResultTexts(CSoil& soil, CxDialog& form) {
    const std::size_t layers = soil.vSoilLayers.size();
    std::string texts[5];
    if (layers == 2 || layers == 3) {
        for (std::size_t i = 0; i < layers; ++i)
            texts[i] = CFormat("%.2f", soil.vSoilLayers[i].dResistivity);
        for (std::size_t i = 0; i + 1 < layers; ++i)
            texts[3 + i] = CFormat("%.2f", soil.vSoilLayers[i].dThickness * kFeetPerMetre);
    }
    for (int k = 0; k < 5; ++k)
        SetText(form, kFirstResultText + k, texts[k]);
    SetText(form, kObjectiveText, layers == 2 || layers == 3 ? CFormat("%.6f", soil.dSoilObjective) : "");
}

// SetClick turns off the repaint after a click for these buttons, so all four are redrawn here to
// show both the newly set and the released one.
void SetPlotModeRadio(CxDialog& form, int mode) {
    form.SetRadioSelection(kPlotModeRadios, mode);
    for (int b : {12, 13, 14, 15})
        if (CxButton* button = form.Button(b))
            button->Redraw(true);
}

// The lead correction and the analysis frequency: taken at once unless a run is busy, when they
// wait for the next process, the next change after the run or the closing of the form.
void OnSettingsChange(CxDialog* form, void* owner) {
    CSoil& soil = Owner(owner);
    if (Busy(soil))
        return;
    soil.ReadKyrProcForm(*form);
    // The form has to be read first, because the dependent values are worked out from the settings
    // it stores. The table is filled last to show the result.
    soil.ProcessDependentData();
    soil.FillKyrMeasurementTable(*form);
}

void OnProcess(CxDialog* form, void* owner) {
    CSoil& soil = Owner(owner);
    if (Busy(soil)) {
        KyrMessageBox(soilforms::kBusyMessage);
        return;
    }
    soil.ReadKyrProcForm(*form);
    // Modes 2 and 3 draw scans around a fitted state, which a new run is about to replace, so the
    // form falls back to the measurement plot before the run starts.
    if (soil.iFormPlotMode > 1) {
        soil.iFormPlotMode = 1;
        SetPlotModeRadio(*form, 1);
    }
    // A run quicker than the timer's period is still drawn when it ends.
    if (soil.RunInterpretation() != 0)
        soil.iKyrFormSawBusy = 1;
}

void OnPlotModeChange(CxDialog* form, void* owner) {
    CSoil& soil = Owner(owner);
    const int mode = form->GetRadioSelection(kPlotModeRadios);
    // Modes 0 and 1 are accepted at any time. The scans need a run that has ended with state 2,
    // and the busy test comes first so that the state is not read while the worker may be changing
    // it.
    if (mode < 2 || (!Busy(soil) && soil.iInterpretationState == 2)) {
        soil.iFormPlotMode = std::max(0, mode);
        soil.RefreshKyrPlot(*form);
        return;
    }
    SetPlotModeRadio(*form, 1);
    KyrMessageBox(soilforms::kPlotNotReady);
}

void OnAbscissaChange(CxDialog* form, void* owner) {
    CSoil& soil = Owner(owner);
    soil.iFormOption = soilforms::GetCheck(*form, kLogAbscissaButton);
    // Modes 2 and 3 are not redrawn here. During a run the refresh does nothing, and the new scale
    // appears with the timer's redraw at the end.
    if (soil.iFormPlotMode < 2)
        soil.RefreshKyrPlot(*form);
}

void OnAlgorithmControls(CxDialog* form, void* owner) {
    CSoil& soil = Owner(owner);
    soil.ShowAlgControlKyrForm();
    // The export groups and the table's columns both depend on iSoilDataCode, so both are brought
    // up to date after the controls form returns.
    soil.ShowDataCodeGroups(*form);
    soil.FillKyrMeasurementTable(*form);
}

void SetClick(CxDialog& form, int position, FormCallback callback) {
    if (CxButton* button = form.Button(position)) {
        button->m_onClick = std::move(callback);
        // Only the items a callback repaints change.
        button->m_redrawAfterClick = 0;
    }
}

}  // namespace

// Fills the form, connects its callbacks and then runs it modally. The unique_ptr owns the form
// until this method returns, which is why its settings can still be read after DoModal.
void CSoil::ShowKyrProcForm() {
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kFormFile, this);
    if (!form)
        return;
    // If the form opens during a run, this makes the timer redraw the table and plot when that run
    // ends.
    iKyrFormSawBusy = Busy(*this) ? 1 : 0;
    form->m_timerInterval = 100;
    form->m_onTimer = [](CxDialog* f, void* owner) { Owner(owner).OnKyrProcTimer(*f); };

    soilforms::SetCheck(*form, kLeadCorrectionButton, iInducedVoltageCorrection);
    SetClick(*form, kLeadCorrectionButton, OnSettingsChange);
    if (CxEditBox* edit = form->EditBox(kFrequencyEdit))
        edit->m_onChange = OnSettingsChange;
    soilforms::SetCheck(*form, kLogAbscissaButton, iFormOption);
    SetClick(*form, kLogAbscissaButton, OnAbscissaChange);
    SetClick(*form, kExcludeButton, [](CxDialog* f, void* o) { Owner(o).ToggleKyrExclusion(*f); });
    SetClick(*form, kProcessButton, OnProcess);
    SetClick(*form, kReportButton, [](CxDialog*, void* o) { Owner(o).ShowSoilReport(); });
    SetClick(*form, kFinishButton, [](CxDialog*, void* o) { Owner(o).iSoilFinish = 1; });
    SetClick(*form, kExportGsimButton, [](CxDialog*, void* o) { Owner(o).ExportInstrumentSrd(1); });
    SetClick(*form, kExportSchlumbergerButton, [](CxDialog*, void* o) { Owner(o).ExportInstrumentSrd(2); });
    SetClick(*form, kIncludeAllButton, [](CxDialog* f, void* o) { Owner(o).IncludeAllKyrMeasurements(*f); });
    // Only raises a flag and returns at once; the form learns of the end of the run through the
    // timer.
    SetClick(*form, kStopButton, [](CxDialog*, void* o) { Owner(o).iSoilStop = 1; });
    SetClick(*form, kAlgorithmButton, OnAlgorithmControls);

    soilforms::SetEdit(*form, kFrequencyEdit, CFormat("%.2f", dAnalysisFrequency));
    form->ExpectNumber(kFrequencyEdit, "Frequency", forms::Above(0));
    SetText(*form, 0, sSoilCaseNames);
    SetText(*form, 1, sSoilSite);
    SetText(*form, 2, sSoilDate);
    SetText(*form, kProbeDiameterText, CFormat("%.3f\"", dProbeDiameter * kInchesPerMetre));

    form->SetRadioSelection(kPlotModeRadios, iFormPlotMode);
    for (int b : {12, 13, 14, 15})
        SetClick(*form, b, OnPlotModeChange);
    // The reverse of ReadKyrProcForm: two layers select place 0 and three select place 1.
    form->SetRadioSelection(kLayerRadios, nSoilLayers - 2);

    FillKyrMeasurementTable(*form);
    if (CxPinax* table = form->Table(0)) {
        table->m_onSelect = [](CxDialog* f, void* o) {
            CSoil& soil = Owner(o);
            soil.iSelectedRow = SelectedTableRow(*f);
            soil.ShowSelectedProbe(*f);
        };
        table->m_onDoubleClick = [](CxDialog* f, void* o, int, int) { Owner(o).ToggleKyrExclusion(*f); };
    }
    iSelectedRow = SelectedTableRow(*form);
    ShowSelectedProbe(*form);
    ShowDataCodeGroups(*form);
    RefreshKyrPlot(*form);
    form->DoModal();
    // A run that still goes on keeps its measurements; the settings wait for the next process.
    if (!Busy(*this))
        ReadKyrProcForm(*form);
}

// Code 5 has three length columns and the other codes two, each followed by the same three values,
// so the table has 6 or 5 columns. Headings, lengths and column count all hang on the same flag
// and must change together.
void CSoil::FillKyrMeasurementTable(CxDialog& form) {
    CxPinax* table = form.Table(0);
    if (table == nullptr)
        return;
    const bool gsim = iSoilDataCode == 5;
    const int n = MeasurementCount(*this);
    const int columns = gsim ? 6 : 5;
    table->SetSize(n, columns);
    const std::vector<std::string> heads =
        gsim ? std::vector<std::string>{"a (feet)",   "b (feet)",    "c (feet)",
                                        "Resistance", "R-Corrected", "Resistivity"}
             : std::vector<std::string>{"a (feet)", "b (feet)", "Resistance", "R-Corrected", "Resistivity"};
    for (int c = 0; c < columns; ++c)
        table->m_columnHeads[static_cast<std::size_t>(c)] = heads[static_cast<std::size_t>(c)];
    for (int i = 0; i < n; ++i) {
        const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
        table->m_rowHeads[static_cast<std::size_t>(i)] = CFormat("%d", i + 1);
        std::vector<double> lengths = gsim ? std::vector<double>{m.dC1V1, m.dC2V1, m.dSpacing}
                                           : std::vector<double>{m.dCurrentSpacing, m.dSpacing};
        // One running column index serves both loops, so the values start right after the lengths
        // whether there are two or three of them.
        int c = 0;
        for (double length : lengths)
            table->SetCell(i, c++, FormatNumberFixed(length * kFeetPerMetre));
        // An excluded row keeps its lengths and shows dashes for its values, so it can still be
        // recognised and included again.
        for (double value : {m.dRawOhms, m.dSoilMeasOhms, m.dRawRho})
            table->SetCell(i, c++, m.iExcluded != 0 ? "-" : FormatNumberFixed(value));
    }
    table->Redraw(true);
}

void CSoil::ReadKyrProcForm(CxDialog& form) {
    const int correction = soilforms::GetCheck(form, kLeadCorrectionButton);
    const double frequency = soilforms::EditNumber(form, kFrequencyEdit, dAnalysisFrequency);
    const int layers = std::max(0, form.GetRadioSelection(kLayerRadios)) + 2;
    // The form closes after every playback: only settings the user changed make the case modified.
    const bool changed =
        correction != iInducedVoltageCorrection || frequency != dAnalysisFrequency || layers != nSoilLayers;
    // Assigned only after the comparison above, which needs the old values to tell whether the
    // user changed something.
    iInducedVoltageCorrection = correction;
    dAnalysisFrequency = frequency;
    nSoilLayers = layers;
    StoreSoilMeasurements(changed);
}

// Hides all probe groups, then shows the one of the selected measurement. A probe number outside 1
// to 6 shows none. All six are redrawn afterwards, because the group just hidden has to be
// repainted as well.
void CSoil::ShowSelectedProbe(CxDialog& form) {
    for (int g = 1; g <= 6; ++g)
        form.ShowGroup(g, 0);
    if (iSelectedRow >= 0 && iSelectedRow < MeasurementCount(*this)) {
        const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(iSelectedRow)];
        const int k = m.iProbeNumber;
        if (k >= 1 && k <= 6) {
            form.ShowGroup(k, 1);
            // The distance comes from the probe's two coordinates in metres: 3 m and 4 m give 5 m,
            // shown as 16.4 feet.
            SetText(form, kSelectedProbeText,
                    CFormat("Probe %s, %.1f feet from Ref", SoilProbeName(k),
                            std::sqrt(m.dPx * m.dPx + m.dPy * m.dPy) * kFeetPerMetre));
        }
    }
    for (int g = 1; g <= 6; ++g)
        form.RedrawGroup(g);
    // The plot is refreshed because it highlights the selected row. A row beyond the table's end
    // clears the table's selection instead.
    if (iSelectedRow >= 0) {
        RefreshKyrPlot(form);
        if (CxPinax* table = form.Table(0)) {
            table->SelectRow(iSelectedRow < table->m_rows ? iSelectedRow : -1);
            table->Redraw(true);
        }
    }
}

// Selects a row from code instead of a click on the table. A row out of range is ignored and the
// old selection stays.
void CSoil::SelectKyrRow(CxDialog& form, int row) {
    if (row >= 0 && row < nSoilMeas) {
        iSelectedRow = row;
        ShowSelectedProbe(form);
    }
}

// Code 4 shows the Schlumberger export, code 5 the GSIM export, and any other code hides both.
void CSoil::ShowDataCodeGroups(CxDialog& form) {
    if (iSoilDataCode == 4) {
        form.ShowGroup(kGsimGroup, 0);
        form.ShowGroup(kSchlumbergerGroup, 1);
        form.RedrawGroup(kSchlumbergerGroup);
    } else if (iSoilDataCode == 5) {
        form.ShowGroup(kGsimGroup, 1);
        form.ShowGroup(kSchlumbergerGroup, 0);
        form.RedrawGroup(kGsimGroup);
    } else {
        form.ShowGroup(kGsimGroup, 0);
        form.ShowGroup(kSchlumbergerGroup, 0);
    }
}

void CSoil::RefreshKyrPlot(CxDialog& form) {
    // The worker owns the model values, the state and the layers while it runs.
    if (Busy(*this))
        return;
    CxPlot* plot = form.Plot(0);
    if (plot == nullptr)
        return;
    const int mode = iFormPlotMode;
    if (mode == 0 || mode == 1) {
        DrawMeasurementPlot(*this, *plot, mode);
    } else if ((mode == 2 || mode == 3) && iInterpretationState == 2) {
        // The scans reach a tenth of the largest component either way.
        double largest = 0.0;
        // The state vector holds one component per layer first and the rest behind them. With
        // three layers and five components, mode 2 looks at 0 to 2 and mode 3 at 3 and 4. A
        // largest component of 200 gives scans of 20 either way.
        for (int k = mode == 2 ? 0 : nSoilLayers; k < (mode == 2 ? nSoilLayers : nSoilState); ++k)
            largest = std::max(largest, dSoilState[k]);
        if (!soilforms::DrawObjectiveScans(*this, *plot, mode, 0.1 * largest))
            return;
    }
    ResultTexts(*this, form);
}

// Serves both the exclude button and a double click on the table. The flag is flipped without a
// new fit, so the model drawn is still that of the last run.
void CSoil::ToggleKyrExclusion(CxDialog& form) {
    const int r = SelectedTableRow(form);
    if (r < 0 || r >= MeasurementCount(*this))
        return;
    if (Busy(*this)) {
        KyrMessageBox(soilforms::kBusyMessage);
        return;
    }
    int& excluded = vSoilMeas[static_cast<std::size_t>(r)].iExcluded;
    excluded = excluded != 0 ? 0 : 1;
    FillKyrMeasurementTable(form);
    RefreshKyrPlot(form);
}

void CSoil::IncludeAllKyrMeasurements(CxDialog& form) {
    if (Busy(*this)) {
        KyrMessageBox(soilforms::kBusyMessage);
        return;
    }
    // Goes through the whole vector, not just the rows counted by MeasurementCount.
    for (CSoilMeasurement& m : vSoilMeas)
        m.iExcluded = 0;
    FillKyrMeasurementTable(form);
    RefreshKyrPlot(form);
}

// Called every 100 ms while the form is open. It keeps the scan buttons and the status text
// current and, on the first tick after a run, draws the results once.
void CSoil::OnKyrProcTimer(CxDialog& form) {
    // Read once, so the whole tick works with one answer. A run that ends in the middle of a tick
    // is picked up by the next one.
    const bool busy = Busy(*this);
    for (int b : {14, 15})
        if (CxButton* button = form.Button(b)) {
            const int enabled = busy ? 0 : 1;
            // Buttons 14 and 15 are the two scan modes. They are touched only when their state
            // really changes, otherwise they would be repainted ten times a second.
            if (button->m_enabled != enabled) {
                form.EnableButtons({b, -1}, enabled);
                button->Redraw(true);
            }
        }
    // The status is taken before the busy test, so the last text of a run is still shown after the
    // worker has stopped.
    std::string status;
    if (TakeSoilStatusText(status))
        SetText(form, kStatusText, status);
    if (busy) {
        iKyrFormSawBusy = 1;
        return;
    }
    if (iKyrFormSawBusy != 0 || iModelComputed != 0) {
        // The run has ended: its results may be drawn now.
        iKyrFormSawBusy = 0;
        // Both flags are cleared before the redraw, so later idle ticks leave the table and plot
        // alone until another run sets one of them.
        iModelComputed = 0;
        FillKyrMeasurementTable(form);
        RefreshKyrPlot(form);
    }
}
