#include "app/ui/ckyrapp.h"

#include <cctype>

#include <algorithm>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "analysis/kyranal.h"
#include "app/appstartup.h"
#include "app/autoreport.h"
#include "app/autoreportflags.h"
#include "app/casefiles.h"
#include "app/commandids.h"
#include "app/commandtables.h"
#include "app/developmentoptions.h"
#include "app/doceditorhost.h"
#include "app/docview3dhost.h"
#include "app/instrumentcommands.h"
#include "app/kyrdoc.h"
#include "app/librarycommands.h"
#include "app/manualindex.h"
#include "app/minimumcurrentform.h"
#include "app/pagesetup.h"
#include "app/toolbarids.h"
#include "app/ui/caboutdlg.h"
#include "app/ui/caseopen.h"
#include "app/ui/cautoreportdlg.h"
#include "app/ui/cbitmapsize.h"
#include "app/ui/ccasepackunpack.h"
#include "app/ui/cchildframe.h"
#include "app/ui/cdevelopmentopt.h"
#include "app/ui/cmainframe.h"
#include "app/ui/default.h"
#include "app/ui/dialogbar.h"
#include "app/ui/editorcommands.h"
#include "app/ui/groundsystemname.h"
#include "app/ui/kyrview.h"
#include "app/ui/openmult.h"
#include "app/ui/options.h"
#include "app/ui/pathtext.h"
#include "app/ui/splash.h"
#include "app/ui/standinview.h"
#include "app/ui/terminationsignals.h"
#include "app/ui/view3dcommands.h"
#include "app/usbcom.h"
#include "common/ansitext.h"
#include "common/appdefaults.h"
#include "common/appfolders.h"
#include "common/appglobals.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/statustext.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "forms/helplauncher.h"
#include "ground/m139data.h"
#include "ground/ui/cdxfoptions.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibration/cscopegaincal.h"
#include "instrument/calibration/ctestcal_3001.h"
#include "instrument/calibration/ctestcal_4001.h"
#include "instrument/calibration/ui/dccal.h"
#include "instrument/calibration/ui/diagnosticswindow.h"
#include "instrument/calibration/ui/displayselector.h"
#include "instrument/calibration/ui/gaincal.h"
#include "instrument/casehooks.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/linkmonitor.h"
#include "instrument/measurementhooks.h"
#include "instrument/opencases.h"
#include "platform/api/filedialogs.h"
#include "platform/api/printing.h"
#include "platform/api/services.h"
#include "platform/api/settings.h"
#include "platform/api/uithread.h"
#include "platform/impl/qttext.h"
#include "platform/impl/rendererthreads.h"
#include "view3d/m139oglview.h"
#include "view3d/ui/view3dwidget.h"

namespace {

constexpr int kMaxRecentFiles = 5;

}  // namespace

/// The commands of the active document (the case menu's document commands).
class CKYRApp::DocumentCommands final : public CommandTarget {
public:
    explicit DocumentCommands(CKYRApp& app) : m_app(app) {}

    std::optional<CommandState> QueryCommand(int id) override {
        if (m_app.ActiveDocument() == nullptr)
            return std::nullopt;
        switch (id) {
            case cmd::kFileClose:
            case cmd::kFileSave:
            case cmd::kFileSaveAs:
            case cmd::kCreateNextFile:
            case cmd::kEstimationData:
            case cmd::kStudyCaseParameters:
            case cmd::kManualCalibrationData:
            case cmd::kDevelopmentOptions:
            case cmd::kDevelopmentCommand:
            case cmd::kResults:
            case cmd::kAverageSoilResistivity:
            case cmd::kMeasure:
            case cmd::kPlayBack:
            case cmd::kProbeParameters:
            case cmd::kMeasurementParameters:
            case cmd::kCtCalibration:
            case cmd::kLabCalibration:
            case cmd::kStop:
            case cmd::kPause:
            case cmd::kNewWindow:
            case cmd::kProbeSystemGeometry:
            case cmd::kOpenRenderedView:
                return CommandState{};
            default:
                return std::nullopt;
        }
    }

