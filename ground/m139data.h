#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "elements/elementhost.h"
#include "elements/probeelementfinder.h"
#include "ground/editlogrecord.h"
#include "ground/groundmodeldata.h"
#include "ground/modelchange.h"
#include "ground/soilstate.h"
#include "solver/solvermodel.h"

class CxDialog;
class Electrode;
class GroundSolution;
class KYRDoc;
class M139Slvr;
struct Point3D;

namespace common {
class TextFile;
}

/// What reading or writing the ground model says when it has no data file of its own.
inline constexpr char kNoGroundDataFileText[] = "Grounding system data file name not defined";

/// An element record the reader could not turn into an element (its code names no class, or its
/// values do not fit the class): kept as read and written back in its place, so that no data of
/// the file is lost.
struct KeptElementRecord {
    int iPosition = 0;                ///< elements of the list that came before it in the file
    std::vector<std::string> vLines;  ///< the record from its ELECTRODE line to its END line
};

/// The ground model of one study case: the element list with its selection, the 256 ground layers,
/// the analysis and safety options, the soil model and soil measurements, the geographic reference
/// points, the view projections and the undo and redo lists. It owns its elements and the element
/// copies of its undo records. The elements reach it as their ElementHost, the solver as its
/// SolverModel, the probe correction as its ProbeElementFinder.
///
/// A live model changes only through a GroundCommit (ground/groundcommit.h), Undo and Redo; the file
/// readers and the case set-up build it with AppendElement. Every change bumps Revision() and tells
/// the observers.
///
/// Everything runs on the user-interface thread, except that a soil worker reads the soil data and
/// writes back the soil layers and the interpretation switch: those go through the soil lock
/// (LockSoilData, and the locked copies and setters below), which the file operations take too.
class M139Data final : public GroundModelData,
                       public ElementHost,
                       public SolverModel,
                       public ProbeElementFinder {
public:
    /// A model with the defaults; `hostDevice` is the record that would name its file (none here).
    explicit M139Data(void* hostDevice = nullptr);
    ~M139Data() override;
    M139Data(const M139Data&) = delete;
    M139Data& operator=(const M139Data&) = delete;

    /// Links the case's solver both ways.
    void AttachSolver(M139Slvr* solver);

    // ---- Element list and selection ----

    /// The elements in list (drawing) order, as `Electrode*`; sized and indexable. Valid until the
    /// next change of the list.
    auto Elements() const {
        return std::views::transform(vElements, [](const std::unique_ptr<Electrode>& e) { return e.get(); });
    }
    /// Deletes every element and empties the list, the selection and the undo and redo lists (their
    /// records name positions of the list that is gone). For readers and the case set-up.
    void DeleteAllElements();
    /// Empties the selection list and clears the selection mark of every element.
    void DeselectAll();
    /// Sets each element's list index to its position.
    void RenumberElements() override;
    /// Appends an element (taking ownership) with its list index; returns it. For readers and the
    /// case set-up, which build a model: it records no undo step and tells no observer.
    Electrode* AppendElement(std::unique_ptr<Electrode> element);
    /// Keeps exactly one meter-position marker (type 13): the last of several stays, one is made when
    /// there is none (when its class exists). 1.
    int EnsureSingleMeterPosition();
    /// Before an element of type 32 is deleted: removes it from the attachment lists of the other
    /// type-32 elements. Nothing for other types.
    void RemoveElementReferences(Electrode* element);
    /// 1 when the element is in the element list.
    int ContainsElement(const Electrode* element) const;

    // ---- Undo and redo ----

    /// Takes back the newest whole step and tells the observers; nothing when there is none.
    void Undo();
    /// Applies the newest undone step again and tells the observers.
    void Redo();
    /// The elements of the newest undo step changed again in place (the drag that follows an
    /// insertion, a second Apply of a form): that step already takes them back whole, so no record
    /// is added; the case is marked modified, the segmentation dropped and the observers hear of
    /// an edit under the step's text. Nothing without an undo step.
    void AmendNewestStep();
    /// Most undo records kept; a step larger than this is kept whole.
    static constexpr std::size_t kMaxUndoRecords = 128;

    // ---- Revision and observers ----

    /// Counts the changes of the model since it was made; every commit, undo, redo and file read
    /// adds one.
    std::uint64_t Revision() const { return m_revision; }
    /// Calls `observer` after every change, on the user-interface thread; returns the id that
    /// RemoveObserver takes.
    int AddObserver(std::function<void(const ModelChange&)> observer);
    void RemoveObserver(int id);
    /// Expires when the model goes; a ModelObservation (ground/modelobservation.h) asks it before
    /// it removes its observer.
    std::weak_ptr<const int> Lifetime() const { return m_lifetime; }
    /// After a reader or the case set-up rebuilt the element list of a live model outside a commit:
    /// the revision moves on and the observers hear of a replaced model.
    void ElementsReplaced();
    /// After a worker's findings (check highlights, corrected parameters) were applied on the
    /// user-interface thread: no undo step and the fresh solution stays, but views repaint.
    void FindingsApplied();

    // ---- Solution ----

    /// The solution of the model as it is now, or null. Every commit, undo, redo and file read
    /// drops it, unless the step changes nothing it was made of (GroundCommit::EntersNoSolvedValue,
    /// a step of plot-page elements only), and so does InvalidateAnalysis. User-interface thread.
    std::shared_ptr<const GroundSolution> Solution() const override { return m_solution; }
    /// The solution from now on: a solve of the model as it is now, or a copy of the one it holds
    /// scaled to another fault current. User-interface thread.
    void SetSolution(std::shared_ptr<const GroundSolution> solution) { m_solution = std::move(solution); }

    // ---- Ground-system file ----

    /// The entry point of the editor's Revert: the name would come from the host-device record, so
    /// without one it shows "Grounding system data file name not defined" and returns 0.
    int ReadGroundSystemData();
    /// Reads a ground-system file of either layout into the model. 1 when the whole file was read;
    /// 0 after a message, the model unchanged. Warnings about records that were kept or mended are in
    /// GetReadWarnings and are shown together once the file is read.
    int ReadGroundSystemFile(const std::string& path);
    /// Reads a file headed by the identifier line: 1 when read; 0 (model unchanged, no message) when
    /// the file cannot be opened or is not such a file; -1 (model unchanged) when it is damaged.
    int ReadNewGroundSystemData(const std::string& path);
    /// Reads the older layout; 0 after a message, the model unchanged.
    int ReadOldGroundSystemData(const std::string& path);
    /// Writes the whole model as a ground-system file, atomically. Without a path the name would
    /// come from the host-device record: "Grounding system data file name not defined" and 0.
    int WriteGroundSystemData(const std::string* path = nullptr);
    /// Writes the file's lines into an open file, with `time` (seconds since 1970) on the DATE line.
    int WriteGroundSystemFile(common::TextFile& file, std::int64_t time);
    /// The soil part; 0 (after "Soil model has not ben defined") when the soil model type lies
    /// outside 0 to 5, the soil data written all the same.
    int WriteSoilData(common::TextFile& file);
    const std::vector<std::string>& GetReadWarnings() const { return vReadWarnings; }
    /// The case ground file's lines (ground/casegroundfile.h).
    int WriteCaseGroundFile(common::TextFile& file, std::int64_t caseDate);
    int ReadCaseGroundFile(const std::string& path, int showMessages, std::int64_t caseDate);
    /// Every element record in list order, with the kept records in their places.
    void WriteElementRecords(common::TextFile& file);

    // ---- Geometry, layer and look-up services ----

    int FindNearestElementPoint(const EditorViewState& state, const Point3D& cursor,
                                Point3D& result) override;
    int GetPousTisKathetou(const EditorViewState& state, const Point3D& a, const Point3D& b,
                           Point3D& result) override;
    int FindConductorConnection(double position, const Point3D& a, const Point3D& b, Point3D& before,
                                Point3D& after) override;
    int RegisterConductorEndPoints(int which, Point3D& a, Point3D& b) override;
    /// Empty `points`, let every element append its crossings with the line a-b; the count.
    int CollectLineXCrossings(const Point3D& a, const Point3D& b, std::vector<Point3D>& points);
    int CollectLineYCrossings(const Point3D& a, const Point3D& b, std::vector<Point3D>& points);
    /// The first element whose group is probe n's name ("PROBE-1Y" for 0 ...), or null.
    Electrode* FindElementByProbeName(int n) override;
    /// Every element refreshes its conductor radius; the library-update flag is cleared.
    void UpdateLibraryData();
    /// Drops the solver's segmentation (its segments point at elements), clears its segmented
    /// and solved flags, and drops the model's solution.
    void InvalidateAnalysis();
    std::string GetLayerTitle(int layer) const override;
    bool SelectLayer(int& layer, std::string& title) override;

    // ---- Point-to-point impedance between the solver's terminals ----

    /// The point-to-point impedance form. Under ground model A (always, unless a host record of the
    /// solver chooses another model) it only says how the function would be enabled.
    void ShowPointToPointImpedance();
    /// Button k (0 from, 1 to) of the form: picks that terminal among the node interface elements;
    /// on a pick shows it on the button and updates the result. 0 when the picker was cancelled.
    int PickPointToPointTerminal(CxDialog& form, int k);
    /// Text box 2 of the form: the impedance between the chosen terminals, empty when either is not
    /// a terminal of the solution. 1.
    int UpdatePointToPointImpedance(CxDialog& form);
    /// Writes the report of every ordered terminal pair beside the case (its base path with ".txt"),
    /// atomically, and says where; 0 after "Failed to create file: " when it cannot be written.
    int WritePointToPointTable();
    /// The node picker: the bus names of the node interface elements; on OK with a row chosen sets
    /// `name` and answers true; otherwise leaves it.
    bool SelectNode(std::string& name);

    std::string sP2PFromTerminal;
    std::string sP2PToTerminal;

    // ---- Soil data shared with the soil worker ----

    /// Holds the soil lock for the lifetime of the returned object.
    std::unique_lock<std::mutex> LockSoilData() const { return std::unique_lock<std::mutex>(m_soilMutex); }
    std::vector<SoilLayer> CopySoilLayers() const;
    /// The soil layers, controls and method code under the soil lock, and back.
    SoilState CopySoilState() const;
    void SetSoilState(const SoilState& soil);
    /// A copy of every value apart from the elements, taken under the soil lock, and back.
    GroundModelData CopyModelData() const;
    void SetModelData(GroundModelData data);
    /// For readers and the case set-up; a live model's layers change through CommitSoilLayers.
    void SetSoilLayers(std::vector<SoilLayer> layers) override;
    /// The on/off switch of the multilayer soil controls that the soil interpretation writes.
    void SetSoilInterpretationSwitch(int on);
    /// Resets the first three multilayer soil controls to 8, 200 and 3.0.
    void SetDefaultSoilControls();
    /// Resets complex-image controls outside their ranges (and the last control) after a message;
    /// 1 when all three were in range.
    int CheckComplexImageParameters();

    // ---- ElementHost ----

    M139Slvr* GetSolver() override { return pM139Slvr; }
    int GetCurrentLayer() const override { return iCurrentLayer; }
    const GroundLayer* GetGroundLayer(int layer) const override;
    int GetElementCount() const override { return static_cast<int>(vElements.size()); }
    Electrode* GetElementAt(int index) override;
    /// The solver's single-element resistance and equivalent-radius search on the element; both
    /// fail without a solver (the second with its failure message).
    std::string GetCaseBasePath() const override { return CaseBasePath ? CaseBasePath() : std::string(); }
    void UpdateAllCaseViews() override {
        if (RedrawCaseViews)
            RedrawCaseViews();
    }
    /// TouchVoltageLimit or StepVoltageLimit of the model's settings.
    double GetSafetyVoltageLimit(int quantity) const override;
    PermissibleVoltage GetPermissibleVoltage(int quantity) const override;
    int EditSafetyCriteria() override;
    int ComputeSingleElementResistance(Electrode& element, double& resistance) override;
    int ComputeEquivalentRadius(Electrode& element, double& radius) override;

    // ---- SolverModel ----

    SolverElement* ElementAt(int index) const override;
    void DeleteElementAt(int index) override;
    int IsLayerActive(int layer) const override;
    int HasGroundData() const override { return bElementsRead; }
    int HasSoilData() const override { return bSoilRead; }
    /// The caller holds the soil lock while a soil worker may write the layers.
    const std::vector<SoilLayer>& GetSoilLayers() const override { return vSoilLayers; }
    MultilayerSoilControls& GetSoilControls() override { return soilControls; }
    GroundModelOptions& GetOptions() override { return options; }
    const GroundModelOptions& GetOptions() const override { return options; }

    // ---- Links and state ----

    std::deque<EditLogRecord> vUndoList;
    std::deque<EditLogRecord> vRedoList;
    KYRDoc* pDoc = nullptr;
    void* pHostDevice = nullptr;  ///< not owned; never set in this program
    M139Slvr* pM139Slvr = nullptr;
    std::vector<Electrode*> vSelection;  ///< not owned, in selection order
    /// Which elements the bill of materials counts: a layer, -1 the selected ones, -2 all.
    int iBomFilter = 0;
    std::vector<KeptElementRecord> vKeptRecords;
    int bModified = 0;       ///< 1 after a change (a commit, an undo or a redo)
    int bElementsRead = 0;   ///< the last file read had an element record (or the solution was reset)
    int bSoilRead = 0;       ///< the last file read had soil layers or a soil measurement
    int bUpdateLibrary = 0;  ///< refresh the conductor data after the next file read
    /// Marks the owning document modified; installed by the document.
    std::function<void()> SetDocumentModified;
    /// The case title and the case path without extension; installed by the document.
    std::function<std::string()> CaseTitle;
    std::function<std::string()> CaseBasePath;
    /// Redraws every view of the case; installed by the document.
    std::function<void()> RedrawCaseViews;

private:
    friend class GroundFileReader;
    friend class OldGroundFileReader;
    friend class GroundCommit;

    /// Appends the records of one step to the undo list (dropping the oldest whole steps beyond the
    /// limit) and empties the redo list.
    void PushUndoStep(std::vector<EditLogRecord> records);
    /// After a change of the element list: the case is modified (unless the change is a result the
    /// case's data give again, `markModified` false), the segmentation is gone (unless the step keeps
    /// a solution made in the model as it now is), the revision moves on and the observers hear of it.
    void ElementsChanged(ModelChange::Kind kind, const std::string& description, bool keepSolution = false,
                         bool markModified = true);
    /// Bumps the revision and calls every observer.
    void Notify(ModelChange::Kind kind, const std::string& description);

    /// Replaces the model by a file's contents read into `data` and `elements`: the undo and redo
    /// lists go, the revision moves on and the observers hear of it.
    void TakeOverFile(GroundModelData& data, std::vector<std::unique_ptr<Electrode>>& elements,
                      std::vector<KeptElementRecord>& kept);
    /// The soil lines both files share; the caller holds the soil lock (SOIL_MODEL: layers needed).
    std::string FormatSoilControlsLine() const;
    std::string FormatSoilModelLine() const;
    /// Shows the collected read warnings in one message.
    void ShowReadWarnings(const std::string& path) const;
    /// Applies a record to the element list into `result`; the undo and redo bodies.
    void ApplyRecord(EditLogRecord& record, EditLogRecord& result, bool redo);
    void UndoOrRedo(std::deque<EditLogRecord>& from, std::deque<EditLogRecord>& to, bool redo);

    std::vector<std::unique_ptr<Electrode>> vElements;  ///< in list (drawing) order
    std::vector<std::string> vReadWarnings;
    mutable std::mutex m_soilMutex;
    /// Open commits keeping the soil as it was (GroundCommit::ModifySoil): at most one.
    int m_soilKeepers = 0;
    std::uint64_t m_revision = 0;
    std::shared_ptr<const GroundSolution> m_solution;
    std::vector<std::pair<int, std::function<void(const ModelChange&)>>> m_observers;
    int m_nextObserverId = 1;
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};

/// The program version text written after PROGRAM_VERSION; its second word identifies the release,
/// so that the solver's sections of a file are read back only by the release that wrote them.
extern std::string g_ProgramVersionText;
