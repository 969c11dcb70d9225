// Undo and redo of element-list edits made through commits: the cases of each record kind, steps
// of several records, the undo limit and random edit sequences.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "elements/electrode.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

using Order = GroundCommit::Order;
using State = std::vector<std::string>;

// Compares the element list as strings such as "e2@77", which show order, identity and one
// changeable value at once.
class Undo : public GroundTest {
protected:
    /// A new element named "e0", "e1", ... (its NAME tells it apart after copies).
    std::unique_ptr<Electrode> Next() {
        // The fifth parameter, index 4, is the first x and gets the element's own number, so a new
        // e3 reads "e3@3" until it is shifted.
        auto element = Polyline(2, {1.5, 2, 0, 0, static_cast<double>(m_next), 0});
        element->sName = 'e' + std::to_string(m_next++);
        return element;
    }
    // Appends straight to the model, past any commit, so the starting elements leave no undo
    // record.
    void AddElements(int count) {
        for (int i = 0; i < count; ++i)
            m_model.AppendElement(Next());
    }
    /// The element names in list order, with each element's first x in feet.
    State Now() const {
        State names;
        for (const Electrode* e : m_model.Elements())
            names.push_back(e->sName + "@" + std::to_string(static_cast<int>(e->vParameters[4])));
        return names;
    }
    // Takes the position in the list as it stands at the call, so the same number can mean another
    // element after an edit.
    Electrode& At(int position) { return *m_model.GetElementAt(position); }
    std::vector<Electrode*> At(const std::vector<int>& positions) {
        std::vector<Electrode*> elements;
        for (int p : positions)
            elements.push_back(&At(p));
        return elements;
    }
    /// Changes the element's first x within the commit.
    static void Shift(GroundCommit& commit, Electrode& element, double by) {
        // Modify must come before the write, so that the commit knows the element as it was and
        // Undo can restore it.
        commit.Modify(element);
        element.vParameters[4] += by;
    }

    // Never reset within a test, so a name is not used twice, even after the list has been
    // emptied.
    int m_next = 0;
};

