#include "app/kyrdoc.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "analysis/analysishooks.h"
#include "analysis/gsimsoildata.h"
#include "analysis/kyranal.h"
#include "app/autoreportflags.h"
#include "app/caseview.h"
#include "app/documenthost.h"
#include "app/toolbarids.h"
#include "common/appdefaults.h"
#include "common/appfolders.h"
#include "common/appglobals.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/codepage.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/programname.h"
#include "common/statustext.h"
#include "common/textfile.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/typednumber.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "instrument/casehooks.h"
#include "instrument/caselinks.h"
#include "instrument/keyline.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/measurementhooks.h"
#include "instrument/opencases.h"
#include "platform/api/filedialogs.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "soil/csoil.h"
#include "solver/m139slvr.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSoilResistivity = 1;
constexpr int kPoleGround = 10;
constexpr int kSoilSpacingGroup = 1;
constexpr int kBrowseButton = 2;
constexpr int kFirstFunctionButton = 3;

std::vector<int> FunctionButtons() {
    std::vector<int> positions;
    for (int i = 0; i < g_FunctionCount; ++i)
        positions.push_back(kFirstFunctionButton + i);
    return positions;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

/// Copies `from` over `to`; true when `from` is missing (nothing to copy) or the copy succeeded.
bool CopyIfPresent(const std::string& from, const std::string& to) {
    if (!IsFile(from))
        return true;
    std::error_code ec;
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec))
        return true;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

/// An extension that a model list names: refused when it could lead the copy out of the folder.
bool IsPlainExtension(const std::string& extension) {
    return !extension.empty() && extension.find_first_of("/\\") == std::string::npos && extension != "." &&
           extension != "..";
}

/// The file dialog of the soil measurement exports (`save`) and imports.
std::optional<std::string> ChooseSoilDataFile(bool save) {
    platform::FileDialogRequest request;
    request.save = save;
    request.title =
        save ? "Export Soil Resistivity Data to a File" : "Import Soil Resistivity Data from a File";
    request.filter = "Soil Measurement Data Files|*.srd|All Files|*.*||";
    request.defaultExtension = "srd";
    request.confirmOverwrite = save;
    return platform::GetFileDialogs().ChooseFile(request);
}

}  // namespace

KYRDoc::KYRDoc(DocumentHost& host) : m_host(host) {
    CreateCaseObjects();
}

KYRDoc::~KYRDoc() {
    delete pKyrDaq;
    delete pKyrAnal;
    // The model forgets its solver first: it would otherwise reach the deleted solver as it goes.
    pM139Data->AttachSolver(nullptr);
    delete pM139Slvr;
    delete pM139Data;
    delete pSoil;
}

void KYRDoc::CreateCaseObjects() {
    pKyrDaq = new KyrDaq;
    pKyrAnal = new KyrAnal;
    pM139Slvr = new M139Slvr;
    pM139Data = new M139Data;
    pSoil = new CSoil(this, nullptr, pM139Data);

    pKyrDaq->pDoc = this;
    pKyrDaq->pAnal = pKyrAnal;
    pKyrDaq->pM139Data = pM139Data;
    pKyrDaq->pSlvr = pM139Slvr;
    pKyrDaq->pProbeElements = pM139Data;

    pKyrAnal->pDoc = this;
    pKyrAnal->pKyrDaq = pKyrDaq;
    pKyrAnal->pSoil = pSoil;
    pKyrAnal->pM139Data = pM139Data;
    pKyrAnal->pM139Slvr = pM139Slvr;

    // Both ways: the model's solver and the solver's model.
    pM139Data->pDoc = this;
    pM139Data->AttachSolver(pM139Slvr);
    pM139Data->CaseTitle = [this] { return GetCaseTitle(); };
    pM139Data->CaseBasePath = [this] { return GetCaseBasePath(); };
    pM139Data->RedrawCaseViews = [this] { BroadcastToViews(nullptr, kDocRedrawViews, 0); };
    pM139Data->SetDocumentModified = [this] { SetModifiedFlag(true); };

    pM139Slvr->LinkCase(this, pKyrDaq, pKyrAnal);
    SolverHooks hooks = pM139Slvr->Hooks();
    hooks.BroadcastToViews = [this](int code, long value) {
        BroadcastToViews(nullptr, code, static_cast<int>(value));
    };
    hooks.RecallCaseResults = [this](int caseIndex) { return pKyrDaq->RecallCaseResults(caseIndex); };
    hooks.IsAutoReportRunning = [] { return AutoReportRunning() ? 1 : 0; };
    hooks.AnalysisBaseFrequency = [this] { return pKyrAnal->dBaseFreq; };
    pM139Slvr->SetHooks(std::move(hooks));

    pSoil->iSoilDataCode = 5;
    InstallSoilFormHooks(*pSoil);
    pSoil->hooks.ChooseSrdFile = &ChooseSoilDataFile;
    pSoil->hooks.CaseTitle = [this] { return GetCaseTitle(); };
}

