// The commit path of the ground model: what a pushed, reverted or dropped commit leaves, what the
// observers hear, that no segment outlives a change, and the element properties form run on it.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/folders.h"
#include "elements/electrode.h"
#include "elements/grd_ge02.h"
#include "forms/cxbutton.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "ground/elementclipboard.h"
#include "ground/elementedits.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "ground/modelobservation.h"
#include "library/clbe.h"
#include "platform/testing/memoryclipboard.h"
#include "platform/testing/scopedservice.h"
#include "solver/ccondseg.h"
#include "solver/groundsolution.h"
#include "tests/ground/groundfixture.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace groundtest {
namespace {

using Kind = ModelChange::Kind;

class Commit : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            auto element = Polyline(2, {1.5, 2, 0, 0, static_cast<double>(i), 0});
            element->sName = 'e' + std::to_string(i);
            m_model.AppendElement(std::move(element));
        }
    }
    Electrode& At(int position) { return *m_model.GetElementAt(position); }
};

TEST_F(Commit, RevertedOrDroppedLeavesTheModelAsItWas) {
    At(0).iHighlight = 3;
    const std::string before = Write(m_model);
    const auto revision = m_model.Revision();
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropped" : "reverted");
        m_model.vSelection = {&At(0)};
        At(0).SetSelected(1);
        {
            GroundCommit commit(m_model);
            commit.Modify(At(0));
            At(0).vParameters[4] = 99;
            At(0).iGndLayer = 5;
            commit.Add(Polyline(2, {1.5, 2, 7, 7, 8, 8}));
            commit.Remove(At(1));
            commit.Reorder({&At(2)}, GroundCommit::Order::ToBack);
            if (!drop)
                commit.Revert();
        }
        EXPECT_EQ(Write(m_model), before);
        EXPECT_TRUE(m_model.vUndoList.empty());
        EXPECT_EQ(m_model.Revision(), revision);
        EXPECT_EQ(m_model.bModified, 0);
        ASSERT_EQ(m_model.vSelection.size(), 1u);
        EXPECT_EQ(m_model.vSelection[0], &At(0)) << "the selection names the element put back";
        EXPECT_EQ(At(0).iSelected, 1) << "the element put back keeps its selection mark";
        EXPECT_EQ(At(0).iHighlight, 3) << "and its highlight";
    }
}

TEST_F(Commit, ObserversHearEachChangeOnceWithRisingRevisions) {
    std::vector<ModelChange> heard;
    const int id = m_model.AddObserver([&](const ModelChange& change) { heard.push_back(change); });
    const auto start = m_model.Revision();
    auto change = [&](const std::string& text) {
        GroundCommit commit(m_model);
        commit.Modify(At(0));
        At(0).vParameters[4] += 1;
        return commit.Push(text);
    };
    ASSERT_EQ(change("First"), 1);
    ASSERT_EQ(change("Second"), 1);
    GroundCommit(m_model).Push("Empty");
    {
        GroundCommit reverted(m_model);
        reverted.Modify(At(1));
        reverted.Revert();
    }
    m_model.Undo();
    m_model.Redo();
    m_model.vRedoList.clear();
    m_model.Redo();  // nothing to redo: nothing heard

    // A file read replaces the model whole and takes its undo steps with it.
    ASSERT_EQ(Read(m_model, Write(m_model)), 1);
    EXPECT_TRUE(m_model.vUndoList.empty());

    const std::vector<std::pair<Kind, std::string>> expected = {
        {Kind::Edit, "First"},  {Kind::Edit, "Second"}, {Kind::Undo, "Second"},
        {Kind::Redo, "Second"}, {Kind::Replaced, ""},
    };
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].kind, expected[i].first) << i;
        EXPECT_EQ(heard[i].description, expected[i].second) << i;
        EXPECT_EQ(heard[i].revision, start + i + 1) << i;
    }
    EXPECT_EQ(m_model.Revision(), heard.back().revision);

    m_model.RemoveObserver(id);
    change("Unheard");
    EXPECT_EQ(heard.size(), expected.size());
}

