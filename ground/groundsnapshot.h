#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "elements/elementhost.h"
#include "elements/probeelementfinder.h"
#include "ground/elementfindings.h"
#include "ground/groundmodeldata.h"
#include "solver/solvermodel.h"

class M139Data;
class SegmentTable;

/// A worker's private copy of a case's ground model: the model data and a clone of every element,
/// taken on the user-interface thread. A run's own solver and the probe correction read it in place
/// of the live model while a measurement or a playback runs, so that the data check may highlight,
/// exclude and renumber, and the set-up rewrite parameters, without touching what the views paint.
/// The clones name the snapshot as their host, so that nothing they do reaches the live list.
///
/// The snapshot keeps its own soil layers, taken with the model: the measurement analysis works on
/// them (its solves read them there), and when the run's analysis completes they are its soil
/// estimate, which the findings hand back to the live model.
class GroundModelSnapshot final : public ElementHost, public SolverModel, public ProbeElementFinder {
public:
    /// Copies `model` on the user-interface thread (each element's geometry is encoded into its
    /// parameters first, as cloning does).
    explicit GroundModelSnapshot(M139Data& model);
    ~GroundModelSnapshot() override;
    GroundModelSnapshot(const GroundModelSnapshot&) = delete;
    GroundModelSnapshot& operator=(const GroundModelSnapshot&) = delete;

    /// The worker reset the ground solution: the ground-data and soil-data flags hold from now on.
    void MarkSolutionReset();
    /// The run's analysis completed: its soil, when it changed, is an estimate the model takes.
    void KeepSoilEstimate() { m_soilEstimated = true; }
    /// The soil layers as the snapshot took them from the model.
    const std::vector<SoilLayer>& SoilLayersTaken() const { return m_soilTaken; }
    /// What the run changed against the elements as they were taken; read once the worker is done.
    ElementFindings CollectFindings() const;
    /// The solver of the run (its own, made for this snapshot): the clones segment into it and the
    /// single-element solves they ask for run on it. Until then the case's solver. UI thread.
    void UseSolver(M139Slvr* solver);
    /// Points the segments owned by live elements at their clones, and those that read the live
    /// model's options at the snapshot: a copy of the case's segmentation then reads nothing live
    /// while the run lasts. UI thread, before the worker starts.
    void TakeOwnersOver(SegmentTable& segments);
    /// Points the segments owned by clones back at the live elements they were taken from (null
    /// when the user removed one since), and those that read the snapshot's options at the live
    /// model, so that the solver outlives the snapshot. UI thread.
    void HandOwnersBack(SegmentTable& segments, M139Data& model) const;
    /// Once the solver reads the live model again: the run's soil estimate becomes the model's as
    /// one undo step "Soil Estimation" that keeps the run's solution. Without an estimate, or when
    /// the model's soil changed while the run lasted (that soil stays), a solution made in a soil
    /// the model does not have is dropped. UI thread.
    void HandSoilBack(M139Data& model, const ElementFindings& findings) const;

    // ---- SolverModel ----

    int GetElementCount() const override { return static_cast<int>(m_entries.size()); }
    SolverElement* ElementAt(int index) const override;
    /// Removes the clone from the snapshot only.
    void DeleteElementAt(int index) override;
    void RenumberElements() override;
    int IsLayerActive(int layer) const override;
    int HasGroundData() const override { return m_elementsRead; }
    int HasSoilData() const override { return m_soilRead; }
    /// The run's soil: the model's when the snapshot was taken, until the analysis sets its own.
    const std::vector<SoilLayer>& GetSoilLayers() const override { return m_data.vSoilLayers; }
    void SetSoilLayers(std::vector<SoilLayer> layers) override { m_data.vSoilLayers = std::move(layers); }
    MultilayerSoilControls& GetSoilControls() override { return m_data.soilControls; }
    GroundModelOptions& GetOptions() override { return m_data.options; }
    const GroundModelOptions& GetOptions() const override { return m_data.options; }

    // ---- ProbeElementFinder ----

    /// The first clone that carries probe n's reserved name, or null.
    Electrode* FindElementByProbeName(int probe) override;

    // ---- ElementHost (for the clones) ----

    M139Slvr* GetSolver() override { return m_solver; }
    int GetCurrentLayer() const override { return m_data.iCurrentLayer; }
    const GroundLayer* GetGroundLayer(int layer) const override;
    Electrode* GetElementAt(int index) override;
    std::string GetLayerTitle(int layer) const override;
    /// A snapshot is not edited: no snaps, no pickers.
    int FindNearestElementPoint(const EditorViewState&, const Point3D&, Point3D&) override { return 0; }
    int GetPousTisKathetou(const EditorViewState&, const Point3D&, const Point3D&, Point3D&) override {
        return 0;
    }
    bool SelectLayer(int&, std::string&) override { return false; }
    int FindConductorConnection(double, const Point3D&, const Point3D&, Point3D&, Point3D&) override {
        return 0;
    }
    int RegisterConductorEndPoints(int, Point3D&, Point3D&) override { return 0; }
    /// The live model's solves, on the run's solver while the snapshot has one: they work on a
    /// private copy of it and touch no element of either list.
    int ComputeSingleElementResistance(Electrode& element, double& resistance) override;
    int ComputeEquivalentRadius(Electrode& element, double& radius) override;

private:
    /// One clone with what it was taken from.
    struct Entry {
        std::unique_ptr<Electrode> clone;
        Electrode* source = nullptr;  ///< the live element; used only while it is in the list
        int index = 0;                ///< the source's position in the live list
        int highlight = 0;
        int equivStatus = 0;
        std::vector<double> parameters;
    };

    /// The live model: the single-element solves that an element's form asks for go to it.
    M139Data& m_model;
    M139Slvr* m_solver = nullptr;
    GroundModelData m_data;
    MultilayerSoilControls m_controlsTaken;
    std::vector<SoilLayer> m_soilTaken;
    std::vector<Entry> m_entries;
    int m_elementsRead = 0;
    int m_soilRead = 0;
    bool m_solutionReset = false;
    bool m_soilEstimated = false;
};
