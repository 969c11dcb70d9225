/*
 * Runs a modal dialog that collects a case's name, folder, function and electrode set-up, then
 * applies them together. Run fills the form from the globals and the case. Update, called at the
 * start, on list or button changes and after OK, copies the controls into the members and adjusts
 * what is visible. The user's choices reach the case and the remembered globals only after OK,
 * where the function and the two radio choices decide between generated electrodes and a test-kit
 * file.
 */
#include "app/newcaseform.h"

#include <algorithm>

#include "app/casefiles.h"
#include "common/appdefaults.h"
#include "common/appfolders.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/codepage.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/programname.h"
#include "common/programsettings.h"
#include "forms/cxbitmap.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/cxtextbox.h"
#include "instrument/kyrdaq.h"

int g_NewCaseTestKitChoice = 0;
int g_NewCaseSpacingChoice = 0;

namespace {

constexpr int kBrowseButton = 0;
constexpr std::initializer_list<int> kKitButtons = {3, 4};
// The position in this list is both the stored choice and the index into spacings: button 7 is
// choice 2, which is 20 feet.
constexpr std::initializer_list<int> kSpacingButtons = {5, 6, 7, 8, 9, 10};
constexpr int kKitGroup = 1;
constexpr int kOrdinaryGroup = 2;
constexpr int kSpacingGroup = 3;

std::string FactoryFile(const std::string& name) {
    return common::FindFactoryFile(name).value_or(GetFactoryDataDir() + name);
}

}  // namespace

namespace {

/// A probe spacing (the set-up's spacings are whole feet) as the user reads lengths: "20.0 feet",
/// or with metric units "6.10 m".
std::string SpacingText(double feet, const char* footWord) {
    if (g_EnglishUnits != 0)
        return common::CFormat("%.1f %s", feet, footWord);
    // For example 5 feet gives 1.524, printed as "1.52 m"; footWord plays no part here.
    return common::CFormat("%.2f m", feet * 0.3048);
}

}  // namespace

NewCaseForm::NewCaseForm(KyrDaq& daq_) : daq(&daq_) {}

int NewCaseForm::Run() {
    CxDialog form;
    form.m_formFilePath = FactoryFile("NewKyrCase.DFE");
    form.m_programName = GetProgramName();
    form.m_owner = this;
    if (!form.LoadForm())
        return 0;
    if (g_DeveloperTree)
        g_NewCasePictureTestKit = "NewCase_TCK_DEV.jpg";
    for (int i = 0; i < 5; ++i) {
        // Doubles at each step: i = 0 gives 5, i = 3 gives 5 * 8 = 40 and i = 4 gives 80.
        spacings[i] = 5.0 * (1 << i);
        if (CxButton* button = form.Button(5 + i))
            button->m_caption = SpacingText(spacings[i], "feet");
    }
    // Zero marks the kit entry; Run and Update both test for a spacing above zero to tell the two
    // apart.
    spacings[5] = 0;
    if (CxButton* button = form.Button(10))
        button->m_caption = "T&&C Kit Setup";

    // An index outside the function table falls back to 0, since function later indexes the
    // picture and kit tables.
    function = iKyrFunction >= 0 && iKyrFunction < g_FunctionCount ? iKyrFunction : 0;
    caseFolder = GetUserDataDir();
    caseName = daq->sCaseName;
    if (CxEditBox* edit = form.EditBox(0))
        edit->SetText(common::FileNameToText(caseName));
    if (CxTextBox* text = form.TextBox(0))
        text->m_text = common::FileNameToText(caseFolder);
    const auto update = [this](CxDialog* dialog, void*) { Update(*dialog); };
    if (CxListBox* list = form.ListBox(0)) {
        list->SetItems(std::vector<std::string>(g_FunctionNames.begin(), g_FunctionNames.end()), function);
        list->m_onSelChange = update;
    }
    form.SetButtonCallbacks(kKitButtons, update);
    form.SetButtonCallbacks(kSpacingButtons, update);
    if (CxButton* browse = form.Button(kBrowseButton))
        browse->m_onClick = [this](CxDialog* dialog, void*) { Browse(*dialog); };
    testKitChoice = g_NewCaseTestKitChoice;
    spacingChoice = g_NewCaseSpacingChoice;
    // Both selections come before the first Update, which reads the buttons back and would replace
    // the remembered choices with 0 if none were checked.
    form.SetRadioSelection(kKitButtons, testKitChoice);
    form.SetRadioSelection(kSpacingButtons, spacingChoice);
    // A name the case's files cannot carry is refused at OK, and the form stays as the user filled it.
    form.m_onDialog = [this](CxDialog* dialog, void*, int ok) {
        dialog->m_keepOpen = ok && !IsNewCaseNameValid(TypedName(*dialog)) ? 1 : 0;
    };
    Update(form);

    if (form.DoModal() != 1)
        return 0;
    // Only now do the form's edits reach the application and the case.
    Update(form);
    caseName = TypedName(form);
    iKyrFunction = function;
    g_NewCaseTestKitChoice = testKitChoice;
    g_NewCaseSpacingChoice = spacingChoice;
    SetUserDataDir(caseFolder);
    daq->sCaseName = caseName;

    const double spacing = spacings[spacingChoice];
    if (function == 1) {
        if (spacing > 0)
            daq->CreateProbeLineElectrodes(spacing);
        else
            LoadTestKit(function);
    } else if (function == 7 || function == 11 || testKitChoice == 1) {
        // Functions 7 and 11 load a kit file whatever the radio buttons say. testKitChoice can be
        // 1 here only for functions 0 and 2, as Update clears it for the others.
        LoadTestKit(function);
    } else {
        daq->CreateProbeElectrodes();
    }
    return 1;
}