// A view holds its observation for as long as it shows the model: it ends when the view goes, when
// the observation moves to another holder, or harmlessly after the model went first.
TEST(ModelObservations, EndWithTheirHolderOrAfterTheirModel) {
    int heard = 0;
    auto model = std::make_unique<M139Data>();
    {
        ModelObservation observation(*model, [&](const ModelChange&) { ++heard; });
        model->ElementsReplaced();
        ModelObservation moved = std::move(observation);
        model->ElementsReplaced();
    }
    model->ElementsReplaced();
    EXPECT_EQ(heard, 2);

    ModelObservation outlived(*model, [&](const ModelChange&) { ++heard; });
    model.reset();
    outlived.Reset();  // the model went first: nothing to remove
    EXPECT_EQ(heard, 2);
}

TEST_F(Commit, NoSegmentOutlivesAChangeOfItsElement) {
    // The solver's segments point at their elements: after a push, a revert (which puts a copy in
    // the element's place) or an undo, the element they point at may be gone.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"push",
         [&] {
             GroundCommit commit(m_model);
             commit.Modify(At(0));
             commit.Push("Change");
         }},
        {"revert",
         [&] {
             GroundCommit commit(m_model);
             commit.Modify(At(0));
             commit.Revert();
         }},
        {"undo", [&] { m_model.Undo(); }},
        {"redo", [&] { m_model.Redo(); }},
    };
    for (const auto& [name, apply] : changes) {
        auto segment = std::make_unique<CCondSeg>(&m_model, &m_solver);
        segment->pOwner = &At(0);
        m_solver.ConductorSegments().Append(std::move(segment));
        SolverState(m_solver).bSegmented = 1;
        SolverState(m_solver).bSolved = 1;
        apply();
        EXPECT_TRUE(m_solver.ConductorSegments().Empty()) << name;
        EXPECT_EQ(m_solver.IsSegmented() + m_solver.IsSolved(), 0) << name;
    }
}

TEST_F(Commit, TheModelsSolutionStaysOnlyWhereAStepChangedNothingItWasSolvedFrom) {
    // A map shown with the solution of a model that changed since reads as the new model's: every
    // step that changes what is solved drops the solution; a step of plot-page elements (frames,
    // profile lines, the plot scale) and a reverted edit leave it.
    At(2).iPageId = 2;  // stands for a plot frame
    const auto solution = std::make_shared<GroundSolution>();
    const std::vector<std::tuple<const char*, bool, std::function<void()>>> steps = {
        {"a conductor moved", false,
         [&] {
             GroundCommit commit(m_model);
             commit.Modify(At(0));
             At(0).vParameters[0] += 1.0;
             commit.Push("Move");
         }},
        {"a plot frame moved", true,
         [&] {
             GroundCommit commit(m_model);
             commit.Modify(At(2));
             At(2).vParameters[0] += 1.0;
             commit.Push("Move");
         }},
        {"a plot frame added and removed", true,
         [&] {
             GroundCommit add(m_model);
             auto frame = Polyline(2, {1.5, 2, 0, 0, 5, 0});
             frame->iPageId = 2;
             add.Add(std::move(frame));
             add.Push("Insert");
             GroundCommit remove(m_model);
             remove.Remove(At(m_model.GetElementCount() - 1));
             remove.Push("Delete");
         }},
        {"a plot frame and a conductor moved", false,
         [&] {
             GroundCommit commit(m_model);
             commit.Modify(At(2));
             commit.Modify(At(1));
             commit.Push("Move");
         }},
        {"a conductor edit cancelled", true,
         [&] {
             GroundCommit commit(m_model);
             commit.Modify(At(0));
             At(0).vParameters[0] += 1.0;
             commit.Revert();
         }},
        {"a new soil", false,
         [&] {
             CommitSoilLayers(m_model, {{0.0, 250.0, 10.0}}, "Soil Model");
         }},
        {"a soil the case's solver solved", false,
         [&] {
             CommitFoundSoilLayers(m_model, {{0.0, 350.0, 10.0}}, "Soil Estimation", true);
         }},
        {"an undo", false, [&] { m_model.Undo(); }},
        {"the model replaced", false, [&] { m_model.ElementsReplaced(); }},
    };
    for (const auto& [name, kept, step] : steps) {
        m_model.SetSolution(solution);
        step();
        EXPECT_EQ(m_model.Solution() == solution, kept) << name;
    }
}