    void RunCommand(int id) override {
        KYRDoc* document = m_app.ActiveDocument();
        if (document == nullptr)
            return;
        switch (id) {
            case cmd::kFileClose:
                if (document->SaveModified())
                    document->OnCloseDocument();
                break;
            case cmd::kFileSave:
                document->OnFileSave();
                break;
            case cmd::kFileSaveAs:
                document->OnFileSaveAs();
                break;
            case cmd::kCreateNextFile:
                document->OnCreateNextFile();
                break;
            case cmd::kEstimationData:
                document->OnEstimationData();
                break;
            case cmd::kStudyCaseParameters:
                document->OnStudyCaseParameters();
                break;
            case cmd::kManualCalibrationData:
                document->OnManualCalibrationData();
                break;
            case cmd::kDevelopmentOptions:
                if (g_DevelopmentOptionsCommand)
                    g_DevelopmentOptionsCommand(*document->pKyrDaq);
                break;
            case cmd::kDevelopmentCommand:
                document->pKyrDaq->ReplaceAcquisitionSerial();
                break;
            case cmd::kResults:
                document->OnResults();
                break;
            case cmd::kAverageSoilResistivity:
                document->OnAverageSoilResistivity();
                break;
            case cmd::kMeasure:
                document->OnMeasure();
                break;
            case cmd::kProbeParameters:
                document->OnProbeParameters();
                break;
            case cmd::kMeasurementParameters:
                document->OnMeasurementParameters();
                break;
            case cmd::kCtCalibration:
                document->OnCtCalibration();
                break;
            case cmd::kLabCalibration:
                document->OnLabCalibration();
                break;
            case cmd::kPlayBack:
                document->OnPlayBack();
                break;
            case cmd::kStop:
                document->OnStop();
                break;
            case cmd::kPause:
                document->OnPause();
                break;
            case cmd::kNewWindow:
                m_app.OpenDocumentView(*document, kMenuCase);
                m_app.TileChildWindows();
                break;
            case cmd::kProbeSystemGeometry:
                m_app.OpenDocumentView(*document, kToolbarEditor);
                break;
            case cmd::kOpenRenderedView:
                m_app.OpenDocumentView(*document, kToolbarView3d);
                break;
            default:
                break;
        }
        m_app.UpdateTitles();
    }

private:
    CKYRApp& m_app;
};

CKYRApp::CKYRApp() : m_documentCommands(std::make_unique<DocumentCommands>(*this)) {}

CKYRApp::~CKYRApp() {
    StopAutoReport();
    m_frame.reset();
    m_documents.clear();
}

std::optional<int> CKYRApp::AskSerialNumber(const QStringList& arguments) {
    const int at = static_cast<int>(arguments.indexOf(QStringLiteral("--serial")));
    if (at >= 0 && at + 1 < arguments.size()) {
        if (const auto serial = ParseSerialText(arguments[at + 1].toStdString()))
            return serial;
    }
    QString serialText = QString::number(g_EnteredSerialNumber.load());
    // A unit on the USB link proposes its own serial number.
    if (g_KyrCom != nullptr) {
        if (const int found = g_KyrCom->FindUsbDevice(); found != 0)
            serialText = QStringLiteral("%1").arg(found, 3, 10, QLatin1Char('0'));
    }
    Splash splash(QString::fromStdString(VersionText(g_AppTitle)), serialText);
    if (splash.exec() != QDialog::Accepted)
        return std::nullopt;
    return splash.SerialNumber();
}

bool CKYRApp::InitInstance(const QStringList& arguments, platform::StatusSink& status) {
    AppPreInit();
    g_DevelopmentOptionsCommand = [this](KyrDaq& daq) {
        if (!g_DeveloperTree) {
            KyrMessageBox("This Command is for Development Use Only.");
            return;
        }
        KYRDoc* document = daq.pDoc;
        if (document == nullptr)
            return;
        CDevelopmentOpt dialog(*document->pKyrDaq, *document->pKyrAnal, *document->pM139Data, m_frame.get());
        dialog.exec();
    };
    const auto serial = AskSerialNumber(arguments);
    if (!serial)
        return false;
    AcceptSerialNumber(*serial);
    m_recentFiles = platform::GetSettings().RecentFiles();
    if (m_recentFiles.size() > kMaxRecentFiles)
        m_recentFiles.resize(kMaxRecentFiles);

    m_frame = std::make_unique<CMainFrame>();
    m_frame->ConnectStatus(status);
    m_frame->SetCommandTargets([this] { return Targets(); });
    m_frame->SetCloseCheck([this] { return CanExit(); });
    // A dropped file is checked before the open cases are asked to close for it.
    m_frame->SetDropHandler([this](const std::string& path) {
        if (const std::string refusal = CaseFileRefusal(path); !refusal.empty())
            KyrMessageBox(refusal);
        else
            OpenDocumentFile(path);
    });
    m_frame->onOpenRecent = [this](const std::string& path) { OpenDocumentFile(path); };
    m_frame->SetRecentFiles(m_recentFiles);
    connect(m_frame->MdiArea(), &QMdiArea::subWindowActivated, this, &CKYRApp::OnFrameActivated);
    forms::SetHelpLauncher([](int page, const std::string& key) { ShowHelpDocument(page, key); });
    InstallDxfOptionsDialog(m_frame.get());

    PostFrameSetup();
    // The measurement worker's progress goes to the measurement bar on the user-interface thread.
    MeasurementHooks measurement = GetMeasurementHooks();
    measurement.showProgress = [bar = QPointer<DialogBar>(m_frame->Bar())](int percent,
                                                                           std::string_view text) {
        platform::GetUiThread().Post([bar, percent, text = platform::ToQString(std::string(text))] {
            if (bar)
                bar->ShowProgress(percent, text);
        });
    };
    InstallMeasurementHooks(measurement);
    m_frame->SetMainToolbar(kToolbarFrame);
    UpdateTitles();
    // Without a window manager (a bare X server) maximising does nothing: fill the screen first.
    if (const QScreen* screen = m_frame->screen())
        m_frame->setGeometry(screen->availableGeometry());
    m_frame->showMaximized();
    return true;
}