bool KYRDoc::OnNewDocument(const std::function<int(KyrDaq&)>& caseForm) {
    if (iKyrComType == 0) {
        KyrMessageBox("KYR communications are disabled!");
        return false;
    }
    m_host.ConfirmKeepOtherCases();
    m_modified = false;
    m_pathName.clear();
    if (pKyrDaq->NewCase(caseForm) == 0)
        return false;
    m_title = common::FileNameToText(pKyrDaq->sCaseName);
    return true;
}

bool KYRDoc::OnOpenDocument(const std::string& path) {
    m_host.ConfirmKeepOtherCases();
    m_modified = false;
    if (pKyrDaq->OpenCase(path) == 0)
        return false;
    // A case opened with others for a combined soil analysis is played back at once.
    if (g_OpenCases.combinedSoil)
        pKyrDaq->StartPlayBack();
    return true;
}

void KYRDoc::OnCloseDocument() {
    // The document is gone once the host has closed it: keep what is needed afterwards.
    DocumentHost& host = m_host;
    const int count = host.DocumentCount();
    host.CloseDocument(*this);
    if (count <= 1)
        host.SetToolbars(kToolbarFrame, 0);
}

bool KYRDoc::SaveModified() {
    if (g_bBusy != 0) {
        KyrMessageBox("Processing...\r\n\r\nPlease click on Stop button to terminate");
        return false;
    }
    if (!m_modified)
        return true;
    const auto answer =
        KyrMessageBox(std::string("Acquired data and/or changes have not been saved!") + "\r\nExit anyway ?",
                      platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    return answer == platform::MessageResult::Yes;
}

void KYRDoc::SetPathName(const std::string& path, bool addToRecentFiles) {
    m_pathName = path;
    m_title = common::FileNameToText(GetFileNamePart(path));
    if (addToRecentFiles)
        m_host.AddToRecentFiles(path);
}

std::string KYRDoc::GetCaseName() const {
    return pKyrDaq->sCaseName;
}

std::string KYRDoc::GetCaseBasePath() const {
    return pKyrDaq->sCaseBasePath;
}

bool KYRDoc::HasMeasurement() const {
    std::error_code error;
    return !pKyrDaq->sFileAQ.empty() && std::filesystem::exists(pKyrDaq->sFileAQ, error);
}

std::string KYRDoc::GetCaseTitle() const {
    return pKyrDaq->TITLE;
}

void KYRDoc::BroadcastToViews(const void* sender, int code, int value) {
    m_host.SendToViews(*this, sender, code, value);
}

void KYRDoc::SaveViewAttributes() {
    int stored = 0;
    for (CaseView* view : m_host.CaseViews(*this)) {
        if (stored >= CaseSetup::kMaxViews)
            break;
        view->StoreAttributes(pKyrDaq->views[stored]);
        ++stored;
    }
    pKyrDaq->viewCount = stored;
}

void KYRDoc::RestoreCaseViews() {
    // A case opened with several soil cases is titled by them when that opening lands; until then
    // every case is titled by its name.
    m_title = common::FileNameToText(pKyrDaq->sCaseName);
    const int count = std::clamp(pKyrDaq->viewCount, 0, CaseSetup::kMaxViews);
    for (int i = 1; i < count; ++i)
        m_host.OpenCaseView(*this);
    if (count > 1 && !HasMeasurement())
        m_host.HoldEmptyCaseViews(*this);
    else
        m_host.TileChildWindows();
    int k = 0;
    for (CaseView* view : m_host.CaseViews(*this)) {
        if (k < count)
            view->LoadAttributes(pKyrDaq->views[k]);
        ++k;
        m_host.RefreshView(*view);
    }
}

int KYRDoc::SaveCase() {
    SaveViewAttributes();
    if (pKyrDaq->WriteFileDT(pKyrDaq->sFileDT) == 0)
        return 0;
    if (pKyrDaq->WriteGroundModelFile(pKyrDaq->sFileGround) == 0)
        return 0;
    m_modified = false;
    return 1;
}

void KYRDoc::OnStudyCaseParameters() {
    const CaseHooks& hooks = GetCaseHooks();
    if (!hooks.measurementSetupForm || hooks.measurementSetupForm(*pKyrDaq) == 0)
        return;
    SaveViewAttributes();
    m_modified = true;
}

void KYRDoc::OnManualCalibrationData() {
    const KyrDaq& d = *pKyrDaq;
    const auto& f = d.CAL_FACTOR;
    const auto& rs = d.RV_SERIES;
    const auto& rp = d.RV_SHUNT;
    KyrMessageBox(
        common::CFormat("Calibration Factors: %10.7f, %10.7f, %10.7f %10.7f, %10.7f, %10.7f\r\n", f[0], f[1],
                        f[2], f[3], f[4], f[5]) +
        common::CFormat("Series Resistors   : %10.1f, %10.1f, %10.1f, %10.1f, %10.1f, %10.1f Ohms\r\n", rs[0],
                        rs[1], rs[2], rs[3], rs[4], rs[5]) +
        common::CFormat("Shunt Resistors    : %10.1f, %10.1f, %10.1f, %10.1f, %10.1f, %10.1f Ohms\r\n", rp[0],
                        rp[1], rp[2], rp[3], rp[4], rp[5]));
}

void KYRDoc::OnFileSave() {
    if (SaveCase() == 0)
        return;
    if (!pKyrDaq->sFileDT.empty() && m_pathName != pKyrDaq->sFileDT)
        SetPathName(pKyrDaq->sFileDT, true);
    // Saving changes nothing on the screen: the status field says where the case went.
    SetStatusText("Saved " + pKyrDaq->sFileDT);
}

void KYRDoc::OnFileSaveAs() {
    SaveCaseAs(false);
}

void KYRDoc::OnCreateNextFile() {
    SaveCaseAs(true);
}

void KYRDoc::OnEstimationData() {
    pKyrAnal->ShowEstimationData();
}

void KYRDoc::OnResults() {
    // The report of an opened case that was not played back would show empty axes.
    if (pKyrDaq->nspchn <= 0) {
        KyrMessageBox(CaseView::EmptyPlotNote(true));
        return;
    }
    pKyrAnal->FinalReport();
}

void KYRDoc::OnAverageSoilResistivity() {
    pKyrAnal->ShowMinAveRho();
}

void KYRDoc::OnProbeParameters() {
    pKyrDaq->ShowProbeParameters();
}

void KYRDoc::OnMeasurementParameters() {
    pKyrDaq->ShowMeasurementParameters();
}

void KYRDoc::OnCtCalibration() {
    if (g_DeveloperTree == 0) {
        KyrMessageBox("This command is for development use only");
        return;
    }
    pKyrDaq->UpdateExternalCtCalibration();
}

void KYRDoc::OnLabCalibration() {
    if (g_DeveloperTree == 0) {
        KyrMessageBox("This command is for development use only");
        return;
    }
    pKyrDaq->LabCalibration();
}

void KYRDoc::OnMeasure() {
    g_bPauseRequested = 0;
    pKyrDaq->StartMeasurement();
}

void KYRDoc::OnPlayBack() {
    g_bPauseRequested = 0;
    pKyrDaq->StartPlayBack();
}

void KYRDoc::OnStop() {
    g_bPauseRequested = 0;
    g_bStopRequested = 1;
}

void KYRDoc::OnPause() {
    g_bPauseRequested = g_bPauseRequested == 0 ? 1 : 0;
}

void KYRDoc::SaveCaseAs(bool next) {
    KyrDaq& daq = *pKyrDaq;
    CxDialog form;
    form.m_formFilePath =
        common::FindFactoryFile("save_as.dfe").value_or(GetFactoryDataDir() + "save_as.dfe");
    form.m_programName = GetProgramName();
    form.m_owner = this;
    if (!form.LoadForm())
        return;

    std::string suggested = GetFileNamePart(daq.sCaseBasePath);
    if (next)
        IncrementTrailingNumber(suggested);
    else
        suggested += "-X";
    if (CxTextBox* text = form.TextBox(0))
        text->m_text = common::FileNameToText(daq.sCaseName);
    if (CxTextBox* text = form.TextBox(1))
        text->m_text =
            iKyrFunction >= 0 && iKyrFunction < g_FunctionCount ? g_FunctionNames[iKyrFunction] : "";
    // The name is the file system's (UTF-8); the form's edit boxes hold texts of the code page.
    if (CxEditBox* edit = form.EditBox(0))
        edit->SetText(common::FileNameToText(suggested));
    if (CxEditBox* edit = form.EditBox(2))
        edit->SetText(daq.TITLE);

    std::string folder = GetUserDataDir();
    DocumentHost& host = m_host;
    if (CxButton* browse = form.Button(kBrowseButton)) {
        browse->m_onClick = [&folder, &host](CxDialog* dialog, void*) {
            CxEditBox* name = dialog->EditBox(0);
            const auto chosen = host.ChooseSaveFile(
                folder, name != nullptr ? common::TextToFileName(name->GetText()) : std::string());
            if (!chosen)
                return;
            if (name != nullptr)
                name->SetText(common::FileNameToText(GetFileNamePart(*chosen)));
            folder = GetDirectoryPart(*chosen);
        };
    }
    const std::vector<int> radios = FunctionButtons();
    form.SetRadioSelection(radios, iKyrFunction);
    const auto showSpacing = [radios](CxDialog* dialog, void*) {
        dialog->ShowGroup(kSoilSpacingGroup, dialog->GetRadioSelection(radios) == kSoilResistivity ? 1 : 0);
        dialog->FitToVisibleItems();
    };
    form.SetButtonCallbacks(radios, showSpacing);
    showSpacing(&form, this);
    // The probe spacing may stay empty (no probe line is made); a text in it must be a number.
    form.ExpectNumber(1, forms::NumberField{"Probe spacing", {}, true});

    if (form.DoModal() != 1)
        return;

    const std::string oldFC = daq.sFileFC;
    const std::string oldAQ = daq.sFileAQ;
    const std::string oldCL = daq.sFileCL;
    const std::string oldCQ = daq.sFileCQ;
    const std::string oldNMF = daq.sFileNMF;

    const int function = form.GetRadioSelection(radios);
    if (function < 0) {
        KyrMessageBox("New meter function not specified...");
        return;
    }
    if (function == kPoleGround && g_DeveloperTree == 0) {
        KyrMessageBox(std::string("The pole ground impedance function is presently under testing.") +
                      (next ? "\r\nExpected Release Time: December 2016."
                            : "\r\nExpected Release Time: December 2006.") +
                      "\r\nPlease select another KYR function.");
        return;
    }
    // The case changes from here on; the old function is kept until the name is accepted.
    const int oldFunction = iKyrFunction;
    if (function != iKyrFunction) {
        iKyrFunction = function;
        pKyrAnal->SetKyrModelSkipDefaults();
    }
    if (function == kSoilResistivity) {
        if (const double feet = forms::EditNumber(form, 1); feet > 0.1)
            daq.CreateProbeLineElectrodes(feet);
    }
    const std::string name =
        form.EditBox(0) != nullptr ? common::TextToFileName(form.EditBox(0)->GetText()) : std::string();
    if (IsCaseNameValid(name) == 0) {
        iKyrFunction = oldFunction;
        return;
    }
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    const std::string oldBasePath = daq.sCaseBasePath;
    const std::string oldFolder = GetUserDataDir();
    SetUserDataDir(folder);
    daq.sCaseBasePath = GetUserDataDir() + name;
    daq.BuildCaseFileNames(daq.sCaseBasePath);
    if (next)
        SaveViewAttributes();
    if (daq.CheckCaseFileName() != 0) {
        // Refused or declined: the case keeps its names.
        iKyrFunction = oldFunction;
        SetUserDataDir(oldFolder);
        daq.BuildCaseFileNames(oldBasePath);
        return;
    }
    if (!next)
        SaveViewAttributes();
    if (CxEditBox* title = form.EditBox(2))
        daq.TITLE = title->GetText();

    std::string failed;
    CopyModelListFile(oldNMF, daq.sFileNMF, &failed);
    const std::pair<const std::string*, const std::string*> copies[] = {
        {&oldFC, &daq.sFileFC}, {&oldCL, &daq.sFileCL}, {&oldCQ, &daq.sFileCQ}, {&oldAQ, &daq.sFileAQ}};
    for (const auto& [from, to] : copies) {
        if (!CopyIfPresent(*from, *to))
            failed += "\r\n" + *to;
    }
    if (!failed.empty())
        KyrMessageBox("These files of the case could not be written; the new case lacks their data:" +
                      failed);

    daq.DATE += 1;
    daq.WriteAcquisitionHeader(daq.sFileAQ, 0);
    daq.WriteAcquisitionHeader(daq.sFileCQ, 0);
    const bool written = daq.WriteFileDT(daq.sFileDT) != 0 && daq.WriteGroundModelFile(daq.sFileGround) != 0;
    if (!written)
        return;  // the writer has said why; the document keeps its changes
    m_modified = false;
    SetPathName(daq.sFileDT, true);
    if (!next)
        OnCloseDocument();
}

bool KYRDoc::CopyModelListFile(const std::string& oldPath, const std::string& newPath, std::string* failed) {
    common::TextFile in;
    if (!in.OpenForReading(oldPath))
        return false;
    common::AtomicFile out;
    if (!out.Open(newPath))
        return false;
    const std::string oldBase = RemoveExtension(oldPath);
    const std::string newBase = RemoveExtension(newPath);
    const auto copyExtension = [&](const std::string& extension) {
        if (!IsPlainExtension(extension)) {
            if (failed != nullptr)
                *failed += "\r\n" + newBase + "." + extension;
            return;
        }
        if (!CopyIfPresent(oldBase + "." + extension, newBase + "." + extension) && failed != nullptr)
            *failed += "\r\n" + newBase + "." + extension;
    };
    std::string line;
    while (in.ReadLine(line)) {
        const KeyLine tokens(line, 8);
        if (tokens.Count() >= 2 && tokens.Token(0) == "FILE_NAME") {
            // Only a ground file's extension is taken, as the reader of the list does: a name of
            // another file of the case (the list itself) stands for the case's own ground file,
            // which the list then names.
            std::string extension = GetFileExtension(FileNameToken(tokens));
            if (!IsGroundFileExtension(extension))
                extension = "001";
            line = "FILE_NAME " + GetFileTitle(newPath) + "." + extension + " 0";
            copyExtension(extension);
        } else if (tokens.Count() >= 2 && tokens.Token(0) == "FILE_EXTENSION") {
            copyExtension(tokens.Token(1));
        }
        out.Write(line + "\r\n");
    }
    if (!out.Commit()) {
        if (failed != nullptr)
            *failed += "\r\n" + newPath;
        return false;
    }
    return true;
}

KyrDaq* GetDocKyrDaq(KYRDoc* document) {
    return document != nullptr ? document->pKyrDaq : nullptr;
}

KyrAnal* GetDocKyrAnal(KYRDoc* document) {
    return document != nullptr ? document->pKyrAnal : nullptr;
}

void MarkDocumentModified(KYRDoc* document) {
    if (document != nullptr)
        document->SetModifiedFlag(true);
}

void SetDocumentModified(KYRDoc* document, int flag) {
    if (document != nullptr)
        document->SetModifiedFlag(flag != 0);
}

int RunDocumentAnalysis(KyrDaq& daq) {
    KyrAnal* analysis = GetDocKyrAnal(daq.pDoc);
    if (analysis == nullptr)
        return 0;
    if (analysis->KyrInitAnalysis() == 0 || analysis->KyrDataAnalysis() == 0)
        return 0;
    analysis->FinalReport();
    return 1;
}

void KYRDoc::CopyCaseViewPlots() {
    std::size_t count = 0;
    platform::GetUiThread().Run([this, &count] { count = m_host.CaseViews(*this).size(); });
    for (std::size_t k = 0; k < count; ++k) {
        std::optional<std::string> title;
        // The views are looked up anew for each plot: one may have closed while a message waited.
        platform::GetUiThread().Run([this, k, &title] {
            const std::vector<CaseView*> views = m_host.CaseViews(*this);
            if (k >= views.size())
                return;
            m_host.CopyViewPlot(*views[k]);
            title = views[k]->TitleText(GetTitle(), AutoReportRunning());
        });
        if (!title)
            break;
        KyrMessageBox(*title);
    }
}

void CopyCaseViewPlots(KYRDoc* document) {
    if (document != nullptr)
        document->CopyCaseViewPlots();
}

std::string GetDocDirectory() {
    KyrMessageBox("GetDocDirectory called but not available...");
    return {};
}

int StoreOpenCaseResults(KyrDaq& daq, int index) {
    KyrAnal* analysis = GetDocKyrAnal(daq.pDoc);
    if (analysis == nullptr)
        return 0;
    if (g_DevSoilMethod == 0)
        return StoreGsimSoilData(*analysis, index);
    // The playback has just reset the ground solution, so the set-up segments the case anew; its
    // results go to the case's own results file for the combined analysis.
    return analysis->KyrInitAnalysis() != 0 && daq.StoreCaseResults(index) != 0 ? 1 : 0;
}

int RunCombinedAnalysis(KyrDaq& daq) {
    KyrAnal* analysis = GetDocKyrAnal(daq.pDoc);
    if (analysis == nullptr)
        return 0;
    if (g_DevSoilMethod != 0)
        return analysis->KyrAnalysisFunction2();
    if (analysis->pSoil == nullptr)
        return 0;
    return analysis->pSoil->RunInterpretation();
}

int SaveDocumentCase(KyrDaq& daq) {
    KYRDoc* document = daq.pDoc;
    if (document == nullptr)
        return 0;
    int saved = 0;
    platform::GetUiThread().Run([document, &saved] { saved = document->SaveCase(); });
    return saved;
}

int CheckDocumentProbeArrangement(KyrDaq& daq) {
    // A case played back again and again keeps its set-up: its accepted warning is not asked again.
    std::string* accepted = daq.pDoc != nullptr ? &daq.pDoc->acceptedArrangementWarning : nullptr;
    return daq.pSlvr != nullptr ? daq.pSlvr->CheckProbeArrangement(accepted) : 1;
}

void InstallDocumentHooks() {
    MeasurementHooks measurement = GetMeasurementHooks();
    measurement.runAnalysis = &RunDocumentAnalysis;
    measurement.redrawCaseViews = [](KyrDaq& daq) { RedrawCaseViews(daq.pDoc); };
    measurement.saveCase = &SaveDocumentCase;
    measurement.checkProbeArrangement = &CheckDocumentProbeArrangement;
    measurement.showCoordinates = [](std::string_view text) { SetCoordinatesText(text); };
    measurement.markCaseModified = [](KyrDaq& daq) { MarkDocumentModified(daq.pDoc); };
    measurement.runDebugTerminal = [](KyrDaq&) {
        return g_KyrCom != nullptr ? g_KyrCom->RunDebugTerminal() : 0;
    };
    measurement.storeOpenCaseResults = &StoreOpenCaseResults;
    measurement.runCombinedAnalysis = &RunCombinedAnalysis;
    measurement.showFinalReport = [](KyrDaq& daq) {
        if (KyrAnal* analysis = GetDocKyrAnal(daq.pDoc))
            analysis->FinalReport();
    };
    InstallMeasurementHooks(measurement);
    AnalysisHooks analysis = GetAnalysisHooks();
    analysis.redrawCaseViews = [](KyrAnal& anal) { RedrawCaseViews(anal.pDoc); };
    analysis.markDocumentModified = [](KyrAnal& anal) { MarkDocumentModified(anal.pDoc); };
    analysis.showViewTitles = [](KyrAnal& anal) { CopyCaseViewPlots(anal.pDoc); };
    analysis.editFaultCurrent = [](KyrAnal& anal) {
        anal.EditFaultCurrent();
        return 1;
    };
    analysis.editFaultCurrentZsg = [](KyrAnal& anal) {
        anal.EditFaultCurrentZsg();
        return 1;
    };
    analysis.autoReportRows = [] { return g_AutoReport.rows != 0; };
    analysis.autoReportFigures = [] { return g_AutoReport.figures != 0; };
    analysis.autoReportLocations = [] { return g_AutoReport.locations != 0; };
    analysis.autoReportAny = &AutoReportRunning;
    analysis.autoReportSettings = &CurrentAutoReportSettings;
    analysis.devSoilMethod = [] { return g_DevSoilMethod != 0; };
    analysis.storeSoilData = [](KyrAnal& anal) { return StoreGsimSoilData(anal, 0); };
    analysis.soilCaseCount = [] { return g_OpenCases.count; };
    InstallAnalysisHooks(analysis);
}

void RemoveDocumentHooks() {
    MeasurementHooks measurement = GetMeasurementHooks();
    measurement.runAnalysis = nullptr;
    measurement.redrawCaseViews = nullptr;
    measurement.saveCase = nullptr;
    measurement.checkProbeArrangement = nullptr;
    measurement.showCoordinates = nullptr;
    measurement.runDebugTerminal = nullptr;
    measurement.markCaseModified = nullptr;
    measurement.storeOpenCaseResults = nullptr;
    measurement.runCombinedAnalysis = nullptr;
    measurement.showFinalReport = nullptr;
    InstallMeasurementHooks(measurement);
    AnalysisHooks analysis = GetAnalysisHooks();
    analysis.redrawCaseViews = nullptr;
    analysis.markDocumentModified = nullptr;
    analysis.showViewTitles = nullptr;
    analysis.editFaultCurrent = analysis.editFaultCurrentZsg = nullptr;
    analysis.autoReportRows = analysis.autoReportFigures = analysis.autoReportLocations = nullptr;
    analysis.autoReportAny = nullptr;
    analysis.autoReportSettings = nullptr;
    analysis.devSoilMethod = nullptr;
    analysis.storeSoilData = nullptr;
    analysis.soilCaseCount = nullptr;
    InstallAnalysisHooks(analysis);
}

void RedrawCaseViews(KYRDoc* document) {
    if (document != nullptr)
        document->BroadcastToViews(nullptr, kDocRedrawViews, 0);
}
