#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QStringList>

#include "app/documenthost.h"
#include "app/ui/commandtarget.h"

class CChildFrame;
class CMainFrame;
class KYRDoc;
class KyrDaq;
class QMdiSubWindow;

namespace platform {
class StatusSink;
}  // namespace platform

/// The application: the start (start dialog, main frame, folders, configuration, link monitor),
/// the open documents with their windows, the commands that need no case, and the end.
class CKYRApp final : public QObject, public DocumentHost, public CommandTarget {
    Q_OBJECT
public:
    CKYRApp();
    ~CKYRApp() override;

    /// Runs the start. `arguments` may hold "--serial N", which answers the start dialog (for
    /// unattended starts); nothing else on the command line opens anything. False when the
    /// program is to end at once (the start dialog was quit).
    bool InitInstance(const QStringList& arguments, platform::StatusSink& status);
    /// Closes the documents and runs the end: configuration written, link monitor stopped.
    void ExitInstance();

    CMainFrame* Frame() const { return m_frame.get(); }
    /// Opens a case file (or brings its open document forward); nullptr when it cannot be opened.
    KYRDoc* OpenDocumentFile(const std::string& path);
    /// A new case; with `restoreViews` its views are set up as New Study Case does. `caseForm` sets
    /// the case up in place of the new-case form.
    KYRDoc* NewDocument(bool restoreViews, const std::function<int(KyrDaq&)>& caseForm = {});
    KYRDoc* ActiveDocument() const;
    std::vector<KYRDoc*> Documents() const;
    /// Opens one more window of template `resource` (529 case view, 517 editor, 520 3-D view)
    /// on the document and returns its view.
    QWidget* OpenDocumentView(KYRDoc& document, int resource);

    // DocumentHost.
    void ConfirmKeepOtherCases() override;
    std::vector<CaseView*> CaseViews(const KYRDoc& document) override;
    void OpenCaseView(KYRDoc& document) override;
    void TileChildWindows() override;
    void HoldEmptyCaseViews(KYRDoc& document) override;
    void SendToViews(KYRDoc& document, const void* sender, int code, int value) override;
    void RefreshView(CaseView& view) override;
    void CopyViewPlot(CaseView& view) override;
    void CloseDocument(KYRDoc& document) override;
    int DocumentCount() override;
    void AddToRecentFiles(const std::string& path) override;
    void SetToolbars(int main, int second) override;
    std::optional<std::string> ChooseSaveFile(const std::string& folder,
                                              const std::string& initialName) override;

    // The application's commands.
    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;
    /// The Test Kit Calibration command: link checks, then the calibration of the entered model.
    void OnTestKitCalibration();
    /// The Voltage Gain Calibration command: link checks, then the voltage gain calibration window.
    void OnVoltageGainCalibration();
    /// The DC offset command: link checks, then the DC offset window of the entered model.
    void OnDisplayDcOffsets();
    /// The Diagnostics command: link checks, then the diagnostics window of the entered model (the
    /// unit is not selected: the window follows the current case's unit).
    void OnDiagnostics();
    /// The link checks of the unit commands (messages on refusal); true when they pass.
    bool LinkUsable();
    /// The link checks, then the entered unit selected.
    bool SelectConnectedUnit();

private:
    class DocumentCommands;

    std::optional<int> AskSerialNumber(const QStringList& arguments);
    CChildFrame* ActiveChildFrame() const;
    std::vector<CChildFrame*> FramesOf(const KYRDoc& document) const;
    /// Numbers the document's windows in the order they were opened when it has several, as
    /// "Title:2"; a document's only window has no number.
    void NumberWindows(const KYRDoc& document);
    bool IsOpen(const KYRDoc* document) const;
    void OnFrameActivated(QMdiSubWindow* window);
    void UpdateTitles();
    bool CanExit();
    void OnFileOpen();
    void OnOpenMultiple();
    /// The auto report: its dialog, the cases, then its worker on the first case that opens.
    void OnAutoReport();
    /// Asks a running auto report to stop and waits for its worker.
    void StopAutoReport();
    /// Pack (1) or Unpack (2).
    void OnPackUnpack(int mode);
    std::vector<CommandTarget*> Targets();
    /// Shows the case views that HoldEmptyCaseViews minimised and tiles the windows.
    void ReleaseHeldCaseViews(KYRDoc& document);

    std::unique_ptr<CMainFrame> m_frame;
    std::vector<std::unique_ptr<KYRDoc>> m_documents;
    /// Cases whose further case views wait minimised for measured data.
    std::set<const KYRDoc*> m_heldCases;
    std::unique_ptr<DocumentCommands> m_documentCommands;
    std::vector<std::string> m_recentFiles;
    /// Where the last Unpack ended (empty: the study-case folder).
    std::string m_unpackFolder;
    /// 1 while "Open Extra" opens a case: it asks whether to keep the other cases open.
    int m_askKeepOtherCases = 0;
    std::thread m_autoReportWorker;
};