std::string NewCaseForm::TypedName(CxDialog& form) const {
    CxEditBox* edit = form.EditBox(0);
    // The edit box holds display text, so it is converted back to file-name form; without the box,
    // the name last taken from the case or from Browse stands.
    return edit != nullptr ? common::TextToFileName(edit->GetText()) : caseName;
}

void NewCaseForm::LoadTestKit(int kitFunction) {
    const std::string path = FactoryFile(g_TestKitFiles[kitFunction]);
    if (g_TestKitFiles[kitFunction].empty() || !daq->ReadGroundModelFile(path, 1)) {
        daq->CreateProbeElectrodes();
        KyrMessageBox("Testing & Calibration Kit Case File Not Found" + std::string("\r\n\r\n") + path);
    }
}

void NewCaseForm::Update(CxDialog& form) {
    // With nothing selected in the list, the previous function is kept.
    if (CxListBox* list = form.ListBox(0); list != nullptr && list->GetCurSel() >= 0)
        function = list->GetCurSel();
    // A group with no button checked keeps its default (the first button).
    spacingChoice = std::max(0, form.GetRadioSelection(kSpacingButtons));
    testKitChoice = std::max(0, form.GetRadioSelection(kKitButtons));
    std::string spacingText;
    picturePath = FactoryFile(g_NewCasePictures[function]);
    const std::string kitPicture = FactoryFile(g_NewCasePictureTestKit);
    if (function == 0 || function == 2) {
        form.ShowGroup(kKitGroup, 1);
        form.ShowGroup(kSpacingGroup, 0);
        form.ShowGroup(kOrdinaryGroup, testKitChoice == 1 ? 0 : 1);
        if (testKitChoice == 1)
            picturePath = kitPicture;
    } else if (function == 1) {
        form.ShowGroup(kKitGroup, 0);
        form.ShowGroup(kOrdinaryGroup, 0);
        form.ShowGroup(kSpacingGroup, 1);
        const double spacing = spacings[spacingChoice];
        // Choice 1 reads "10.0 foot spacing" in English units and "3.05 m spacing" in metric ones;
        // the kit entry leaves the text empty.
        if (spacing > 0)
            spacingText = SpacingText(spacing, "foot") + " spacing";
        else
            picturePath = kitPicture;
    } else {
        form.ShowGroup(kKitGroup, 0);
        form.ShowGroup(kSpacingGroup, 0);
        form.ShowGroup(kOrdinaryGroup, 1);
        // Clearing the choice as well as the button keeps a kit choice made under function 0 or 2
        // from steering Run to LoadTestKit for another function.
        testKitChoice = 0;
        form.SetRadioSelection(kKitButtons, 0);
    }
    if (CxTextBox* text = form.TextBox(1))
        text->SetTextAndRedraw(spacingText);
    if (CxBitmap* picture = form.Picture(0)) {
        picture->SetFileName(picturePath);
        picture->Redraw(true);
    }
    form.RedrawGroup(kKitGroup);
    form.RedrawGroup(kOrdinaryGroup);
    form.RedrawGroup(kSpacingGroup);
}

void NewCaseForm::Browse(CxDialog& form) {
    std::string name = TypedName(form);
    // The dialog works on a copy of the name, so caseName changes only on success; SetUserDataDir
    // waits until OK.
    if (!ChooseCaseLocation("Select Directory...", caseFolder, name))
        return;
    caseName = name;
    if (CxEditBox* edit = form.EditBox(0))
        edit->SetText(common::FileNameToText(caseName));
    if (CxTextBox* text = form.TextBox(0))
        text->SetTextAndRedraw(common::FileNameToText(caseFolder));
}