void CKYRApp::ExitInstance() {
    StopAutoReport();
    g_DevelopmentOptionsCommand = nullptr;
    CloseDisplaySelector();
    while (!m_documents.empty())
        m_documents.back()->OnCloseDocument();
    forms::SetHelpLauncher({});
    RemoveDxfOptionsDialog();
    ::ExitInstance();
}

std::vector<CommandTarget*> CKYRApp::Targets() {
    std::vector<CommandTarget*> targets;
    if (CChildFrame* frame = ActiveChildFrame()) {
        if (auto* view = qobject_cast<KYRView*>(frame->widget()))
            targets.push_back(view);
        else if (auto* editor = frame->widget()->findChild<EditorCommands*>())
            targets.push_back(editor);
        else if (auto* rendered = frame->widget()->findChild<View3dCommands*>())
            targets.push_back(rendered);
    }
    targets.push_back(m_documentCommands.get());
    targets.push_back(m_frame.get());
    targets.push_back(this);
    return targets;
}

CChildFrame* CKYRApp::ActiveChildFrame() const {
    if (!m_frame)
        return nullptr;
    QMdiArea* area = m_frame->MdiArea();
    QMdiSubWindow* window = area->currentSubWindow();
    if (window == nullptr) {
        const auto windows = area->subWindowList(QMdiArea::ActivationHistoryOrder);
        window = windows.isEmpty() ? nullptr : windows.back();
    }
    return qobject_cast<CChildFrame*>(window);
}

KYRDoc* CKYRApp::ActiveDocument() const {
    CChildFrame* frame = ActiveChildFrame();
    return frame != nullptr ? &frame->Document() : nullptr;
}

std::vector<KYRDoc*> CKYRApp::Documents() const {
    std::vector<KYRDoc*> documents;
    for (const auto& document : m_documents)
        documents.push_back(document.get());
    return documents;
}

bool CKYRApp::IsOpen(const KYRDoc* document) const {
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [document](const auto& open) { return open.get() == document; });
}

void CKYRApp::NumberWindows(const KYRDoc& document) {
    const std::vector<CChildFrame*> frames = FramesOf(document);
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i]->SetWindowNumber(frames.size() > 1 ? static_cast<int>(i) + 1 : 0);
}

std::vector<CChildFrame*> CKYRApp::FramesOf(const KYRDoc& document) const {
    std::vector<CChildFrame*> frames;
    if (!m_frame)
        return frames;
    for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = qobject_cast<CChildFrame*>(window);
        if (frame != nullptr && &frame->Document() == &document)
            frames.push_back(frame);
    }
    return frames;
}