TEST_F(Undo, EachKindTakenBackAndAppliedAgain) {
    AddElements(5);
    const State start = Now();
    struct Case {
        const char* name;
        std::function<void(GroundCommit&)> edit;
        State expected;
    };
    // The edits are functions because their positions must be looked up when the case runs, not
    // when the table is built. Only the last case calls Next, so its element is e5.
    const std::vector<Case> cases = {
        {"delete e1 and e3",
         [&](GroundCommit& c) {
             // The higher position goes first, so that its removal cannot shift the other one.
             c.Remove(At(3));
             c.Remove(At(1));
         },
         {"e0@0", "e2@2", "e4@4"}},
        {"change e2",
         [&](GroundCommit& c) { Shift(c, At(2), 75); },
         {"e0@0", "e1@1", "e2@77", "e3@3", "e4@4"}},
        {"e1 and e3 to the back",
         [&](GroundCommit& c) {
             // Given as {3, 1} here and {1, 3} below, yet e1 ends up before e3 both times: the
             // moved elements keep their order in the list. The back is the start of the list and
             // the front its end.
             c.Reorder(At({3, 1}), Order::ToBack);
         },
         {"e1@1", "e3@3", "e0@0", "e2@2", "e4@4"}},
        {"e1 and e3 to the front",
         [&](GroundCommit& c) {
             c.Reorder(At({1, 3}), Order::ToFront);
         },
         {"e0@0", "e2@2", "e4@4", "e1@1", "e3@3"}},
        {"add e5", [&](GroundCommit& c) { c.Add(Next()); }, {"e0@0", "e1@1", "e2@2", "e3@3", "e4@4", "e5@5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundCommit commit(m_model);
        c.edit(commit);
        ASSERT_EQ(commit.Push(c.name), 1);
        EXPECT_EQ(Now(), c.expected);
        EXPECT_EQ(m_model.vUndoList.size(), 1u) << "one record";
        m_model.Undo();
        EXPECT_EQ(Now(), start);
        m_model.Redo();
        EXPECT_EQ(Now(), c.expected);
        // Returns to the start state, on which the next case's expected list is based.
        m_model.Undo();
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Undo, EmptyCommitRecordsNothing) {
    AddElements(2);
    {
        GroundCommit commit(m_model);
        Shift(commit, At(0), 1);
        commit.Push("Change");
    }
    // Puts one record on the redo list, so that the empty commit has something it could wrongly
    // discard.
    m_model.Undo();
    ASSERT_EQ(m_model.vRedoList.size(), 1u);
    // Cleared so that a flag set by the empty Push would show.
    m_model.bModified = 0;
    const auto revision = m_model.Revision();
    GroundCommit empty(m_model);
    EXPECT_EQ(empty.Push("Change"), 0);
    EXPECT_EQ(m_model.vUndoList.size(), 0u);
    EXPECT_EQ(m_model.vRedoList.size(), 1u) << "the redo list survives";
    EXPECT_EQ(m_model.bModified, 0);
    EXPECT_EQ(m_model.Revision(), revision);
}

TEST_F(Undo, CommitOfAddModifyAndRemoveIsOneStep) {
    AddElements(4);
    const State start = Now();
    GroundCommit commit(m_model);
    Shift(commit, At(0), 50);
    // Changed, then removed in the same commit: Undo must give back the element before both.
    Shift(commit, At(2), 50);
    commit.Remove(At(2));
    commit.Remove(At(1));
    commit.Add(Next());
    commit.Push("Step");
    const State end = Now();
    // e0 is shifted from 0 to 50, e1 and e2 are gone, and the element added takes the next number,
    // e4.
    EXPECT_EQ(end, (State{"e0@50", "e3@3", "e4@4"}));
    ASSERT_EQ(m_model.vUndoList.size(), 3u) << "changes, removals, additions";
    // A chain value of 0 marks the first record of a step and another value ties a record to the
    // one before it. That is how the single Undo below takes back three records.
    EXPECT_EQ(m_model.vUndoList[0].iChain, 0);
    EXPECT_NE(m_model.vUndoList[2].iChain, 0);
    m_model.Undo();
    EXPECT_EQ(Now(), start);
    EXPECT_TRUE(m_model.vUndoList.empty());
    m_model.Redo();
    EXPECT_EQ(Now(), end);
    EXPECT_EQ(m_model.vUndoList.size(), 3u);
    m_model.Undo();
    EXPECT_EQ(Now(), start);
}

TEST_F(Undo, LimitDropsTheOldestWholeSteps) {
    AddElements(3);
    for (int i = 0; i < 130; ++i) {
        GroundCommit commit(m_model);
        Shift(commit, At(0), 1);
        commit.Push("Change");
    }
    EXPECT_EQ(m_model.vUndoList.size(), M139Data::kMaxUndoRecords);

    // A step of three records at the front: it goes whole, never leaving two of its records.
    m_model.vUndoList.clear();
    {
        GroundCommit commit(m_model);
        Shift(commit, At(0), 1);
        commit.Remove(At(1));
        commit.Add(Next());
        commit.Push("Old step");
    }
    // The 3 records of the old step and 126 more make 129, which is past the limit. The old step
    // goes as a whole, so 126 are left.
    for (int i = 0; i < 126; ++i) {
        GroundCommit commit(m_model);
        Shift(commit, At(0), 1);
        commit.Push("Change");
    }
    ASSERT_EQ(m_model.vUndoList.size(), 129u - 3u);
    EXPECT_EQ(m_model.vUndoList.front().sDescription, "Change");
    EXPECT_EQ(m_model.vUndoList.front().iChain, 0);
}

TEST_F(Undo, IndexErrorsAreShownAndTheRestApplied) {
    AddElements(3);
    // Built by hand to reach the error paths. Undoing kind 2 removes the elements at the given
    // indices: 1 exists in the list of three, 9 does not, so e1 goes and one message appears.
    EditLogRecord record;
    record.iKind = 2;
    record.vIndices = {1, 9};
    m_model.vUndoList.push_back(std::move(record));
    m_model.Undo();
    EXPECT_EQ(Now(), (State{"e0@0", "e2@2"}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Remove error"});

    // A record left at its default kind matches no undo action.
    EditLogRecord none;
    m_model.vUndoList.push_back(std::move(none));
    m_model.Undo();
    EXPECT_EQ(Messages().back(), "Invalid Undo Action Code");
    ASSERT_EQ(m_model.vRedoList.size(), 2u) << "an empty result record still moves to the redo list";
    m_model.Undo();
    EXPECT_EQ(Messages().size(), 2u) << "an empty undo list does nothing";
}

TEST_F(Undo, RandomEditSequencesUndoToTheStartAndRedoToTheEnd) {
    // Random commits of one to three edits (additions, removals, changes, moves to the back or the
    // front), some reverted or dropped. A reverted commit leaves the list as it was; undoing
    // everything gives the start; redoing everything gives the end.
    for (unsigned seed = 5100; seed < 5140; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        // The previous seed ends with everything redone, so its undo records must go along with
        // its elements; otherwise the undo loop would run past this seed's start.
        m_model.DeleteAllElements();
        AddElements(6);
        const State start = Now();
        // Between 5 and 24 steps, few enough that the undo limit does not drop the first one,
        // which undoing to the start depends on.
        const int steps = 5 + static_cast<int>(random() % 20);
        for (int s = 0; s < steps; ++s) {
            const State before = Now();
            auto commit = std::make_unique<GroundCommit>(m_model);
            const int edits = 1 + static_cast<int>(random() % 3);
            for (int r = 0; r < edits; ++r) {
                const int size = m_model.GetElementCount();
                // Kinds 1 to 5 are add, remove, change, to the back and to the front. An empty
                // list leaves only adding.
                const int kind = size == 0 ? 1 : 1 + static_cast<int>(random() % 5);
                std::vector<int> picked;
                for (int i = 0; i < size; ++i)
                    if (random() % 3 == 0)
                        picked.push_back(i);
                // Makes sure at least one element is picked; the size check also keeps the
                // remainder from dividing by zero.
                if (picked.empty() && size > 0)
                    picked.push_back(static_cast<int>(random() % size));
                if (kind == 1) {
                    for (int n = 1 + static_cast<int>(random() % 2); n > 0; --n)
                        commit->Add(Next());
                } else if (kind == 2) {
                    for (int p : picked)
                        commit->Remove(At(p));
                } else if (kind == 3) {
                    for (int p : picked)
                        Shift(*commit, At(p), 100);
                } else {
                    commit->Reorder(At(picked), kind == 4 ? Order::ToBack : Order::ToFront);
                }
            }
            // On average one commit in eight is reverted, one is dropped and the other six are
            // pushed.
            const unsigned ending = random() % 8;
            if (ending == 0) {
                commit->Revert();
                ASSERT_EQ(Now(), before) << "reverted";
            } else if (ending == 1) {
                // Destroys the commit without a Push, which must take its edits back just as
                // Revert does.
                commit.reset();
                ASSERT_EQ(Now(), before) << "dropped";
            } else {
                commit->Push("Step");
            }
        }
        const State end = Now();
        // One pass undoes a whole step, so the loop may run fewer times than there are records.
        while (!m_model.vUndoList.empty())
            m_model.Undo();
        ASSERT_EQ(Now(), start);
        while (!m_model.vRedoList.empty())
            m_model.Redo();
        ASSERT_EQ(Now(), end);
        ASSERT_TRUE(Messages().empty()) << Messages().front();
    }
}

TEST_F(Undo, LimitNeverSplitsAStep) {
    // Steps of one to five records until well past the limit: the oldest record kept always starts
    // a step, and undoing everything lands on the state before some whole step.
    const unsigned seed = 7300;
    // Printed so that a failing run shows which sequence it used.
    std::printf("undo limit: seed %u\n", seed);
    std::mt19937 random(seed);
    AddElements(3);
    std::vector<State> stepStarts;
    for (int step = 0; step < 120; ++step) {
        stepStarts.push_back(Now());
        // One change and up to four moves. Nothing is added or removed, so the list keeps three
        // elements and positions 0 to 2 stay valid.
        const int records = 1 + static_cast<int>(random() % 5);
        GroundCommit commit(m_model);
        Shift(commit, At(static_cast<int>(random() % 3)), 1);
        // Every move is a record of its own.
        for (int r = 1; r < records; ++r)
            commit.Reorder({&At(static_cast<int>(random() % 3))}, r % 2 ? Order::ToBack : Order::ToFront);
        commit.Push("Change");
        // Checked after each Push, because a later one could drop the rest of a split step and
        // hide the error.
        ASSERT_EQ(m_model.vUndoList.front().iChain, 0) << "step " << step;
        ASSERT_LE(m_model.vUndoList.size(), M139Data::kMaxUndoRecords);
    }
    const State end = Now();
    while (!m_model.vUndoList.empty())
        m_model.Undo();
    // How many old steps were dropped is not tracked, so the state only has to match the start of
    // one of them.
    EXPECT_NE(std::find(stepStarts.begin(), stepStarts.end(), Now()), stepStarts.end());
    while (!m_model.vRedoList.empty())
        m_model.Redo();
    EXPECT_EQ(Now(), end);
}

}  // namespace
}  // namespace groundtest
