/*
 * Runs a step-by-step calibration procedure from a modal form. Continue starts the stage held in
 * iStage on a worker. The stage reports back through SetCurrentStep, MarkStep and StageCompleted,
 * and the last of these sets the stage for the next Continue. Form changes go through OnForm,
 * SetItemText or SetInstructions. Step names, stage count and stage bodies are virtual, so a
 * derived model reuses this flow with its own list.
 */
#include "instrument/calibration/ctestcal_3001.h"
#include "instrument/casestate.h"

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"
#include "instrument/calibration/textviewhook.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkhooks.h"
#include "instrument/unitcommand.h"
#include "platform/api/geometrytypes.h"
#include "platform/api/services.h"

namespace {

// Step colours: grey is not yet run, white is running, black passed and red failed.
constexpr platform::Color kGrey = platform::Rgb(128, 128, 128);
constexpr platform::Color kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Color kBlack = platform::Rgb(0, 0, 0);
constexpr platform::Color kRed = platform::Rgb(255, 0, 0);

/// The form's owner is the window's CalibrationWindow part.
CTestCal_3001& Owner(void* owner) {
    // The void pointer must be cast back to the exact type it was made from. Only then can the
    // cast down to the window adjust the address correctly.
    return static_cast<CTestCal_3001&>(*static_cast<CalibrationWindow*>(owner));
}

}  // namespace

CTestCal_3001::~CTestCal_3001() {
    // The join must come before the host pointer is cleared, because a running stage may still
    // report through it.
    JoinWorker();  // the worker runs this window's stages
    pCalDaq->pTestKitHost = nullptr;
}

const char* CTestCal_3001::FormFile() const {
    return "TestCal.DFE";
}

std::vector<std::string> CTestCal_3001::StepNames() const {
    return {"DC-Offset Test", "500 Volt Test", "Y-Gain Test", "Y-Phase",     "B-Load Test",
            "B-Gain Test",    "B-Phase",       "Y-Load Test", "No Load Test"};
}

int CTestCal_3001::StageCount() const {
    return 3;
}

// Text items follow the step list: step boxes first, then the serial number, then three
// instructions, status and running text. With nine names, the serial number is item 9, the
// instructions 10 to 12, status 13 and running 14.
int CTestCal_3001::FirstInstructionItem() const {
    return static_cast<int>(StepNames().size()) + 1;
}
int CTestCal_3001::StatusItem() const {
    return FirstInstructionItem() + 3;
}
int CTestCal_3001::RunningItem() const {
    return FirstInstructionItem() + 4;
}

void CTestCal_3001::RunStage(int stage) {
    switch (stage) {
        case 1:
            pCalDaq->TestKitStage1_3001();
            break;
        case 2:
            pCalDaq->TestKitStage2_3001();
            break;
        case 3:
            pCalDaq->TestKitStage3_3001();
            break;
        default:
            break;
    }
}

bool CTestCal_3001::LoadForm() {
    if (!LoadCalibrationForm(FormFile(),
                             {{0, [](CxDialog*, void* owner) { Owner(owner).OnContinue(); }},
                              {1, [](CxDialog*, void* owner) { Owner(owner).OnStop(); }},
                              {2, [](CxDialog*, void* owner) { Owner(owner).OnDetailedReport(); }}}))
        return false;
    pCalDaq->pTestKitHost = this;
    ResetForm();
    return true;
}

void CTestCal_3001::Execute() {
    if (LoadForm())
        ShowModal();  // else the form engine has reported the missing file
}

void CTestCal_3001::ResetForm() {
    // The names come from the virtual list, and a name's index is both its box number and its step
    // number. A form without that box is tolerated.
    const std::vector<std::string> names = StepNames();
    OnForm([&](CxDialog& form) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (CxTextBox* box = form.TextBox(static_cast<int>(i))) {
                box->m_textColour = kGrey;
                box->m_text.clear();
                box->SetTextAndRedraw(names[i]);
            }
        }
        form.ShowGroup(0, 1);
        form.ShowGroup(1, 1);
        form.ShowGroup(2, 0);
    });
    SetInstructions("(1)  Connect Testing & Calibration unit as shown.",
                    "(2)  Set Testing & Calibration unit to CALIBRATION.",
                    "(3)  Click on the dialog Continue button.");
    SetItemText(static_cast<int>(names.size()), common::CFormat("Serial # %d", g_CaseSerialNumber));
}

void CTestCal_3001::ShowRunning() {
    SetItemText(RunningItem(), bRunning ? "Running" : "");
}

void CTestCal_3001::WorkerEnded() {
    SetItemText(RunningItem(), "");  // the stage has ended
}

void CTestCal_3001::OnContinue() {
    if (bRunning) {
        KyrMessageBox("Calibration Process Already Running...");
        return;
    }
    pCalDaq->InitKyrDaq();
    // The stage is copied once, so the worker runs the number that was checked here. After the
    // last stage, a number outside 1 to StageCount() only resets the form; the next press then
    // runs stage 1.
    const int stage = iStage;
    if (stage < 1 || stage > StageCount()) {
        iStage = 1;
        ResetForm();
        return;
    }
    StartWorker([this, stage] {
        ShowRunning();
        RunStage(stage);
    });
}

void CTestCal_3001::OnStop() {
    if (bRunning)
        hStopEvent = 1;
}

void CTestCal_3001::OnDetailedReport() {
    ShowTextView("Calibration Detailed Report", Report());
    AfterDetailedReport();
}

void CTestCal_3001::SetCurrentStep(int step) {
    iCurrentStep = step;
}

void CTestCal_3001::MarkStep(bool running, bool ok) {
    const int step = iCurrentStep;
    OnForm([&](CxDialog& form) {
        CxTextBox* box = form.TextBox(step);
        if (box == nullptr)
            return;
        // The result is appended to the text already in the box, giving for example "Y-Phase
        // (OK)". ResetForm brings back the plain name.
        std::string text = box->m_text;
        if (running) {
            box->m_textColour = kWhite;
        } else if (ok) {
            box->m_textColour = kBlack;
            text += " (OK)";
        } else {
            box->m_textColour = kRed;
            text += " (FAILED)";
        }
        box->m_text.clear();  // the colour changed even where the text did not
        box->SetTextAndRedraw(text);
    });
    if (!running && !ok) {
        NotifySoundEffect(0);
        LinkWait(500);
    }
    SetStatusLine("");
}

void CTestCal_3001::StageCompleted(int nextStage, unsigned shownGroups) {
    iStage = nextStage;
    OnForm([&](CxDialog& form) {
        // Bit g of the mask shows group g: 5 is binary 101, so groups 0 and 2 show and 1 is
        // hidden. All three are set before the first redraw.
        for (int g = 0; g < 3; ++g)
            form.ShowGroup(g, (shownGroups >> g) & 1u ? 1 : 0);
        for (int g = 0; g < 3; ++g)
            form.RedrawGroup(g);
    });
}