QWidget* CKYRApp::OpenDocumentView(KYRDoc& document, int resource) {
    QWidget* view = nullptr;
    EditorViewWidget* editor = nullptr;
    View3dWidget* rendered = nullptr;
    if (resource == kMenuCase) {
        view = new KYRView(document);
    } else if (resource == kToolbarEditor) {
        auto host = std::make_unique<DocEditorHost>(document);
        DocEditorHost& hostOfEditor = *host;
        host->editSystemName = [this, doc = &document] { EditGroundingSystemName(*doc, m_frame.get()); };
        view = editor = new EditorViewWidget(std::move(host));
        // A 3-D view window of the document, with the plot frames the editor shows.
        hostOfEditor.open3DView = [this, doc = &document, editor] {
            if (auto* opened = qobject_cast<View3dWidget*>(OpenDocumentView(*doc, kToolbarView3d))) {
                const EditorViewState& state = editor->View().State();
                opened->View().ShowPlotPage(state.iCurrentPage, state.iPlotQuantity);
            }
        };
        new EditorCommands(*editor);  // a child of the view
        editor->onContextMenu = [this](QPoint at) { m_frame->PopupMenu(EditorContextMenu(), at); };
    } else if (resource == kToolbarView3d) {
        // Short of address space the software renderer crashes while it makes the window's
        // context: the view is not opened then.
        const QSize screen = m_frame->screen() != nullptr ? m_frame->screen()->size() : QSize(1920, 1080);
        if (const std::string refusal = platform::RendererRefusal(screen.width(), screen.height());
            !refusal.empty()) {
            KyrMessageBox("The 3-D view cannot be opened. " + refusal + ".");
            return nullptr;
        }
        auto host = std::make_unique<DocView3dHost>(document);
        DocView3dHost& hostOfView = *host;
        view = rendered = new View3dWidget(std::move(host));
        hostOfView.SetSender(rendered);
        hostOfView.SetBitmapSizeDialog([rendered] {
            CBitmapSize dialog(rendered);
            dialog.SetSelectedIndex(0);
            return dialog.exec() == QDialog::Accepted ? dialog.SelectedIndex() : -1;
        });
        new View3dCommands(*rendered);  // a child of the view
    } else {
        view = new StandInView(document, resource);  // stand-in until the 3-D view lands
    }
    auto* frame = new CChildFrame(document, resource, view);
    frame->setWindowIcon(QIcon::fromTheme(QStringLiteral("x-office-document")));
    frame->onCloseRequest = [this](CChildFrame& closing) {
        KYRDoc& owner = closing.Document();
        if (FramesOf(owner).size() > 1)
            return true;
        if (!owner.SaveModified())
            return false;
        // The document closes with its last window, once that window is gone.
        QTimer::singleShot(0, this, [this, doc = &owner] {
            if (IsOpen(doc) && FramesOf(*doc).empty())
                doc->OnCloseDocument();
        });
        return true;
    };
    m_frame->MdiArea()->addSubWindow(frame);
    NumberWindows(document);
    // The numbers of the windows left follow once the closed one has gone.
    connect(frame, &QObject::destroyed, this, [this, doc = &document] {
        QTimer::singleShot(0, this, [this, doc] {
            if (IsOpen(doc))
                NumberWindows(*doc);
        });
    });
    if (editor != nullptr || rendered != nullptr) {
        // A drawing is worked on at the size of the work area, in front of the case's plots.
        frame->showMaximized();
        m_frame->MdiArea()->setActiveSubWindow(frame);
    } else {
        frame->resize(m_frame->MdiArea()->size() * 0.6);
        frame->show();
    }
    if (editor != nullptr)
        editor->View().AttachGroundSystem(document.pM139Data);
    if (rendered != nullptr)
        rendered->View().AttachGroundSystem(document.pM139Data);
    view->setFocus();
    return view;
}

KYRDoc* CKYRApp::NewDocument(bool restoreViews, const std::function<int(KyrDaq&)>& caseForm) {
    auto document = std::make_unique<KYRDoc>(*this);
    KYRDoc* raw = document.get();
    if (!raw->OnNewDocument(caseForm))
        return nullptr;
    m_documents.push_back(std::move(document));
    OpenDocumentView(*raw, kMenuCase);
    if (restoreViews)
        raw->RestoreCaseViews();
    UpdateTitles();
    return raw;
}

KYRDoc* CKYRApp::OpenDocumentFile(const std::string& path) {
    for (const auto& open : m_documents) {
        if (open->GetPathName() == path) {
            if (const auto frames = FramesOf(*open); !frames.empty())
                m_frame->MdiArea()->setActiveSubWindow(frames.front());
            return open.get();
        }
    }
    auto document = std::make_unique<KYRDoc>(*this);
    KYRDoc* raw = document.get();
    if (!raw->OnOpenDocument(path))
        return nullptr;
    m_documents.push_back(std::move(document));
    raw->SetPathName(path, true);
    OpenDocumentView(*raw, kMenuCase);
    raw->RestoreCaseViews();
    UpdateTitles();
    return raw;
}

