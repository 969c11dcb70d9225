// The worker's snapshot of a ground model: the solver's data check runs on the clones, what it
// found reaches the live elements only when the findings are applied, and the segmentation made
// on the clones is handed back to the live elements. The run's soil stays in the snapshot until a
// completed analysis hands it back as one undo step that keeps the run's solution.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/lengthunits.h"
#include "ground/groundcommit.h"
#include "ground/groundsnapshot.h"
#include "solver/ccondseg.h"
#include "solver/segmenttable.h"
#include "solver/soillayer.h"
#include "tests/ground/groundfixture.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace groundtest {
namespace {

/// A stand-in whose only shape value is its burial depth (feet). Its data check, as a real check
/// may, mends what it refuses: an element above the surface is put back on it and reported.
class DepthElement final : public Electrode {
public:
    explicit DepthElement(ElementHost* host, double depthFeet = 1.0) : Electrode(host) {
        SetDefaults();
        SetParameters({depthFeet});
        ParametersToGeometry();
    }
    std::unique_ptr<Electrode> Clone() override {
        auto copy = std::make_unique<DepthElement>(pDocument);
        CopyTo(*copy);
        return copy;
    }
    void SetDefaults() override { ApplyDirectiveDefaults(21, 1, 1, false); }
    void ParametersToGeometry() override { m_depth = vParameters[0] * kMetresPerFoot; }
    void GeometryToParameters() override { vParameters[0] = m_depth * kFeetPerMetre; }
    void PlaceAt(double, double, double, int) override {}
    double GetDepth() const override { return m_depth; }
    int Check(int& remove) override {
        remove = 0;
        if (m_depth >= 0.0)
            return 1;
        m_depth = 0.0;
        GeometryToParameters();
        return 0;
    }

private:
    double m_depth = 0.0;
};

class GroundSnapshot : public GroundTest {
protected:
    Electrode* Add(double depthFeet, const std::string& group = "MAIN") {
        auto element = std::make_unique<DepthElement>(&m_model, depthFeet);
        element->sGroup = group;
        return m_model.AppendElement(std::move(element));
    }
};

TEST_F(GroundSnapshot, DataCheckFindingsReachTheLiveElementsOnlyWhenApplied) {
    Electrode* buried = Add(2.0);
    Electrode* raised = Add(-1.5);
    GroundModelSnapshot snapshot(m_model);
    // Taking the snapshot encodes the live geometry (on this thread): the run must leave that be.
    const std::vector<double> taken = raised->vParameters;
    m_solver.AttachModel(&m_model, &snapshot);
    const int checked = m_solver.CheckUserData();
    m_solver.AttachModel(&m_model, &m_model);
    ASSERT_EQ(checked, 1);
    // The solver's complex-image set-up may change its controls on the snapshot too.
    snapshot.GetSoilControls().dKernelRangeFactor = 5.0;
    m_model.SetSoilInterpretationSwitch(1);  // the soil worker's own write meanwhile

    EXPECT_EQ(raised->GetHighlight(), 0);
    EXPECT_EQ(raised->vParameters, taken) << "the worker mended its clone only";
    EXPECT_EQ(snapshot.ElementAt(1)->GetHighlight(), 2);

    const ElementFindings findings = snapshot.CollectFindings();
    ASSERT_EQ(findings.vElements.size(), 1u);
    EXPECT_EQ(findings.vElements[0].iIndex, 1);
    std::vector<ModelChange::Kind> heard;
    m_model.AddObserver([&](const ModelChange& change) { heard.push_back(change.kind); });
    EXPECT_EQ(ApplyElementFindings(m_model, findings), 1);
    EXPECT_EQ(heard, std::vector{ModelChange::Kind::Findings}) << "views repaint the highlights";
    EXPECT_EQ(buried->GetHighlight(), 0);
    EXPECT_EQ(raised->GetHighlight(), 2);
    EXPECT_EQ(raised->vParameters, std::vector<double>{0.0});
    EXPECT_EQ(raised->GetDepth(), 0.0);
    EXPECT_EQ(m_model.soilControls.dKernelRangeFactor, 5.0);
    EXPECT_EQ(m_model.soilControls.iUseStoredModel, 1) << "the interpretation's switch is not the run's";
}

TEST_F(GroundSnapshot, FindingsFollowTheirElementsWhenTheUserDeletesOthersMeanwhile) {
    Add(1.0);
    Electrode* second = Add(1.0);
    GroundModelSnapshot snapshot(m_model);
    snapshot.ElementAt(0)->SetHighlight(3);
    snapshot.ElementAt(1)->SetHighlight(5);
    m_model.DeleteElementAt(0);

    EXPECT_EQ(ApplyElementFindings(m_model, snapshot.CollectFindings()), 1);
    EXPECT_EQ(second->GetHighlight(), 5);
}

TEST_F(GroundSnapshot, ClonesAnswerTheWorkerAndItsSegmentsGoBackToTheLiveElements) {
    Add(1.0);
    Electrode* probe = Add(1.0, "PROBE-1Y");
    GroundModelSnapshot snapshot(m_model);
    Electrode* clone = snapshot.FindElementByProbeName(0);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, probe);
    EXPECT_EQ(clone->pDocument, &snapshot) << "a clone's host is the snapshot, not the live model";
    EXPECT_EQ(snapshot.FindElementByProbeName(1), nullptr);

