// Undo and redo of element-list edits: the cases of each record kind and random edit sequences.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "elements/electrode.h"
#include "ground/m139data.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

class Undo : public GroundTest {
protected:
    /// Appends elements named "e0", "e1", ... (their NAME tells them apart after copies).
    void AddElements(int count) {
        for (int i = 0; i < count; ++i) {
            auto element = Polyline(2, {1.5, 2, 0, 0, static_cast<double>(m_next), 0});
            element->sName = 'e' + std::to_string(m_next++);
            m_model.AppendElement(std::move(element));
        }
    }
    /// The element names in list order, with each element's first x in feet.
    std::vector<std::string> State() const {
        std::vector<std::string> names;
        for (const Electrode* e : m_model.vElements)
            names.push_back(e->sName + "@" + std::to_string(static_cast<int>(e->vParameters[4])));
        return names;
    }
    void Select(std::vector<int> positions) {
        m_model.DeselectAll();
        for (int p : positions) {
            m_model.vSelection.push_back(m_model.vElements[static_cast<std::size_t>(p)]);
            m_model.vElements[static_cast<std::size_t>(p)]->SetSelected(1);
        }
    }
    void Delete(std::vector<int> positions) {
        std::sort(positions.rbegin(), positions.rend());
        for (int p : positions)
            m_model.DeleteElementAt(p);
    }

    int m_next = 0;
};

TEST_F(Undo, EachKindTakenBackAndAppliedAgain) {
    AddElements(5);
    const auto start = State();

    // Deleting e1 and e3 (recorded before the edit).
    Select({3, 1});
    m_model.RecordUndoStep(2, "Delete", 0);
    Delete({1, 3});
    const auto deleted = State();
    EXPECT_EQ(deleted, (std::vector<std::string>{"e0@0", "e2@2", "e4@4"}));
    m_model.Undo();
    EXPECT_EQ(State(), start) << "clones back at their positions, lowest first";
    m_model.Redo();
    EXPECT_EQ(State(), deleted);
    m_model.Undo();

    // Changing e2.
    Select({2});
    m_model.RecordUndoStep(3, "Move", 0);
    m_model.vElements[2]->vParameters[4] = 77;
    const auto changed = State();
    m_model.Undo();
    EXPECT_EQ(State(), start);
    m_model.Redo();
    EXPECT_EQ(State(), changed);
    m_model.Undo();

    // Moving e1 and e3 to the back (the start of the list) and to the front (its end).
    for (int kind : {4, 5}) {
        Select({1, 3});
        m_model.RecordUndoStep(kind, "Order", 0);
        std::vector<Electrode*> moved = {m_model.vElements[1], m_model.vElements[3]};
        std::erase_if(m_model.vElements, [&](Electrode* e) { return e == moved[0] || e == moved[1]; });
        if (kind == 4)
            m_model.vElements.insert(m_model.vElements.begin(), moved.begin(), moved.end());
        else
            m_model.vElements.insert(m_model.vElements.end(), moved.begin(), moved.end());
        const auto reordered = State();
        m_model.Undo();
        EXPECT_EQ(State(), start) << "kind " << kind;
        m_model.Redo();
        EXPECT_EQ(State(), reordered) << "kind " << kind;
        m_model.Undo();
    }

    // Adding an element (recorded after the edit).
    AddElements(1);
    Select({5});
    m_model.RecordUndoStep(1, "Add", 0);
    const auto added = State();
    m_model.Undo();
    EXPECT_EQ(State(), start);
    m_model.Redo();
    EXPECT_EQ(State(), added);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Undo, EmptySelectionRecordsNothing) {
    AddElements(2);
    Select({0});
    m_model.RecordUndoStep(3, "Change", 0);
    m_model.Undo();
    ASSERT_EQ(m_model.vRedoList.size(), 1u);
    m_model.bModified = 0;
    m_model.DeselectAll();
    m_model.RecordUndoStep(3, "Change", 0);
    EXPECT_EQ(m_model.vUndoList.size(), 0u);
    EXPECT_EQ(m_model.vRedoList.size(), 1u) << "the redo list survives";
    EXPECT_EQ(m_model.bModified, 0);
}

TEST_F(Undo, ChainedStepIsOneUndoAndOneRedo) {
    AddElements(4);
    const auto start = State();
    Select({0});
    m_model.RecordUndoStep(3, "Step", 0);
    m_model.vElements[0]->vParameters[4] = 50;
    Select({1});
    m_model.RecordUndoStep(3, "Step", 1);
    m_model.vElements[1]->vParameters[4] = 51;
    Select({2});
    m_model.RecordUndoStep(3, "Step", 1);
    m_model.vElements[2]->vParameters[4] = 52;
    const auto end = State();
    m_model.Undo();
    EXPECT_EQ(State(), start);
    EXPECT_TRUE(m_model.vUndoList.empty());
    m_model.Redo();
    EXPECT_EQ(State(), end);
    EXPECT_EQ(m_model.vUndoList.size(), 3u);
    EXPECT_EQ(m_model.vUndoList[0].iChain, 0);
    EXPECT_NE(m_model.vUndoList[2].iChain, 0);
    m_model.Undo();
    EXPECT_EQ(State(), start);
}

