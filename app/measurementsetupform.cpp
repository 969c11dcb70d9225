#include "app/measurementsetupform.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "app/developmentoptions.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/programname.h"
#include "common/wholenumbers.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/typednumber.h"
#include "ground/m139data.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"

namespace {

constexpr std::initializer_list<int> kManualGainButtons = {1, 2};
constexpr std::initializer_list<int> kSampleButtons = {3, 4, 5, 6};
constexpr std::initializer_list<int> kCalibrationButtons = {7, 8};
constexpr std::initializer_list<int> kBandwidthButtons = {9, 10, 11, 12};
constexpr std::initializer_list<int> kSourceButtons = {13, 14, 15};
constexpr std::initializer_list<int> kFunctionButtons = {18, 19};
constexpr std::initializer_list<int> kCtGainButtons = {20, 21, 22, 23};
constexpr std::initializer_list<int> kBadDataButtons = {34, 35};
constexpr std::initializer_list<int> kReductionButtons = {36, 37, 38, 39};
constexpr int kVoltageProbeChecks[6] = {25, 26, 27, 29, 30, 31};
constexpr int kFunctionGroup = 2;
constexpr int kProbeCalGroup = 3;
constexpr int kManualGainGroup = 4;

void SetEdit(CxDialog& form, int position, const std::string& text) {
    if (CxEditBox* edit = form.EditBox(position))
        edit->SetText(text);
}

std::string EditText(CxDialog& form, int position) {
    CxEditBox* edit = form.EditBox(position);
    return edit != nullptr ? edit->GetText() : std::string();
}

double EditNumber(CxDialog& form, int position) {
    return forms::EditNumber(form, position);
}

int EditInt(CxDialog& form, int position) {
    return common::TruncatedWholeNumber(forms::EditNumber(form, position));
}

/// The number fields of the form, by edit box position, as their labels name them.
void ExpectSetupNumbers(CxDialog& form) {
    static constexpr struct {
        int position;
        const char* label;
    } kFields[] = {{1, "Calibration iterations"},
                   {2, "Measurement iterations"},
                   {3, "Voltage gain"},
                   {4, "Current gain"},
                   {5, "Third gain"},
                   {6, "Current sense resistance"},
                   {7, "Attenuator factor 1"},
                   {8, "Attenuator factor 2"},
                   {9, "Input resistance"},
                   {10, "Coherence threshold"},
                   {11, "Harmonic bandwidth"},
                   {12, "Base frequency"}};
    for (const auto& field : kFields)
        form.ExpectNumber(field.position, field.label);
}

void SetCheck(CxDialog& form, int position, int value) {
    if (CxButton* button = form.Button(position))
        button->SetCheck(value != 0 ? 1 : 0);
}

int Check(CxDialog& form, int position) {
    CxButton* button = form.Button(position);
    return button != nullptr && button->GetCheck() != 0 ? 1 : 0;
}

/// The stored value of a radio group: its position plus the offset; a group left without a
/// selection (its value matched no button) stores the value's default.
void StoreRadio(CxDialog& form, std::initializer_list<int> buttons, int offset, int& value,
                int defaultValue) {
    const int selected = form.GetRadioSelection(buttons);
    value = selected >= 0 ? selected + offset : defaultValue;
}

}  // namespace

MeasurementSetupForm::MeasurementSetupForm(KyrDaq& daq_) : daq(&daq_) {}

void MeasurementSetupForm::ShowManualGain(CxDialog& form) {
    form.ShowGroup(kManualGainGroup, form.GetRadioSelection(kManualGainButtons) > 0 ? 1 : 0);
    form.RedrawGroup(kManualGainGroup);
}