void CKYRApp::ConfirmKeepOtherCases() {
    while (CChildFrame* frame = ActiveChildFrame()) {
        KYRDoc& document = frame->Document();
        if (m_askKeepOtherCases != 0) {
            const auto answer =
                KyrMessageBox("Keep other study case files open?", platform::MessageButtons::YesNo,
                              platform::MessageIcon::Question);
            if (answer == platform::MessageResult::Yes)
                return;
            m_askKeepOtherCases = 0;
        }
        // A case with unsaved changes (or a running measurement) is never closed without asking;
        // the user may keep it, and the remaining cases stay open with it.
        if (!document.SaveModified())
            return;
        document.OnCloseDocument();
    }
}

std::vector<CaseView*> CKYRApp::CaseViews(const KYRDoc& document) {
    std::vector<CaseView*> views;
    for (CChildFrame* frame : FramesOf(document)) {
        if (auto* view = qobject_cast<KYRView*>(frame->widget()))
            views.push_back(&view->State());
    }
    return views;
}

void CKYRApp::OpenCaseView(KYRDoc& document) {
    OpenDocumentView(document, kMenuCase);
}

void CKYRApp::TileChildWindows() {
    if (m_frame)
        m_frame->RunCommand(cmd::kTile);
}

void CKYRApp::HoldEmptyCaseViews(KYRDoc& document) {
    const std::vector<CChildFrame*> frames = FramesOf(document);
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (qobject_cast<KYRView*>(frames[i]->widget()) != nullptr)
            frames[i]->showMinimized();
    if (frames.size() > 1)
        m_heldCases.insert(&document);
    TileChildWindows();
    // The plot shown is the case's active window, not one that waits minimised.
    if (!frames.empty())
        m_frame->MdiArea()->setActiveSubWindow(frames.front());
}

void CKYRApp::ReleaseHeldCaseViews(KYRDoc& document) {
    if (m_heldCases.erase(&document) == 0)
        return;
    for (CChildFrame* frame : FramesOf(document))
        if (frame->isMinimized() && qobject_cast<KYRView*>(frame->widget()) != nullptr)
            frame->showNormal();
    TileChildWindows();
}

void CKYRApp::SendToViews(KYRDoc& document, const void* sender, int code, int value) {
    const auto send = [&] {
        if (!IsOpen(&document))
            return;
        // The first measured data brings the case's waiting plots out.
        if (code == kDocRedrawViews && m_heldCases.count(&document) != 0 && document.HasMeasurement())
            ReleaseHeldCaseViews(document);
        for (CChildFrame* frame : FramesOf(document)) {
            if (frame->widget() == sender)
                continue;
            if (auto* view = qobject_cast<KYRView*>(frame->widget())) {
                view->OnDocumentMessage(code, value);
            } else if (auto* editor = qobject_cast<EditorViewWidget*>(frame->widget())) {
                editor->OnDocumentMessage(code, value);
            } else if (auto* rendered = qobject_cast<View3dWidget*>(frame->widget())) {
                rendered->OnDocumentMessage(code, value);
            }
        }
    };
    platform::UiThread& ui = platform::GetUiThread();
    if (ui.IsUiThread())
        send();
    else
        ui.Run(send);
}

void CKYRApp::RefreshView(CaseView& view) {
    for (const auto& document : m_documents) {
        for (CChildFrame* frame : FramesOf(*document)) {
            auto* widget = qobject_cast<KYRView*>(frame->widget());
            if (widget != nullptr && &widget->State() == &view) {
                widget->UpdateZoom();
                frame->OnUpdateFrameTitle();
            }
        }
    }
}

void CKYRApp::CopyViewPlot(CaseView& view) {
    for (const auto& document : m_documents) {
        for (CChildFrame* frame : FramesOf(*document)) {
            auto* widget = qobject_cast<KYRView*>(frame->widget());
            if (widget != nullptr && &widget->State() == &view)
                widget->CopyToClipboard();
        }
    }
}

void CKYRApp::CloseDocument(KYRDoc& document) {
    // The selector may be attached to one of the closing views.
    CloseDisplaySelector();
    for (CChildFrame* frame : FramesOf(document)) {
        frame->CloseQuietly();
        delete frame;
    }
    m_heldCases.erase(&document);
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [&document](const auto& open) { return open.get() == &document; });
    if (it != m_documents.end())
        m_documents.erase(it);
    // The measurement bar must not go on showing a closed case's function and messages.
    if (m_documents.empty() && m_frame)
        m_frame->Bar()->ResetCaseFields();
    UpdateTitles();
}

int CKYRApp::DocumentCount() {
    return static_cast<int>(m_documents.size());
}