TEST_F(Commit, ASoilChangeIsOneUndoStepThatDropsTheSolution) {
    // The soil forms change the model's soil in place; the commit keeps it as it was before.
    const SoilState before = m_model.CopySoilState();
    SoilState typed = before;
    typed.layers = {{2.0, 400.0, 10.0}, {0.0, 80.0, 10.0}};
    typed.controls.nComplexImages = 10;
    std::vector<ModelChange> heard;
    const int id = m_model.AddObserver([&](const ModelChange& change) { heard.push_back(change); });

    {
        GroundCommit unchanged(m_model);
        unchanged.ModifySoil();
        EXPECT_TRUE(unchanged.Empty());
        EXPECT_EQ(unchanged.Push("Soil Model"), 0) << "a soil left as it was makes no step";
    }
    {
        GroundCommit reverted(m_model);
        reverted.ModifySoil();
        m_model.SetSoilState(typed);
        reverted.Revert();
        EXPECT_TRUE(SameSoil(m_model.CopySoilState(), before));
    }
    EXPECT_TRUE(heard.empty());

    SolverState(m_solver).bSegmented = SolverState(m_solver).bSolved = 1;
    GroundCommit commit(m_model);
    commit.ModifySoil();
    m_model.SetSoilState(typed);
    ASSERT_EQ(commit.Push("Soil Model"), 1);
    EXPECT_EQ(m_solver.IsSegmented() + m_solver.IsSolved(), 0) << "the solution was for the other soil";
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].description, "Soil Model");
    EXPECT_EQ(m_model.bModified, 1);

    m_model.Undo();
    EXPECT_TRUE(SameSoil(m_model.CopySoilState(), before));
    m_model.Redo();
    EXPECT_TRUE(SameSoil(m_model.CopySoilState(), typed));
    EXPECT_EQ(m_model.GetElementCount(), 3) << "the elements were not touched";
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].kind, Kind::Undo);
    EXPECT_EQ(heard[1].description, "Soil Model");
    m_model.RemoveObserver(id);
}

TEST_F(Commit, SoilLayersSetByTheCommitPathAreOneStepAlsoInsideAnOpenSoilCommit) {
    const std::vector<SoilLayer> before = m_model.CopySoilLayers();
    const std::vector<SoilLayer> fitted = {{3.0, 250.0, 10.0}, {0.0, 60.0, 10.0}};
    std::vector<ModelChange> heard;
    const int id = m_model.AddObserver([&](const ModelChange& change) { heard.push_back(change); });

    SolverState(m_solver).bSegmented = SolverState(m_solver).bSolved = 1;
    ASSERT_EQ(CommitSoilLayers(m_model, fitted, "Soil Interpretation"), 1);
    EXPECT_EQ(m_solver.IsSegmented() + m_solver.IsSolved(), 0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].description, "Soil Interpretation");
    EXPECT_EQ(CommitSoilLayers(m_model, fitted, "Soil Interpretation"), 0) << "the same layers make no step";
    m_model.Undo();
    EXPECT_TRUE(SameSoilLayers(m_model.CopySoilLayers(), before));
    m_model.Redo();

    // A form run from a form: the outer commit keeps the soil, the inner change is part of its step.
    const std::size_t steps = m_model.vUndoList.size();
    {
        GroundCommit outer(m_model);
        outer.ModifySoil();
        EXPECT_EQ(CommitSoilLayers(m_model, before, "Soil Layers"), 0);
        EXPECT_EQ(m_model.vUndoList.size(), steps);
        ASSERT_EQ(outer.Push("Soil Model"), 1);
    }
    ASSERT_EQ(m_model.vUndoList.size(), steps + 1);
    EXPECT_EQ(m_model.vUndoList.back().sDescription, "Soil Model");
    EXPECT_TRUE(SameSoilLayers(m_model.CopySoilLayers(), before));
    m_model.Undo();
    EXPECT_TRUE(SameSoilLayers(m_model.CopySoilLayers(), fitted))
        << "the outer step took the inner change back";
    // Once the outer commit is gone, a commit keeps the soil again.
    EXPECT_EQ(CommitSoilLayers(m_model, before, "Soil Layers"), 1);
    m_model.RemoveObserver(id);
}