TEST_F(Undo, CapDropsTheOldestWholeSteps) {
    AddElements(1);
    Select({0});
    for (int i = 0; i < 130; ++i)
        m_model.RecordUndoStep(3, "Change", 0);
    EXPECT_EQ(m_model.vUndoList.size(), M139Data::kMaxUndoRecords);

    // A step of three records at the front: it goes whole, never leaving two of its records.
    m_model.vUndoList.clear();
    m_model.RecordUndoStep(3, "Old step", 0);
    m_model.RecordUndoStep(3, "Old step", 1);
    m_model.RecordUndoStep(3, "Old step", 1);
    for (int i = 0; i < 126; ++i)
        m_model.RecordUndoStep(3, "Change", 0);
    ASSERT_EQ(m_model.vUndoList.size(), 129u - 3u);
    EXPECT_EQ(m_model.vUndoList.front().sDescription, "Change");
    EXPECT_EQ(m_model.vUndoList.front().iChain, 0);
}

TEST_F(Undo, IndexErrorsAreShownAndTheRestApplied) {
    AddElements(3);
    EditLogRecord record;
    record.iKind = 2;
    record.vIndices = {1, 9};
    m_model.vUndoList.push_back(std::move(record));
    m_model.Undo();
    EXPECT_EQ(State(), (std::vector<std::string>{"e0@0", "e2@2"}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Remove error"});

    EditLogRecord none;
    m_model.vUndoList.push_back(std::move(none));
    m_model.Undo();
    EXPECT_EQ(Messages().back(), "Invalid Undo Action Code");
    ASSERT_EQ(m_model.vRedoList.size(), 2u) << "an empty result record still moves to the redo list";
    m_model.Undo();
    EXPECT_EQ(Messages().size(), 2u) << "an empty undo list does nothing";
}

TEST_F(Undo, RandomEditSequencesUndoToTheStartAndRedoToTheEnd) {
    // Random deletions, additions, changes and moves to the back or front, each step of one to
    // three records. Undoing everything gives the start; redoing everything gives the end.
    for (unsigned seed = 5100; seed < 5140; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        m_model.vUndoList.clear();
        m_model.vRedoList.clear();
        m_model.DeselectAll();
        m_model.DeleteAllElements();
        AddElements(6);
        const auto start = State();
        const int steps = 5 + static_cast<int>(random() % 20);
        for (int s = 0; s < steps; ++s) {
            const int records = 1 + static_cast<int>(random() % 3);
            for (int r = 0; r < records; ++r) {
                const int chain = r == 0 ? 0 : 1;
                const int size = m_model.GetElementCount();
                const int kind = size == 0 ? 1 : 1 + static_cast<int>(random() % 5);
                std::vector<int> picked;
                for (int i = 0; i < size; ++i)
                    if (random() % 3 == 0)
                        picked.push_back(i);
                if (picked.empty() && size > 0)
                    picked.push_back(static_cast<int>(random() % size));
                if (kind == 1) {
                    AddElements(1 + static_cast<int>(random() % 2));
                    std::vector<int> added;
                    for (int i = size; i < m_model.GetElementCount(); ++i)
                        added.push_back(i);
                    Select(added);
                    m_model.RecordUndoStep(1, "Add", chain);
                } else if (kind == 2) {
                    Select(picked);
                    m_model.RecordUndoStep(2, "Delete", chain);
                    Delete(picked);
                } else if (kind == 3) {
                    Select(picked);
                    m_model.RecordUndoStep(3, "Change", chain);
                    for (int p : picked)
                        m_model.vElements[static_cast<std::size_t>(p)]->vParameters[4] += 100;
                } else {
                    Select(picked);
                    m_model.RecordUndoStep(kind, "Order", chain);
                    std::vector<Electrode*> moved;
                    for (int p : picked)
                        moved.push_back(m_model.vElements[static_cast<std::size_t>(p)]);
                    std::erase_if(m_model.vElements, [&](Electrode* e) {
                        return std::find(moved.begin(), moved.end(), e) != moved.end();
                    });
                    m_model.vElements.insert(kind == 4 ? m_model.vElements.begin() : m_model.vElements.end(),
                                             moved.begin(), moved.end());
                }
            }
        }
        const auto end = State();
        while (!m_model.vUndoList.empty())
            m_model.Undo();
        ASSERT_EQ(State(), start);
        while (!m_model.vRedoList.empty())
            m_model.Redo();
        ASSERT_EQ(State(), end);
        ASSERT_TRUE(Messages().empty()) << Messages().front();
    }
}

TEST_F(Undo, CapNeverSplitsAStep) {
    // Steps of one to five change records until well past the cap: the oldest record kept always
    // starts a step, and undoing everything lands on the state before some whole step.
    const unsigned seed = 7300;
    std::printf("undo cap: seed %u\n", seed);
    std::mt19937 random(seed);
    AddElements(3);
    std::vector<std::vector<std::string>> stepStarts;
    for (int step = 0; step < 120; ++step) {
        stepStarts.push_back(State());
        const int records = 1 + static_cast<int>(random() % 5);
        for (int r = 0; r < records; ++r) {
            Select({static_cast<int>(random() % 3)});
            m_model.RecordUndoStep(3, "Change", r == 0 ? 0 : 1);
            m_model.vSelection.front()->vParameters[4] += 1;
            ASSERT_EQ(m_model.vUndoList.front().iChain, 0) << "step " << step;
            ASSERT_LE(m_model.vUndoList.size(), M139Data::kMaxUndoRecords);
        }
    }
    const auto end = State();
    while (!m_model.vUndoList.empty())
        m_model.Undo();
    EXPECT_NE(std::find(stepStarts.begin(), stepStarts.end(), State()), stepStarts.end());
    while (!m_model.vRedoList.empty())
        m_model.Redo();
    EXPECT_EQ(State(), end);
}

}  // namespace
}  // namespace groundtest