void CKYRApp::AddToRecentFiles(const std::string& path) {
    m_recentFiles.erase(std::remove(m_recentFiles.begin(), m_recentFiles.end(), path), m_recentFiles.end());
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > kMaxRecentFiles)
        m_recentFiles.resize(kMaxRecentFiles);
    platform::GetSettings().SetRecentFiles(m_recentFiles);
    if (m_frame)
        m_frame->SetRecentFiles(m_recentFiles);
}

void CKYRApp::SetToolbars(int main, int second) {
    if (!m_frame)
        return;
    m_frame->SetMainToolbar(main);
    m_frame->SetSecondToolbar(second);
    m_frame->SetPlotToolbar(0);
}

std::optional<std::string> CKYRApp::ChooseSaveFile(const std::string& folder,
                                                   const std::string& initialName) {
    platform::FileDialogRequest request;
    request.save = true;
    request.title = "Save Study Case As";
    request.start = folder + initialName;
    request.filter = "KYR Files|*.dt?;*.DT?||";
    return platform::GetFileDialogs().ChooseFile(request);
}

void CKYRApp::OnFrameActivated(QMdiSubWindow* window) {
    auto* frame = qobject_cast<CChildFrame*>(window);
    if (frame == nullptr)
        return;
    if (qobject_cast<KYRView*>(frame->widget()) != nullptr) {
        m_frame->SetMainToolbar(CaseViewToolbar(g_OpenCases.count));
        m_frame->SetSecondToolbar(0);
        m_frame->SetPlotToolbar(0);
        if (iKyrFunction >= 0 && iKyrFunction < g_FunctionCount)
            SetFunctionText(g_FunctionNames[iKyrFunction]);
    } else {
        const ToolbarChoice choice = ToolbarsForViewKind(frame->Resource() == kToolbarView3d ? 3 : 2);
        m_frame->SetMainToolbar(choice.main);
        m_frame->SetSecondToolbar(choice.second);
        m_frame->SetPlotToolbar(choice.plot);
    }
    UpdateTitles();
}

void CKYRApp::UpdateTitles() {
    if (!m_frame)
        return;
    for (const auto& document : m_documents) {
        for (CChildFrame* frame : FramesOf(*document))
            frame->OnUpdateFrameTitle();
    }
    KYRDoc* active = ActiveDocument();
    const CChildFrame* activeFrame = ActiveChildFrame();
    const int resource = activeFrame != nullptr ? activeFrame->Resource() : 0;
    m_frame->SetMenu(active == nullptr            ? kMenuFrame
                     : resource == kToolbarEditor ? kMenuEditor
                     : resource == kToolbarView3d ? kMenuView3d
                                                  : kMenuCase);
    QString title = QString::fromStdString(g_AppTitle.empty() ? std::string(kAppTitle) : g_AppTitle);
    if (active != nullptr)
        title += QStringLiteral(" - ") + platform::ToQString(active->GetTitle());
    m_frame->setWindowTitle(title);
}

bool CKYRApp::CanExit() {
    // A session that ends does not wait for answers: a running measurement is stopped and the
    // window closes once it has ended; unsaved changes are given up.
    if (TerminationRequested()) {
        if (g_bBusy != 0)
            g_bStopRequested = 1;
        return g_bBusy == 0;
    }
    for (const auto& document : m_documents) {
        if (!document->SaveModified())
            return false;
    }
    return true;
}