// A soil case asked to be saved after every playback: the soil its interpretation found made the
// case modified. A found soil is one undo step that the views hear of, and leaves the case's
// modified flag as it was; the soil the user sets still makes the case modified.
TEST_F(Commit, FoundSoilIsAStepThatLeavesTheCaseUnmodified) {
    int documentMarks = 0;
    m_model.SetDocumentModified = [&documentMarks] { ++documentMarks; };
    m_model.bModified = 0;
    const std::vector<SoilLayer> fitted = {{3.0, 250.0, 10.0}, {0.0, 60.0, 10.0}};
    const auto revision = m_model.Revision();
    ASSERT_EQ(CommitFoundSoilLayers(m_model, fitted, "Soil Interpretation", false), 1);
    EXPECT_GT(m_model.Revision(), revision);
    EXPECT_EQ(m_model.vUndoList.back().sDescription, "Soil Interpretation");
    EXPECT_EQ(documentMarks, 0);
    EXPECT_EQ(m_model.bModified, 0);
    ASSERT_EQ(CommitSoilLayers(m_model, {{0.0, 80.0, 10.0}}, "Soil Layers"), 1);
    EXPECT_EQ(documentMarks, 1) << "the user's soil is a change";
    EXPECT_EQ(m_model.bModified, 1);
    m_model.SetDocumentModified = nullptr;
}

TEST_F(Commit, PasteIsOneUndoStepOfSelectedElements) {
    platform::testing::ScopedService<platform::testing::MemoryClipboard> clipboard;
    const auto revision = m_model.Revision();
    EXPECT_EQ(PasteElements(m_model), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"No recognizable data in clipboard"});
    EXPECT_EQ(m_model.Revision(), revision) << "nothing pasted, nothing changed";

    const std::string before = Write(m_model);
    ASSERT_EQ(CopyElementsToClipboard({&At(2), &At(0)}), 1);
    m_model.vSelection = {&At(1)};
    ASSERT_EQ(PasteElements(m_model), 2);
    ASSERT_EQ(m_model.GetElementCount(), 5);
    EXPECT_EQ(At(3).sName, "e2");
    EXPECT_EQ(At(4).sName, "e0");
    EXPECT_EQ(m_model.vSelection, (std::vector<Electrode*>{&At(3), &At(4)})) << "the pasted elements alone";
    EXPECT_EQ(At(3).iSelected + At(4).iSelected, 2);
    ASSERT_EQ(m_model.vUndoList.size(), 1u);
    EXPECT_EQ(m_model.vUndoList[0].sDescription, "Paste");
    m_model.Undo();
    EXPECT_EQ(Write(m_model), before);
}

/// The horizontal conductor's properties form, answered by the test's steps in turn (the layer
/// picker is a form of its own, run from the first).
class PropertiesForm : public GroundTest {
protected:
    static constexpr int kDepthBox = 5;
    static constexpr int kGroupBox = 8;
    static constexpr int kLayerButton = 3;