    SegmentTable segments;
    segments.Append(std::make_unique<CCondSeg>(&snapshot, &m_solver)).pOwner = clone;
    segments.Append(std::make_unique<CCondSeg>(&snapshot, &m_solver)).pOwner = snapshot.ElementAt(0);
    m_model.DeleteElementAt(0);
    snapshot.HandOwnersBack(segments, m_model);
    EXPECT_EQ(segments[0].pOwner, probe);
    EXPECT_EQ(segments[1].pOwner, nullptr) << "the user deleted that element";
    // The segments read their model's options when evaluated, after the snapshot has gone too.
    EXPECT_EQ(segments[0].pModel, &m_model);
    EXPECT_EQ(segments[1].pModel, &m_model);
}

TEST_F(GroundSnapshot, TheRunsSoilStaysInTheSnapshotUntilACompletedAnalysisHandsItBack) {
    const std::vector<SoilLayer> taken = m_model.CopySoilLayers();
    const std::vector<SoilLayer> estimate = {{4.5, 320.0, 10.0}, {0.0, 75.0, 10.0}};
    const std::vector<SoilLayer> typed = {{2.0, 50.0, 10.0}, {0.0, 500.0, 10.0}};
    struct Case {
        const char* what;
        bool completed;          // the run's analysis ended well
        bool estimated;          // the analysis set a soil of its own
        bool userEditMeanwhile;  // the live soil was committed while the run lasted
        const std::vector<SoilLayer>* after;
        bool step;  // "Soil Estimation" is the newest undo step
        bool solutionKept;
    };
    const Case cases[] = {
        {"completed with a new soil", true, true, false, &estimate, true, true},
        {"completed in the soil it took", true, false, false, &taken, false, true},
        {"interrupted after it set a soil", false, true, false, &taken, false, false},
        {"interrupted in the soil it took", false, false, false, &taken, false, true},
        {"completed while the user set a soil", true, true, true, &typed, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_model.SetSoilLayers(taken);
        m_model.vUndoList.clear();
        m_model.bModified = 0;
        GroundModelSnapshot snapshot(m_model);
        if (c.estimated)
            snapshot.SetSoilLayers(estimate);
        EXPECT_TRUE(SameSoilLayers(m_model.CopySoilLayers(), taken)) << "the run wrote the live soil";
        if (c.userEditMeanwhile) {
            ASSERT_EQ(CommitSoilLayers(m_model, typed, "Soil Layers"), 1);
        }
        if (c.completed)
            snapshot.KeepSoilEstimate();
        const ElementFindings findings = snapshot.CollectFindings();
        EXPECT_EQ(findings.soilEstimate.has_value(), c.completed && c.estimated);
        m_model.bModified = c.userEditMeanwhile ? 1 : 0;
        SolverState(m_solver).bSegmented = SolverState(m_solver).bSolved = 1;  // the run's solution

        snapshot.HandSoilBack(m_model, findings);
        EXPECT_TRUE(SameSoilLayers(m_model.CopySoilLayers(), *c.after));
        EXPECT_EQ(!m_model.vUndoList.empty() && m_model.vUndoList.back().sDescription == "Soil Estimation",
                  c.step);
        // The estimate is a result the case's data give again, not a change of the user's.
        EXPECT_EQ(m_model.bModified, c.userEditMeanwhile ? 1 : 0);
        EXPECT_EQ(m_solver.IsSegmented() + m_solver.IsSolved(), c.solutionKept ? 2 : 0);
        if (c.step) {
            m_model.Undo();
            EXPECT_TRUE(SameSoilLayers(m_model.CopySoilLayers(), taken));
            EXPECT_EQ(m_solver.IsSolved(), 0) << "the solution was made in the estimate";
        }
    }
}

}  // namespace
}  // namespace groundtest