void CKYRApp::OnFileOpen() {
    CaseOpen dialog(m_frame.get());
    dialog.m_dialog_type = 1;
    dialog.m_sFolder = GetUserDataDir();
    dialog.m_iFunction = iKyrFunction;
    dialog.m_nFunctions = g_FunctionCount;
    for (int i = 0; i < g_FunctionCount; ++i) {
        dialog.m_sFunctionNames[i] = g_FunctionNames[i];
        dialog.m_sPatterns[i] = ".DT" + g_FunctionLetters[i];
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetUserDataDir(dialog.m_sFolder + "/");
    OpenDocumentFile(dialog.m_sPath);
}

void CKYRApp::OnOpenMultiple() {
    OpenMult dialog(m_frame.get());
    g_OpenCases.count = 0;
    g_OpenCases.combinedSoil = 0;
    dialog.m_sPattern = ".DT" + g_FunctionLetters[1];
    dialog.m_sFolder = GetUserDataDir();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Every selected case is kept; an empty selection opens nothing.
    ChooseOpenCases(dialog.m_sPaths);
    SetUserDataDir(dialog.m_sFolder + "/");
    if (!dialog.m_sPaths.empty())
        OpenDocumentFile(dialog.m_sPaths.front());
}

void CKYRApp::StopAutoReport() {
    if (!m_autoReportWorker.joinable())
        return;
    // The worker reaches the user through this thread: keep serving it until it ends.
    g_bStopRequested = 1;
    while (g_bBusy)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    m_autoReportWorker.join();
}

void CKYRApp::OnAutoReport() {
    if (g_bBusy)
        return;
    g_bStopRequested = 0;
    g_bPauseRequested = 0;
    CAutoReportDlg dialog(m_frame.get());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!CollectAutoReportCases())
        return;
    if (g_DeveloperTree && g_AutoReport.options.report.voscCopy) {
        const std::string question =
            iKyrFunction == 7 || iKyrFunction == 11
                ? std::string("Probe Locations and Case Titles from P2P cases\r\n") +
                      "will be copied to corresponding VOSC files\r\n\r\n" + "Proceed ?"
                : std::string("Selected Reserved Option Not Applicable!") + "Proceed ?";
        if (KyrMessageBox(question, platform::MessageButtons::YesNo) != platform::MessageResult::Yes)
            return;
    }
    const int kind = g_AutoReport.options.kind;
    KYRDoc* document = nullptr;
    for (const CaseHeader& header : g_AutoReportCases) {
        g_AutoReport.rows = kind == 0 ? 1 : 0;
        g_AutoReport.figures = kind == 1 ? 1 : 0;
        document = OpenDocumentFile(header.path);
        g_AutoReport.rows = 0;
        g_AutoReport.figures = 0;
        if (document != nullptr)
            break;
    }
    if (document == nullptr)
        return;
    if (m_autoReportWorker.joinable())
        m_autoReportWorker.join();
    g_bBusy = 1;
    m_autoReportWorker = std::thread([document, kind] { RunAutoReportWorker(*document, kind); });
}

void CKYRApp::OnPackUnpack(int mode) {
    CCasePackUnpack dialog(m_frame.get());
    dialog.m_dialog_type = mode;
    dialog.m_sFolder = mode == 2 && !m_unpackFolder.empty() ? m_unpackFolder : GetUserDataDir();
    dialog.m_iFunction = iKyrFunction;
    dialog.m_nFunctions = g_FunctionCount;
    for (int i = 0; i < g_FunctionCount; ++i) {
        dialog.m_sFunctionNames[i] = g_FunctionNames[i];
        dialog.m_sPatterns[i] = (mode == 1 ? ".DT" : ".PK") + g_FunctionLetters[i];
    }
    dialog.exec();
    // Packages come from anywhere (a download, a stick) and are unpacked beside themselves: the
    // next Unpack starts there, while new and opened cases keep the study-case folder.
    if (mode == 2)
        m_unpackFolder = dialog.m_sFolder;
    else
        SetUserDataDir(dialog.m_sFolder + "/");
}

std::optional<CommandState> CKYRApp::QueryCommand(int id) {
    if (IsLibraryCommand(id))
        return CommandState{LibraryCommandAvailable(id)};
    switch (id) {
        case cmd::kNewStudyCase:
        case cmd::kFileNew: {
            // A new case needs its forms; until they are installed the command stays disabled.
            const CaseHooks& hooks = GetCaseHooks();
            return CommandState{hooks.newCaseForm && hooks.measurementSetupForm};
        }
        case cmd::kNewDefaultCase:
            // The dialog stands in for the new-case form; the measurement set-up follows it.
            return CommandState{static_cast<bool>(GetCaseHooks().measurementSetupForm)};
        case cmd::kTestKitCalibration:
        case cmd::kVoltageGainCalibration:
        case cmd::kDisplayDcOffsets:
        case cmd::kDiagnostics:
            return CommandState{g_bBusy == 0};
        case cmd::kFileOpen:
        case cmd::kOpenExtra:
        case cmd::kOpenMultipleSoil:
        case cmd::kAutoReport:
        case cmd::kGeneralOptions:
        case cmd::kPackCase:
        case cmd::kUnpackCase:
        case cmd::kResetUsb:
        case cmd::kDebugTerminal:
        case cmd::kDcOffsetNulling:
        case cmd::kAbout:
        case cmd::kPrintSetup:
        case cmd::kMinimumOperatingCurrent:
            return CommandState{};
        case cmd::kUsbConverterOpen:
        case cmd::kUsbConverterList:
        case cmd::kUsbConverterClose:
            // A check for setting up a converter: the developer layout's.
            return CommandState{g_DeveloperTree != 0};
        default:
            return std::nullopt;
    }
}