    void SetUp() override {
        GroundTest::SetUp();
        m_savedLibrary = g_Lbe.sLibraryDir;
        g_Lbe.sLibraryDir = common::InstallRoot() + "APPS/LBE/";
        m_model.AppendElement(std::make_unique<GRD_GE02>(&m_model));
        m_before = Write(m_model);
    }
    void TearDown() override {
        g_Lbe.sLibraryDir = m_savedLibrary;
        GroundTest::TearDown();
    }
    /// The first step: the layer picker chooses layer 4, the depth becomes `depth`, then `answer`.
    static int EditAndAnswer(CxDialog& form, const std::string& depth, int answer) {
        form.Button(kLayerButton)->m_onClick(&form, form.m_owner);
        form.EditBox(kDepthBox)->SetText(depth);
        form.EditBox(kGroupBox)->SetText("north grid");
        return answer;
    }
    static int PickLayer4(CxDialog& picker) {
        picker.Table(0)->SelectRow(3);
        return 1;
    }
    int Run(std::deque<std::function<int(CxDialog&)>> steps) {
        ScopedRunner runner([&](CxDialog& form) {
            if (steps.empty())
                return 2;
            auto step = std::move(steps.front());
            steps.pop_front();
            return step(form);
        });
        const int answer = EditElementProperties(m_model, *m_model.GetElementAt(0));
        EXPECT_TRUE(steps.empty()) << "every step was run";
        return answer;
    }

    std::string m_savedLibrary;
    std::string m_before;
};

TEST_F(PropertiesForm, CancelGivesTheElementBackUnchanged) {
    // The form stores what OK was given even when it refuses it, and the layer picker changes the
    // element at once: Cancel must take both back.
    struct Case {
        const char* name;
        std::deque<std::function<int(CxDialog&)>> steps;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"refused, then cancelled",
         {[](CxDialog& f) { return EditAndAnswer(f, "0", 1); }, PickLayer4, [](CxDialog&) { return 2; }},
         {"ERROR: Burial depth must be positive."}},
        {"cancelled", {[](CxDialog& f) { return EditAndAnswer(f, "3", 2); }, PickLayer4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto revision = m_model.Revision();
        const std::size_t heard = Messages().size();
        EXPECT_EQ(Run(c.steps), 0);
        EXPECT_EQ(Write(m_model), m_before);
        EXPECT_EQ(m_model.GetElementAt(0)->iGndLayer, 0);
        EXPECT_TRUE(m_model.vUndoList.empty());
        EXPECT_EQ(m_model.Revision(), revision);
        const std::vector<std::string> all = Messages();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(heard), all.end()),
                  c.messages);
    }
}

TEST_F(PropertiesForm, AcceptedEditIsOneUndoStep) {
    ASSERT_EQ(Run({[](CxDialog& f) { return EditAndAnswer(f, "3", 1); }, PickLayer4}), 1);
    const std::string after = Write(m_model);
    ASSERT_NE(after, m_before);
    EXPECT_EQ(m_model.GetElementAt(0)->iGndLayer, 3);
    EXPECT_NEAR(m_model.GetElementAt(0)->vParameters[4], 3.0, 1e-9)
        << "depth in feet, through metres and back";
    EXPECT_EQ(m_model.GetElementAt(0)->sGroup, "NORTH-GRID");
    ASSERT_EQ(m_model.vUndoList.size(), 1u);
    EXPECT_EQ(m_model.vUndoList[0].sDescription, "Edit Properties");
    EXPECT_EQ(m_model.bModified, 1);
    m_model.Undo();
    EXPECT_EQ(Write(m_model), m_before);
    m_model.Redo();
    EXPECT_EQ(Write(m_model), after);
}

}  // namespace
}  // namespace groundtest