bool MeasurementSetupForm::Run() {
    KyrDaq& k = *daq;
    CxDialog form;
    form.m_formFilePath = common::FindFactoryFile("MEASUREMENT_SETUP.DFE")
                              .value_or(GetFactoryDataDir() + "MEASUREMENT_SETUP.DFE");
    form.m_programName = GetProgramName();
    form.m_owner = this;
    if (!form.LoadForm())
        return false;

    const int function = iKyrFunction;
    AnalysisFileValues analysis;
    SoilFileValues soil;
    DaqSoilLink* soilLink = k.pAnal != nullptr ? k.pAnal->Soil() : nullptr;
    if (k.pAnal != nullptr)
        analysis = k.pAnal->FileValues();
    if (soilLink != nullptr)
        soil = soilLink->FileValues();
    MultilayerSoilControls* soilControls = k.pM139Data != nullptr ? &k.pM139Data->GetSoilControls() : nullptr;

    if (CxTextBox* text = form.TextBox(0))
        text->m_text = k.CaseNameText();
    if (CxTextBox* text = form.TextBox(1))
        text->m_text = function >= 0 && function < g_FunctionCount ? g_FunctionNames[function] : "";
    if (CxTextBox* text = form.TextBox(2))
        text->m_text = FormatTimeText(k.DATE, "%A, %B %d, %Y at %H:%M:%S");

    SetEdit(form, 0, k.TITLE);
    SetEdit(form, 1, common::CFormat("%d", k.NITER_CAL));
    SetEdit(form, 2, common::CFormat("%d", k.NITER_MEAS));
    for (int i = 0; i < 3; ++i)
        SetEdit(form, 3 + i, common::CFormat("%d", k.MANUAL_GAIN[1 + i]));
    SetEdit(form, 6, common::CFormat("%.5f", k.CUR_SENSE_RESISTANCE));
    SetEdit(form, 7, common::CFormat("%.5f", k.dProbeAttenuation[0]));
    SetEdit(form, 8, common::CFormat("%.5f", k.dProbeAttenuation[1]));
    SetEdit(form, 9, common::CFormat("%.2f", k.V_INPUT_RESISTANCE / 1000.0));
    SetEdit(form, 10, common::CFormat("%.5f", k.COHERENCE_THRESHOLD));
    SetEdit(form, 11, common::CFormat("%.5f", k.HARMONIC_BANDWIDTH));
    SetEdit(form, 12, common::CFormat("%.2f", analysis.baseFrequency));

    form.SetRadioSelection(kManualGainButtons, k.MANUAL_GAIN[0]);
    form.SetRadioSelection(kSampleButtons, k.NSAM_POWER_OF_2 - 9);
    form.SetRadioSelection(kCalibrationButtons, k.CALIBR_TYPE - 1);
    form.SetRadioSelection(kBandwidthButtons, k.NOISE_BW_CODE - 1);
    form.SetRadioSelection(kSourceButtons, k.SOURCE_V_LEVEL + 1);
    form.SetRadioSelection(kCtGainButtons, k.EXTERNAL_CT_GAIN_CODE);
    form.SetRadioSelection(kBadDataButtons, k.BAD_DATA_CRIT);
    form.SetRadioSelection(kReductionButtons, k.REDUCTION_METHOD);

    SetCheck(form, 0, k.DO_PROBE_CAL);
    SetCheck(form, 16, k.VOLTAGE_PROBE_ATTENUATORS);
    SetCheck(form, 17, k.XFER_USING_CT);
    SetCheck(form, 24, soil.remInduction);
    for (int i = 0; i < 6; ++i)
        SetCheck(form, kVoltageProbeChecks[i], k.PROBE_USED_FLAG[i]);
    const bool hasCt = k.iCtChannel >= 0 && k.iCtChannel < static_cast<int>(k.PROBE_USED_FLAG.size());
    SetCheck(form, 28, hasCt ? k.PROBE_USED_FLAG[k.iCtChannel] : 0);
    SetCheck(form, 41, k.DIF_VPROBE_MODE);

    form.ShowGroup(kFunctionGroup, 0);
    form.ShowGroup(kProbeCalGroup, 0);
    form.ShowGroup(kManualGainGroup, 0);
    if (function == 1) {
        form.ShowGroup(kFunctionGroup, 1);
        if (CxButton* b = form.Button(18))
            b->m_caption = "2-Layer Soil Model";
        if (CxButton* b = form.Button(19))
            b->m_caption = "3-Layer Soil Model";
        form.SetRadioSelection(kFunctionButtons,
                               soilControls != nullptr ? soilControls->nInterpretationLayers - 2 : 0);
    } else if (function == 6) {
        form.ShowGroup(kFunctionGroup, 1);
        if (CxButton* b = form.Button(18))
            b->m_caption = "Measure System Impedance";
        if (CxButton* b = form.Button(19))
            b->m_caption = "Specify System Impedance";
        form.SetRadioSelection(kFunctionButtons, k.XFER_VOLTAGE_MODE);
    } else if (function == 7) {
        form.ShowGroup(kProbeCalGroup, 1);
        SetCheck(form, 0, 1);
    }
    if (function == 9) {
        if (CxButton* b = form.Button(24))
            b->m_visible = 0;
    }
    form.SetButtonCallbacks(kManualGainButtons, [](CxDialog* dialog, void*) { ShowManualGain(*dialog); });
    ShowManualGain(form);
    if (CxButton* b = form.Button(33)) {
        b->m_onClick = [this](CxDialog*, void*) {
            if (g_DevelopmentOptionsCommand)
                g_DevelopmentOptionsCommand(*daq);
            else
                KyrMessageBox("This Command is for Development Use Only.");
        };
    }
    if (CxButton* b = form.Button(40)) {
        b->m_onClick = [&k](CxDialog* dialog, void*) {
            SetEdit(*dialog, 7, common::CFormat("%.5f", k.dProbeAttenuation[2]));
            SetEdit(*dialog, 8, common::CFormat("%.5f", k.dProbeAttenuation[3]));
            if (CxEditBox* e = dialog->EditBox(7))
                e->Redraw(true);
            if (CxEditBox* e = dialog->EditBox(8))
                e->Redraw(true);
        };
    }

    ExpectSetupNumbers(form);
    if (form.DoModal() != 1)
        return false;

    k.TITLE = EditText(form, 0);
    k.NITER_CAL = std::clamp(EditInt(form, 1), 0, 20);
    k.NITER_MEAS = std::clamp(EditInt(form, 2), 1, 50);
    for (int i = 0; i < 3; ++i)
        k.MANUAL_GAIN[1 + i] = EditInt(form, 3 + i);
    k.CUR_SENSE_RESISTANCE = EditNumber(form, 6);
    k.dProbeAttenuation[0] = EditNumber(form, 7);
    k.dProbeAttenuation[1] = EditNumber(form, 8);
    k.V_INPUT_RESISTANCE = EditNumber(form, 9) * 1000.0;
    k.COHERENCE_THRESHOLD = EditNumber(form, 10);
    k.HARMONIC_BANDWIDTH = EditNumber(form, 11);
    if (k.pAnal != nullptr) {
        // The analysis sets its angular frequencies with the base frequency.
        analysis.baseFrequency = EditNumber(form, 12);
        k.pAnal->SetFileValues(analysis);
    }

    const CaseSetup defaults;
    StoreRadio(form, kManualGainButtons, 0, k.MANUAL_GAIN[0], defaults.MANUAL_GAIN[0]);
    StoreRadio(form, kSampleButtons, 9, k.NSAM_POWER_OF_2, defaults.NSAM_POWER_OF_2);
    StoreRadio(form, kCalibrationButtons, 1, k.CALIBR_TYPE, defaults.CALIBR_TYPE);
    StoreRadio(form, kBandwidthButtons, 1, k.NOISE_BW_CODE, defaults.NOISE_BW_CODE);
    StoreRadio(form, kSourceButtons, -1, k.SOURCE_V_LEVEL, defaults.SOURCE_V_LEVEL);
    StoreRadio(form, kCtGainButtons, 0, k.EXTERNAL_CT_GAIN_CODE, defaults.EXTERNAL_CT_GAIN_CODE);
    StoreRadio(form, kBadDataButtons, 0, k.BAD_DATA_CRIT, defaults.BAD_DATA_CRIT);
    StoreRadio(form, kReductionButtons, 0, k.REDUCTION_METHOD, defaults.REDUCTION_METHOD);
    if (function == 1 && soilControls != nullptr)
        StoreRadio(form, kFunctionButtons, 2, soilControls->nInterpretationLayers,
                   MultilayerSoilControls{}.nInterpretationLayers);
    if (function == 6)
        StoreRadio(form, kFunctionButtons, 0, k.XFER_VOLTAGE_MODE, defaults.XFER_VOLTAGE_MODE);

    if (function == 7)
        k.DO_PROBE_CAL = Check(form, 0);
    k.VOLTAGE_PROBE_ATTENUATORS = Check(form, 16);
    k.XFER_USING_CT = Check(form, 17);
    if (soilLink != nullptr) {
        soil.remInduction = Check(form, 24);
        soilLink->SetFileValues(soil);
    }
    for (int i = 0; i < 6; ++i)
        k.PROBE_USED_FLAG[i] = Check(form, kVoltageProbeChecks[i]);
    if (hasCt)
        k.PROBE_USED_FLAG[k.iCtChannel] = Check(form, 28);
    k.DIF_VPROBE_MODE = Check(form, 41);
    return true;
}