void CKYRApp::RunCommand(int id) {
    if (IsLibraryCommand(id)) {
        RunLibraryCommand(id);
        return;
    }
    switch (id) {
        case cmd::kNewStudyCase:
            g_OpenCases.count = 1;
            g_OpenCases.combinedSoil = 0;
            NewDocument(true);
            break;
        case cmd::kNewDefaultCase:
            g_OpenCases.count = 1;
            g_OpenCases.combinedSoil = 0;
            NewDocument(true, [this](KyrDaq& daq) {
                Default dialog(daq, m_frame.get());
                return dialog.exec() == QDialog::Accepted ? 1 : 0;
            });
            break;
        case cmd::kFileNew:
            NewDocument(false);
            break;
        case cmd::kFileOpen:
            g_OpenCases.count = 1;
            g_OpenCases.combinedSoil = 0;
            OnFileOpen();
            break;
        case cmd::kOpenExtra:
            m_askKeepOtherCases = 1;
            OnFileOpen();
            m_askKeepOtherCases = 0;
            break;
        case cmd::kAutoReport:
            OnAutoReport();
            break;
        case cmd::kGeneralOptions: {
            Options options(m_frame.get());
            options.exec();
            // The views show lengths in the units chosen (grid spacing, scale, labels) at once.
            for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
                if (QWidget* view = window->widget())
                    view->update();
            if (m_documents.empty())
                SetToolbars(kToolbarFrame, 0);
            break;
        }
        case cmd::kOpenMultipleSoil:
            OnOpenMultiple();
            break;
        case cmd::kPackCase:
            OnPackUnpack(1);
            break;
        case cmd::kUnpackCase:
            OnPackUnpack(2);
            break;
        case cmd::kResetUsb:
            if (g_KyrCom != nullptr) {
                StopLinkMonitor();
                g_KyrCom->ResetUsbPort(1);
                StartLinkMonitor();
            }
            break;
        case cmd::kDebugTerminal:
            OnDebugTerminal();
            break;
        case cmd::kDcOffsetNulling:
            OnDcOffsetNulling();
            break;
        case cmd::kAbout: {
            CAboutDlg about(m_frame.get());
            about.exec();
            break;
        }
        case cmd::kPrintSetup:
            platform::GetPrinting().EditPageSetup(AppPageSetup());
            break;
        case cmd::kTestKitCalibration:
            OnTestKitCalibration();
            break;
        case cmd::kVoltageGainCalibration:
            OnVoltageGainCalibration();
            break;
        case cmd::kDisplayDcOffsets:
            OnDisplayDcOffsets();
            break;
        case cmd::kDiagnostics:
            OnDiagnostics();
            break;
        case cmd::kMinimumOperatingCurrent:
            EditMinimumOperatingCurrents();
            break;
        case cmd::kUsbConverterOpen:
            g_UsbCom.Open();
            break;
        case cmd::kUsbConverterList:
            g_UsbCom.ListDevices();
            break;
        case cmd::kUsbConverterClose:
            g_UsbCom.Close();
            break;
        default:
            break;
    }
}

bool CKYRApp::LinkUsable() {
    return InstrumentLinkUsable();
}

bool CKYRApp::SelectConnectedUnit() {
    if (!LinkUsable())
        return false;
    SelectUnitBySerial();
    return true;
}

void CKYRApp::OnDiagnostics() {
    if (LinkUsable())
        OpenDiagnosticsWindow(iUserKyrUnitID, m_frame.get());
}

void CKYRApp::OnDisplayDcOffsets() {
    ::OnDisplayDcOffsets([this](int model) {
        if (model == 2001) {
            DcCal window(m_frame.get());
            window.exec();
        } else if (model == 3001) {
            DcCal3001 window(m_frame.get());
            window.exec();
        } else {
            DcCal4001 window(m_frame.get());
            window.exec();
        }
    });
}

void CKYRApp::OnVoltageGainCalibration() {
    if (!SelectConnectedUnit())
        return;
    CScopeGainCal calibration;
    calibration.Execute();
}

void CKYRApp::OnTestKitCalibration() {
    if (!SelectConnectedUnit())
        return;
    if (!VerifyConnectedUnit())
        return;
    switch (iUserKyrUnitID) {
        case 3001: {
            CTestCal_3001 calibration;
            calibration.Execute();
            break;
        }
        case 4001: {
            CTestCal_4001 calibration;
            calibration.Execute();
            break;
        }
        case 2001: {
            GainCal calibration(m_frame.get());
            calibration.exec();
            break;
        }
        default:
            KyrMessageBox("Invalid iCaseKyrUnitID");
            break;
    }
}
