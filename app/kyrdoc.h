#pragma once

#include <functional>
#include <memory>
#include <string>

class CaseView;
class CSoil;
class DocumentHost;
class KyrAnal;
class KyrDaq;
class M139Data;
class M139Slvr;

/// Document message code that makes every view repaint at once.
inline constexpr int kDocRedrawViews = 5;

/// One open study case: the owner of its five case objects (acquisition, analysis, solver, ground
/// model, soil interpretation), its path, title and modified flag, the commands of the case menu,
/// and the way acquisition and analysis make the views repaint. The window layer (a DocumentHost)
/// keeps the views and windows.
class KYRDoc {
public:
    explicit KYRDoc(DocumentHost& host);
    ~KYRDoc();
    KYRDoc(const KYRDoc&) = delete;
    KYRDoc& operator=(const KYRDoc&) = delete;

    // Case objects, owned; created in this order and deleted in this order.
    KyrDaq* pKyrDaq = nullptr;
    KyrAnal* pKyrAnal = nullptr;
    M139Slvr* pM139Slvr = nullptr;
    M139Data* pM139Data = nullptr;
    CSoil* pSoil = nullptr;
    /// The probe-arrangement warning the user last accepted for this case (measurement and
    /// playback workers only, one at a time).
    std::string acceptedArrangementWarning;

    // --- Life cycle ------------------------------------------------------------------------------
    /// A new case; "KYR communications are disabled!" when no link is configured. `caseForm` sets
    /// the case up in place of the new-case form (KyrDaq::NewCase).
    bool OnNewDocument(const std::function<int(KyrDaq&)>& caseForm = {});
    /// Opens the case of `path`.
    bool OnOpenDocument(const std::string& path);
    /// Closes the document (nothing asked); the toolbars of an empty frame come back with the last
    /// document. The document is destroyed: do not use it afterwards.
    void OnCloseDocument();
    /// True when the document may close: refused while a measurement runs, and asked when there
    /// are unsaved changes.
    bool SaveModified();

    // --- Framework state --------------------------------------------------------------------------
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified) { m_modified = modified; }
    const std::string& GetPathName() const { return m_pathName; }
    /// Sets the path and the title (its file name); optionally adds it to the recent files.
    void SetPathName(const std::string& path, bool addToRecentFiles);
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }
    DocumentHost& Host() const { return m_host; }

    // --- Services for other parts -----------------------------------------------------------------
    M139Slvr* GetSolver() const { return pM139Slvr; }
    std::string GetCaseName() const;
    std::string GetCaseBasePath() const;
    /// True when the case's raw data file exists: it has been measured (or is being measured).
    bool HasMeasurement() const;
    std::string GetCaseTitle() const;
    /// Sends the message to every view except `sender` (nullptr: all views).
    void BroadcastToViews(const void* sender, int code, int value);
    /// Copies the settings of the case views into the case's view records.
    void SaveViewAttributes();
    /// After New or Open: the document title, one case view per stored record, tiled, each
    /// view given its record.
    void RestoreCaseViews();
    /// Writes the case files and clears the modified flag; 1 or 0.
    int SaveCase();
    /// For every case view in view order: its plot goes to the clipboard, then its title is shown
    /// in a message box, so that each plot can be pasted before the next one replaces it. Callable
    /// from a worker (the views are read on the user-interface thread).
    void CopyCaseViewPlots();
    /// Copies the model list `oldPath` to `newPath`, renaming its file names to the new case and
    /// copying the files it names. False (with nothing written) when either file cannot be opened;
    /// names in `failed` the listed files that could not be copied.
    static bool CopyModelListFile(const std::string& oldPath, const std::string& newPath,
                                  std::string* failed = nullptr);

    // --- Commands --------------------------------------------------------------------------------
    /// "Study Case Parameters": the measurement set-up form; after OK the view settings are taken
    /// into the case and the case counts as changed.
    void OnStudyCaseParameters();
    /// "Manual Calibration Data": the unit calibration of the case (gain factors, divider
    /// resistors) in a message.
    void OnManualCalibrationData();
    void OnFileSave();
    void OnFileSaveAs();
    void OnCreateNextFile();
    /// The estimation data of the case's analysis (for development use).
    void OnEstimationData();
    /// "Results": the final report of the case.
    void OnResults();
    /// "Average Soil Resistivity".
    void OnAverageSoilResistivity();
    /// The case's probe results and measurement set-up in their report forms.
    void OnProbeParameters();
    void OnMeasurementParameters();
    /// The CT and laboratory calibrations from the acquired case (developer layout only).
    void OnCtCalibration();
    void OnLabCalibration();
    /// The dialog bar's Measure and PlayBack: the case's measurement or playback on its worker.
    void OnMeasure();
    void OnPlayBack();
    void OnStop();
    void OnPause();

private:
    void CreateCaseObjects();
    /// Save As and Create Next File (`next`).
    void SaveCaseAs(bool next);

    DocumentHost& m_host;
    bool m_modified = false;
    std::string m_pathName;
    std::string m_title;
};

KyrDaq* GetDocKyrDaq(KYRDoc* document);
KyrAnal* GetDocKyrAnal(KYRDoc* document);
void MarkDocumentModified(KYRDoc* document);
void SetDocumentModified(KYRDoc* document, int flag);
/// Makes every view of the document repaint at once; nothing for nullptr.
void RedrawCaseViews(KYRDoc* document);
/// The document's CopyCaseViewPlots; nothing for nullptr.
void CopyCaseViewPlots(KYRDoc* document);
/// The folder of the document's ground model file: not kept in this program, so it says so and
/// gives an empty text.
std::string GetDocDirectory();
/// The case's analysis after a measurement or playback: its set-up, then the analysis of the
/// case's function; 1 when both completed, 0 without a document.
int RunDocumentAnalysis(KyrDaq& daq);
/// A case of a combined soil playback handed to the combined analysis as entry `index`: with the
/// development soil method its set-up runs and its results go to its results file, otherwise its
/// soil records are added to the soil interpretation's. 0 without a document.
int StoreOpenCaseResults(KyrDaq& daq, int index);
/// The combined analysis of the soil cases played back together: the development soil analysis, or
/// the start of the soil interpretation over every case's records. 0 without a document.
int RunCombinedAnalysis(KyrDaq& daq);
/// The worker's save of the case before a measurement: the document's SaveCase on the user-interface
/// thread (it reads the views); 0 without a document.
int SaveDocumentCase(KyrDaq& daq);
/// The solver's check of the probe arrangement of the case; 1 without a solver.
int CheckDocumentProbeArrangement(KyrDaq& daq);
/// Installs the services the acquisition and the analysis take from the documents, and removes them.
void InstallDocumentHooks();
void RemoveDocumentHooks();
