// The editor view's editing commands: clipboard, delete, undo and redo, revert, turns, explode,
// links and order, each one undo step on the ground model.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/elementdefaults.h"
#include "common/textfile.h"
#include "editor/editorcommands.h"
#include "elements/grd_ge00.h"
#include "elements/grd_ge11.h"
#include "elements/grd_prism.h"
#include "geometry/point3d.h"
#include "ground/casegroundfile.h"
#include "ground/groundcommit.h"
#include "platform/testing/memoryclipboard.h"
#include "platform/testing/recordingfiledialogs.h"
#include "tests/common/testsupport.h"
#include "tests/editor/editorfixture.h"

namespace {

using editortest::EditorTest;
using platform::MessageResult;

// Runs the editor view's commands on a small ground model and compares what they leave behind: the
// element list, the selection, the undo and redo lists and the user messages. The fixture's
// helpers put elements straight into the model, which records no undo step, so a test can read the
// length of the undo list as the number of commands that changed something. A test then selects
// elements, runs a command through the view and looks at the model again, often by index, because
// a command or an undo can put other objects in place of the old ones. Snapshots serve where
// values matter, pointers where identity matters.
class EditCommands : public EditorTest {
protected:
    /// A polyline conductor through plan points in metres, 0.5 m deep, appended to the model.
    Electrode* Polyline(const std::vector<std::pair<double, double>>& points) {
        // Feet per metre: element parameters are in feet, while extents and vertices come back in
        // metres. A point at 4 m is stored as 13.123 and read back as 4.
        constexpr double kFeet = 1.0 / 0.3048;
        auto element = CreateElement(GRD_GE11::kType, &model);
        // Parameter layout: number of points, depth, then an x and y for each point. Three points
        // give 2 + 6 = 8 values, and nParameters has to be set to the same count.
        std::vector<double> p = {static_cast<double>(points.size()), 0.5 * kFeet};
        for (const auto& [x, y] : points) {
            p.push_back(x * kFeet);
            p.push_back(y * kFeet);
        }
        element->vParameters = p;
        element->nParameters = static_cast<int>(p.size());
        // The geometry is derived from the parameters, so this has to follow the assignments above
        // and come before the element is used in the model.
        element->ParametersToGeometry();
        return model.AppendElement(std::move(element));
    }

    // A selection is held twice, as a flag on the element and as a pointer in the model's list,
    // and the two must agree. The pointers go in the order given here, which lets a test select
    // against the list order.
    void Select(std::initializer_list<Electrode*> elements) {
        view.ClearSelection();
        for (Electrode* element : elements) {
            element->SetSelected(1);
            model.vSelection.push_back(element);
        }
    }

    std::vector<Electrode*> List() const {
        std::vector<Electrode*> list;
        for (Electrode* element : model.Elements())
            list.push_back(element);
        return list;
    }

    // The low corner of an element's extent, in metres. Comparing it before and after a command
    // gives the shift without reading type-specific parameters.
    static Point3D Low(Electrode& element) {
        Point3D low, high;
        element.GetExtent(low, high);
        return low;
    }

    /// What an element is, for comparing models before and after undo and redo.
    std::vector<std::vector<double>> Snapshot() const {
        // One row for each element in list order, so a changed order shows up as well as a changed
        // value.
        std::vector<std::vector<double>> rows;
        for (Electrode* element : model.Elements()) {
            // Commands may have changed the geometry alone; the parameters are brought up to date
            // from it before they are read.
            element->GeometryToParameters();
            std::vector<double> row = {static_cast<double>(element->iType),
                                       static_cast<double>(element->iSelectGroup)};
            // Rounded to six decimals, so that the small errors of converting between parameters
            // and geometry, or of turning forth and back, do not count as a difference.
            for (double value : element->vParameters)
                row.push_back(std::round(value * 1e6) / 1e6);
            rows.push_back(row);
        }
        return rows;
    }

    // The bytes stored under the format the editor uses for elements. A clipboard without that
    // format gives an empty vector, the same as an empty block, so tests check the size before
    // they index into it.
    std::vector<std::uint8_t> ClipboardBlock() {
        return clipboard->Data(g_ClipboardFormats[1]).value_or(std::vector<std::uint8_t>{});
    }

    // A member of the fixture, so each test works with a clipboard object of its own and not with
    // what an earlier test copied.
    platform::testing::ScopedService<platform::testing::MemoryClipboard> clipboard;
};

// ---- Clipboard ----

struct OffsetCase {
    const char* name;
    int viewType;
    Point3D step;  ///< direction of the offset, one metre per 10 pixels at the fixture's scale
};

void PrintTo(const OffsetCase& c, std::ostream* os) {
    *os << c.name;
}

// The offset follows the two axes visible in the view: x and y in plan, the horizontal axis and z
// in the side views. Perspective moves copies in the ground plane, as plan does.
const OffsetCase kOffsetCases[] = {
    {"Plan", 1, {1, 1, 0}},
    {"SideXZ", 2, {1, 0, 1}},
    {"SideYZ", 3, {0, 1, 1}},
    {"Perspective", 4, {1, 1, 0}},
};

class PasteOffset : public EditCommands, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(PasteOffset, CopiesLandTwentyAndFortyPixelsAway) {
    const OffsetCase& c = GetParam();
    Electrode* original = Conductor(0.0, 0.0, 10.0, 0.0);
    // Measured before the copy, since both pastes are compared with the original's place.
    const Point3D start = Low(*original);
    Select({original});
    view.OnEditCopy();
    // Set after the copy, so the direction of the offset has to come from the view at the time of
    // pasting.
    view.Screen().iProjection = c.viewType;
    view.OnEditPaste();
    view.OnEditPaste();
    ASSERT_EQ(model.GetElementCount(), 3);
    // k is both the number of the paste and the index of its copy, the original being element 0.
    // Paste 1 lies 2 m away and paste 2 lies 4 m away from the original, so the offset grows while
    // the clipboard stays the same.
    for (int k = 1; k <= 2; ++k) {
        const Point3D low = Low(*model.GetElementAt(k));
        const double metres = 2.0 * k;  // 20 pixels at 10 pixels per metre
        EXPECT_NEAR(low.x - start.x, c.step.x * metres, 1e-9) << "paste " << k;
        EXPECT_NEAR(low.y - start.y, c.step.y * metres, 1e-9) << "paste " << k;
        EXPECT_NEAR(low.z - start.z, c.step.z * metres, 1e-9) << "paste " << k;
    }
    // The second paste's copies are selected, and each paste was one step.
    ASSERT_EQ(model.vSelection.size(), 1u);
    EXPECT_EQ(model.vSelection[0], model.GetElementAt(2));
    // Takes back the second paste alone: three elements become two.
    view.OnEditUndo();
    EXPECT_EQ(model.GetElementCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(ViewTypes, PasteOffset, ::testing::ValuesIn(kOffsetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditCommands, PastedNodesTakeTheNextBusNames) {
    // The new name is counted up from the name copied and not from the names in the model, so
    // pasting BUS009 twice gives BUS010 twice. A name without a number at its end is kept.
    const struct {
        const char* copied;
        const char* first;
        const char* second;
    } cases[] = {
        {"BUS009", "BUS010", "BUS010"},
        {"NEWBUS_N", "NEWBUS_N", "NEWBUS_N"},
    };
    for (const auto& c : cases) {
        // The cases add to the same model, so the indices below count from the number of elements
        // present when the case starts.
        const int before = model.GetElementCount();
        auto node = CreateElement(GRD_GE00::kType, &model);
        static_cast<GRD_GE00&>(*node).sBusName = c.copied;
        Electrode* original = model.AppendElement(std::move(node));
        Select({original});
        view.OnEditCopy();
        view.OnEditPaste();
        view.OnEditPaste();
        // Each paste copies the bus copied, and names it the next bus.
        ASSERT_EQ(model.GetElementCount(), before + 3);
        EXPECT_EQ(model.GetElementAt(before)->GetBusName(), c.copied);
        EXPECT_EQ(model.GetElementAt(before + 1)->GetBusName(), c.first);
        EXPECT_EQ(model.GetElementAt(before + 2)->GetBusName(), c.second);
    }
}

TEST_F(EditCommands, PastedLinksMoveAboveTheHighestGroup) {
    Electrode* a = Conductor(0, 0, 1, 0);
    Electrode* b = Conductor(0, 1, 1, 1);
    Electrode* c = Conductor(0, 2, 1, 2);
    // Copies get their group raised by the highest group, here 5: 5 becomes 10 and 3 becomes 8.
    // Separate links stay separate and cannot join a group of the originals, while 0, no link,
    // stays 0.
    a->iSelectGroup = 5;
    b->iSelectGroup = 3;
    Select({a, b, c});
    view.OnEditCopy();
    view.OnEditPaste();
    ASSERT_EQ(model.GetElementCount(), 6);
    EXPECT_EQ(model.GetElementAt(3)->iSelectGroup, 10) << "the highest group itself moves too";
    EXPECT_EQ(model.GetElementAt(4)->iSelectGroup, 8);
    EXPECT_EQ(model.GetElementAt(5)->iSelectGroup, 0);
}

TEST_F(EditCommands, CutThenPastePutsTheElementsBack) {
    Electrode* keep = Conductor(0, 0, 1, 0);
    Electrode* cut = Conductor(3, 4, 8, 4);
    const Point3D where = Low(*cut);
    Select({cut});
    // Length of the undo list before the cut, to be reached again once both the paste and the cut
    // are undone.
    const std::size_t steps = model.vUndoList.size();
    view.OnEditCut();
    EXPECT_EQ(List(), std::vector<Electrode*>{keep});
    EXPECT_TRUE(model.vSelection.empty());
    view.OnEditPaste();
    ASSERT_EQ(model.GetElementCount(), 2);
    // Read from the model, since the pointer in cut belongs to the element that was taken out.
    Electrode* back = model.GetElementAt(1);
    // After a cut the place is free, so the first paste lands without the 20 pixel offset that a
    // paste after a copy gets.
    EXPECT_NEAR(Low(*back).x, where.x, 1e-9);
    EXPECT_NEAR(Low(*back).y, where.y, 1e-9);
    EXPECT_EQ(model.vSelection, std::vector<Electrode*>{back});
    EXPECT_TRUE(back->iSelected);
    view.OnEditUndo();
    EXPECT_EQ(List(), std::vector<Electrode*>{keep});
    // The second undo takes back the cut. The count is compared and not the pointer, as the
    // element may return as another object.
    view.OnEditUndo();
    EXPECT_EQ(model.GetElementCount(), 2) << "the cut element is back";
    EXPECT_EQ(model.vUndoList.size(), steps);
}

TEST_F(EditCommands, CopyWithNothingSelectedEmptiesTheClipboardBlock) {
    // Copy with nothing selected once left the clipboard as it was, so that F3 (Copy and Paste)
    // on an empty selection pasted the elements of an older copy again. The block now holds its
    // end marker only, and the paste that follows adds nothing.
    Electrode* copied = Conductor(0, 0, 1, 0);
    Select({copied});
    view.OnEditCopy();
    // Longer than the four bytes of the end marker, which shows that an element was stored before
    // the empty copy replaces it.
    ASSERT_GT(ClipboardBlock().size(), 4u);
    view.ClearSelection();
    view.RunCommand(editorcmd::kCopyPaste);
    const std::vector<std::uint8_t> block = ClipboardBlock();
    // Stops the test here if the block is shorter, because the next check reads four bytes from
    // its start.
    ASSERT_GE(block.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 4),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}))
        << "the end marker first: no element";
    EXPECT_EQ(model.GetElementCount(), 1);
    EXPECT_TRUE(model.vUndoList.empty());
    EXPECT_TRUE(user->Messages().empty());
}

struct BadBlock {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

void PrintTo(const BadBlock& c, std::ostream* os) {
    *os << c.name;
}

const BadBlock kBadBlocks[] = {
    {"TypeWithoutClass", {0xE7, 0x03, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"TruncatedImage", {2, 0, 0, 0, 1, 2, 3}},
    {"ForeignText", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
};

class DamagedBlock : public EditCommands, public ::testing::WithParamInterface<BadBlock> {};

// A good paste replaces the selection with its copies. A damaged block must be refused before that
// happens, so the old selection is checked along with the elements and the undo list.
TEST_P(DamagedBlock, PastesNothingAndRecordsNoStep) {
    Electrode* selected = Conductor(0, 0, 1, 0);
    Select({selected});
    // Stored under the editor's own element format, so the paste takes the bytes as a copied block
    // and has to find the damage while reading.
    clipboard->SetData(g_ClipboardFormats[1], GetParam().bytes);
    const std::size_t steps = model.vUndoList.size();
    view.OnEditPaste();
    EXPECT_EQ(model.GetElementCount(), 1);
    EXPECT_EQ(model.vUndoList.size(), steps);
    EXPECT_EQ(model.vSelection, std::vector<Electrode*>{selected});
    EXPECT_FALSE(user->Messages().empty()) << "the reader says why";
}

INSTANTIATE_TEST_SUITE_P(Blocks, DamagedBlock, ::testing::ValuesIn(kBadBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Order, links, explode, delete ----

TEST_F(EditCommands, MoveToBackAndFrontKeepListOrder) {
    Electrode* a = Conductor(0, 0, 1, 0);
    Electrode* b = Conductor(0, 1, 1, 1);
    Electrode* c = Conductor(0, 2, 1, 2);
    Electrode* d = Conductor(0, 3, 1, 3);
    // Selected as c, a, against the list order a, c. The results show that the moved elements keep
    // the order of the list and not the order in which they were selected.
    Select({c, a});
    view.RunCommand(editorcmd::kMoveToBack);
    EXPECT_EQ(List(), (std::vector<Electrode*>{a, c, b, d}));
    view.OnEditUndo();
    // The lists hold pointers, so this also shows that undoing a change of order brings back the
    // same objects; a to d can go on being used below.
    EXPECT_EQ(List(), (std::vector<Electrode*>{a, b, c, d}));
    Select({c, a});
    view.RunCommand(editorcmd::kMoveToFront);
    EXPECT_EQ(List(), (std::vector<Electrode*>{b, d, a, c}));
}

TEST_F(EditCommands, LinkGivesOneNewGroupAndNeedsTwo) {
    Electrode* a = Conductor(0, 0, 1, 0);
    Electrode* b = Conductor(0, 1, 1, 1);
    Electrode* c = Conductor(0, 2, 1, 2);
    Electrode* other = Conductor(0, 3, 1, 3);
    // Group 4 is the highest in use, so the new link gets 5. This element is never selected and
    // must keep its group through both commands.
    other->iSelectGroup = 4;
    a->iSelectGroup = 4;  // relinked: its old group does not count
    Select({a});
    const std::size_t steps = model.vUndoList.size();
    view.RunCommand(editorcmd::kLink);
    EXPECT_EQ(a->iSelectGroup, 4) << "one element is not linked";
    EXPECT_EQ(model.vUndoList.size(), steps);
    Select({a, b, c});
    view.RunCommand(editorcmd::kLink);
    for (Electrode* e : {a, b, c})
        EXPECT_EQ(e->iSelectGroup, 5);
    view.RunCommand(editorcmd::kUnlink);
    for (Electrode* e : {a, b, c})
        EXPECT_EQ(e->iSelectGroup, 0);
    EXPECT_EQ(other->iSelectGroup, 4);
}

TEST_F(EditCommands, ExplodeReplacesThePiecesAndOneUndoRestores) {
    Electrode* plain = Conductor(0, 5, 1, 5);
    Polyline({{0, 0}, {4, 0}, {4, 3}});
    // Taken after both elements are built and before the command, as the state that the single
    // undo must restore.
    const auto before = Snapshot();
    const std::size_t steps = model.vUndoList.size();
    Select({plain, model.GetElementAt(1)});
    view.RunCommand(editorcmd::kExplode);
    ASSERT_EQ(model.GetElementCount(), 3);
    // A plain conductor has nothing to split: it keeps its object and its place in the list. The
    // three-point polyline after it becomes two straight conductors, one for each side.
    EXPECT_EQ(model.GetElementAt(0), plain);
    EXPECT_EQ(model.GetElementAt(1)->iType, GRD_GE02::kType);
    EXPECT_EQ(model.GetElementAt(2)->iType, GRD_GE02::kType);
    // The selection passes to the new pieces; the plain conductor, though selected before, is no
    // longer in it.
    EXPECT_EQ(model.vSelection, (std::vector<Electrode*>{model.GetElementAt(1), model.GetElementAt(2)}));
    view.OnEditUndo();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(model.vUndoList.size(), steps);
}

TEST_F(EditCommands, ResetRotationsStandsEverySolidUpright) {
    auto made = CreateElement(GRD_Prism::kType, &model);
    auto* prism = static_cast<GRD_Prism*>(model.AppendElement(std::move(made)));
    Electrode* plain = Conductor(0, 0, 1, 0);
    const std::vector<double> plainBefore = plain->vParameters;
    // Turns the solid by writing its fields directly, which records no step. Nothing is selected
    // in this test, so the command has to find the turned solid in the whole model.
    prism->bRotated = 1;
    prism->dRotAngle = {10, 20, 30};
    prism->iRotAxis = {2, 2, 0};
    const std::size_t steps = model.vUndoList.size();
    view.RunCommand(editorcmd::kResetRotations);
    EXPECT_EQ(model.vUndoList.size(), steps + 1) << "one step for the turned solid";
    EXPECT_EQ(prism->bRotated, 0);
    EXPECT_EQ(prism->dRotAngle, (std::array<double, 3>{0, 0, 0}));
    // Upright means more than zero angles: the axes go back to their own order 0, 1, 2 and the
    // cosines to 1, the values for no turn.
    EXPECT_EQ(prism->iRotAxis, (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(prism->dRotCos, (std::array<double, 3>{1, 1, 1}));
    // With no tilt left a point keeps its height exactly, hence a comparison of z without
    // tolerance.
    const Point3D untilted = prism->ModelToDisplay({5, 6, 7});
    EXPECT_EQ(untilted.z, 7);
    EXPECT_EQ(plain->vParameters, plainBefore);
    view.RunCommand(editorcmd::kResetRotations);
    EXPECT_EQ(model.vUndoList.size(), steps + 1) << "nothing turned, nothing recorded";
    view.OnEditUndo();
    // Fetched from the model again, because the undo may have replaced the object that prism
    // points to.
    ASSERT_EQ(model.GetElementAt(0)->iType, GRD_Prism::kType);
    const auto* back = static_cast<const GRD_Prism*>(model.GetElementAt(0));
    EXPECT_EQ(back->dRotAngle, (std::array<double, 3>{10, 20, 30})) << "Undo turns the solid back";
}

TEST_F(EditCommands, ExplodeWithNothingExplodableSaysSo) {
    // A straight conductor cannot be split further, so the command has nothing to work on although
    // something is selected.
    Select({Conductor(0, 0, 1, 0)});
    view.RunCommand(editorcmd::kExplode);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "No Explodable Elements Selected...");
    EXPECT_EQ(model.GetElementCount(), 1);
}

TEST_F(EditCommands, DeleteRemovesTheCurrentVertexOrTheElements) {
    Electrode* line = Polyline({{0, 0}, {4, 0}, {4, 3}});
    Electrode* other = Conductor(0, 5, 1, 5);
    Select({line});
    // Vertices are counted from 1 here, with 0 for none, so 2 is the middle one of three.
    line->iDragMode = 2;  // the middle vertex is the current one
    view.RunCommand(editorcmd::kDelete);
    std::vector<Point3D> vertices;
    line->GetVertices(vertices, 0);
    // With a current vertex, delete removes that vertex and leaves the element. The old third
    // point (4, 3) moves up to index 1.
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_NEAR(vertices[1].x, 4.0, 1e-9);
    EXPECT_NEAR(vertices[1].y, 3.0, 1e-9);
    EXPECT_EQ(model.GetElementCount(), 2);
    // With two elements selected the same command removes whole elements. The polyline is read
    // from the model again in case the vertex edit replaced its object.
    Select({model.GetElementAt(0), other});
    view.RunCommand(editorcmd::kDelete);
    EXPECT_EQ(model.GetElementCount(), 0);
    view.OnEditUndo();
    EXPECT_EQ(model.GetElementCount(), 2) << "one step for both";
}

struct VertexRefusal {
    const char* name;
    int command;
    int selected;       ///< polylines selected: 0, 1 or 2
    int vertices;       ///< of each polyline
    int currentVertex;  ///< 0 none
    const char* message;
};

void PrintTo(const VertexRefusal& c, std::ostream* os) {
    *os << c.name;
}

// The number of selected elements is judged before the vertex: with two polylines selected, a
// current vertex of 2 does not help. The case with two vertices has a valid current vertex and
// fails on the minimum alone.
const VertexRefusal kVertexRefusals[] = {
    {"RemoveWithNothingSelected", editorcmd::kRemoveVertex, 0, 3, 0, "Nothing selected..."},
    {"RemoveWithTwoSelected", editorcmd::kRemoveVertex, 2, 3, 2, "A single vertex must be selected..."},
    {"RemoveWithoutCurrentVertex", editorcmd::kRemoveVertex, 1, 3, 0,
     "Please select vertex to be removed, and try again..."},
    {"RemoveBelowTwoVertices", editorcmd::kRemoveVertex, 1, 2, 1,
     "Selected vertex cannot be removed\r\n(Minimum Number of Vertices is 2)"},
    {"AddWithTwoSelected", editorcmd::kAddVertex, 2, 3, 2,
     "An existing vertex near the new vertex location must be selected first..."},
};

class VertexCommand : public EditCommands, public ::testing::WithParamInterface<VertexRefusal> {};

TEST_P(VertexCommand, RefusesWithItsMessageAndNoStep) {
    const VertexRefusal& c = GetParam();
    view.ClearSelection();
    // Two polylines are built in each case, and the first c.selected of them are selected. The
    // others stay as bystanders that the command must not touch.
    for (int i = 0; i < 2; ++i) {
        std::vector<std::pair<double, double>> points;
        // Points go 3 m apart in x and step by 1 m in y, with the second polyline 5 m higher: (0,
        // 0), (3, 1), (6, 0) and (0, 5), (3, 6), (6, 5). No three neighbouring points are in line.
        for (int k = 0; k < c.vertices; ++k)
            points.emplace_back(k * 3.0, i * 5.0 + (k % 2));
        Electrode* line = Polyline(points);
        line->iDragMode = c.currentVertex;
        if (i < c.selected) {
            line->SetSelected(1);
            model.vSelection.push_back(line);
        }
    }
    const auto before = Snapshot();
    view.RunCommand(c.command);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, c.message);
    EXPECT_TRUE(model.vUndoList.empty());
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Refusals, VertexCommand, ::testing::ValuesIn(kVertexRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Turns ----

struct TurnCase {
    const char* name;
    int command;
    double x, y;  ///< where the end at (10, 0) goes about the centre (5, 0)
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

// Both components of the 5 m arm after a turn of 45 degrees, about 3.5355. It has to stay above
// kTurns, because objects at namespace scope in one file are initialised in the order they are
// written.
const double kHalfRoot = 5.0 * std::sqrt(0.5);
// With y upwards in the plan, clockwise takes the end at (10, 0) to negative y. One degree gives
// about (9.9992, -0.0873), and 45 degrees gives (8.5355, -3.5355).
const TurnCase kTurns[] = {
    {"F5OneDegreeClockwise", editorcmd::kRotate1Clockwise, 5.0 + 5.0 * std::cos(0.017453292519943295),
     -5.0 * std::sin(0.017453292519943295)},
    {"F6OneDegreeCounterclockwise", editorcmd::kRotate1Counterclockwise,
     5.0 + 5.0 * std::cos(0.017453292519943295), 5.0 * std::sin(0.017453292519943295)},
    {"F7FortyFiveClockwise", editorcmd::kRotate45Clockwise, 5.0 + kHalfRoot, -kHalfRoot},
    {"F8FortyFiveCounterclockwise", editorcmd::kRotate45Counterclockwise, 5.0 + kHalfRoot, kHalfRoot},
};

class Turn : public EditCommands, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turn, TurnsTheWayItsNameSays) {
    Electrode* line = Conductor(0.0, 0.0, 10.0, 0.0);
    Select({line});
    view.Screen().iProjection = 2;  // whatever the view, the turn is in the plan
    view.RunCommand(GetParam().command);
    // The turn may have replaced the element, so it is looked up again; its parameters are then
    // refreshed from the turned geometry before they are read.
    line = model.GetElementAt(0);
    line->GeometryToParameters();
    constexpr double kFeet = 1.0 / 0.3048;
    // The expected point is in metres and the parameter in feet: after 45 degrees x is 8.5355 m,
    // or about 28.004.
    EXPECT_NEAR(line->vParameters[GRD_GE02::Param::kX2], GetParam().x * kFeet, 1e-6);
    EXPECT_NEAR(line->vParameters[GRD_GE02::Param::kY2], GetParam().y * kFeet, 1e-6);
    EXPECT_EQ(model.vUndoList.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Keys, Turn, ::testing::ValuesIn(kTurns),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Undo, redo, revert ----

TEST_F(EditCommands, RandomEditsUndoToTheStartAndRedoToTheEnd) {
    // Fixed seeds repeat the same edits on each run with the same standard library, and the trace
    // names the seed that failed. Another library may draw other numbers, as the distributions are
    // not fixed by the standard.
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        // The selection holds plain pointers, so it is cleared before the elements are deleted.
        // The undo list must also start empty for each seed: the loop below undoes until nothing
        // is left and expects to arrive at this round's start.
        view.ClearSelection();
        model.DeleteAllElements();
        for (int i = 0; i < 6; ++i)
            Conductor(i, 0, i + 2.0, 1.0 + i);
        Polyline({{0, 0}, {3, 0}, {3, 3}, {0, 3}});
        const auto start = Snapshot();
        std::mt19937 random(seed);
        const int commands[] = {
            editorcmd::kCopyPaste,   editorcmd::kDelete,      editorcmd::kRotate45Clockwise,
            editorcmd::kMoveToBack,  editorcmd::kMoveToFront, editorcmd::kLink,
            editorcmd::kExplode,     editorcmd::kUnlink,      editorcmd::kRotate1Counterclockwise,
            editorcmd::kCut,         editorcmd::kPaste,       editorcmd::kAddVertex,
            editorcmd::kRemoveVertex};
        // Counts the commands that really changed the undo list, since many random ones are
        // refused, such as linking a single element.
        int steps = 0;
        for (int i = 0; i < 60; ++i) {
            // A random selection of one to three elements, then a random command.
            view.ClearSelection();
            const int count = model.GetElementCount();
            // An empty model offers nothing to select, and a distribution from 0 to -1 would be
            // undefined.
            if (count == 0)
                break;
            for (int k = std::uniform_int_distribution<int>(1, 3)(random); k > 0; --k) {
                Electrode* e = model.GetElementAt(std::uniform_int_distribution<int>(0, count - 1)(random));
                // The same element can be drawn twice; without this test it would stand twice in
                // the selection. The selection can therefore be smaller than the number drawn.
                if (!e->iSelected) {
                    e->SetSelected(1);
                    model.vSelection.push_back(e);
                }
            }
            const std::size_t before = model.vUndoList.size();
            view.RunCommand(commands[std::uniform_int_distribution<int>(
                0, static_cast<int>(std::size(commands)) - 1)(random)]);
            steps += model.vUndoList.size() != before ? 1 : 0;
        }
        const auto end = Snapshot();
        // Guards against a run in which nearly everything was refused, where the comparisons below
        // would prove little.
        ASSERT_GT(steps, 10);
        // Undoing until the list is empty must give the start, and redoing until the other list is
        // empty must give the end. A command that records too little shows up in one of the two
        // snapshots.
        while (!model.vUndoList.empty())
            view.OnEditUndo();
        EXPECT_EQ(Snapshot(), start);
        while (!model.vRedoList.empty())
            view.OnEditRedo();
        EXPECT_EQ(Snapshot(), end);
    }
}

struct RevertCase {
    const char* name;
    MessageResult answer;
    int saved;  ///< -1 never saved, 1 two saved conductors
    int elementsAfter;
    const char* message;  ///< the message after the question, or nullptr
};

void PrintTo(const RevertCase& c, std::ostream* os) {
    *os << c.name;
}

// The edited model has three conductors and the saved one two, so the count tells whether the
// saved model was taken over: 3 after a refusal or a failed read, 2 after a success.
const RevertCase kReverts[] = {
    {"AnsweredNo", MessageResult::No, 1, 3, nullptr},
    // Once answered with a text of its own; the message is the one the ground model's reader
    // gives for a model without a data file of its own.
    {"NeverSaved", MessageResult::Yes, -1, 3, "Grounding system data file name not defined"},
    {"Saved", MessageResult::Yes, 1, 2, nullptr},
};

class Revert : public EditCommands, public ::testing::WithParamInterface<RevertCase> {};

TEST_P(Revert, ReadsTheSavedModelAsOneStep) {
    const RevertCase& c = GetParam();
    for (int i = 0; i < 3; ++i)
        Conductor(0, i, 1, i);
    const auto edited = Snapshot();
    // Stands in for reading the saved file. It fills a scratch model and returns 1, or returns -1
    // and leaves the scratch model empty, in which case the edited model has to stay as it is.
    host.readSaved = [&c](M139Data& scratch) {
        if (c.saved < 0)
            return -1;
        for (int i = 0; i < 2; ++i) {
            auto element = CreateElement(GRD_GE02::kType, &scratch);
            element->vParameters = GRD_GE02::ParametersBetween(10, i, 20, i, 1.5);
            element->nParameters = static_cast<int>(element->vParameters.size());
            element->ParametersToGeometry();
            scratch.AppendElement(std::move(element));
        }
        return 1;
    };
    // Queued before the command runs, because the question is asked and answered inside it.
    user->ScriptAnswer(c.answer);
    view.RunCommand(editorcmd::kRevert);
    EXPECT_EQ(model.GetElementCount(), c.elementsAfter);
    const auto messages = user->Messages();
    ASSERT_EQ(messages.size(), c.message != nullptr ? 2u : 1u);
    EXPECT_EQ(messages[0].text, "Revert to saved grounding system data?");
    if (c.message != nullptr)
        EXPECT_EQ(messages[1].text, c.message);
    // The elements read were created for the scratch model. Once taken over they must point to the
    // edited model, or they would refer to a host that is not theirs.
    for (Electrode* element : model.Elements())
        EXPECT_EQ(element->pDocument, &model);
    // After a successful revert this takes it back in one step. After an answer of no or a failed
    // read there is no step, and the undo must leave the model unchanged.
    view.OnEditUndo();
    EXPECT_EQ(Snapshot(), edited);
}

INSTANTIATE_TEST_SUITE_P(Answers, Revert, ::testing::ValuesIn(kReverts),
                         [](const auto& info) { return std::string(info.param.name); });

// One date for writing and reading, so files made from equal models have equal bytes.
constexpr std::int64_t kCaseDate = 1000000000;

/// The case ground file a model writes, as its bytes.
std::string CaseGroundFileOf(M139Data& model) {
    char* buffer = nullptr;
    std::size_t size = 0;
    // Writes to a growing block of memory. The buffer pointer and the size are dependable only
    // after a flush or close, and the block belongs to the caller, who frees it.
    std::FILE* out = open_memstream(&buffer, &size);
    {
        // In a scope of its own, so that the text file is finished with the stream before the
        // stream is closed below.
        common::TextFile file(out, "memory");
        model.WriteCaseGroundFile(file, kCaseDate);
    }
    std::fclose(out);
    // Built with the size and not up to a zero byte, and copied before the buffer is freed.
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Revert once swapped back the elements only: a soil or a drawing title typed since the save
// survived it. The model must come back as its saved case ground file holds it, as one step that
// one Undo takes back; what the file does not hold (the analysis options) stays as it is.
TEST_F(EditCommands, RevertBringsBackEverythingTheSavedFileHoldsAsOneStep) {
    commontest::TempFolder folder("revert");
    const std::string path = folder.File("SITE1.001");
    {
        M139Data saved;
        for (int i = 0; i < 2; ++i) {
            auto element = CreateElement(GRD_GE02::kType, &saved);
            element->vParameters = GRD_GE02::ParametersBetween(10, i, 20, i, 1.5);
            element->nParameters = static_cast<int>(element->vParameters.size());
            element->ParametersToGeometry();
            saved.AppendElement(std::move(element));
        }
        saved.SetSoilLayers({{3.0, 300.0, 10.0}, {0.0, 40.0, 10.0}});
        saved.sFrameTitle = "SAVED SITE";
        ASSERT_EQ(WriteCaseGroundFile(saved, path, kCaseDate), 1);
    }
    host.readSaved = [&path](M139Data& scratch) { return ReadCaseGroundFile(scratch, path, 1, kCaseDate); };
    // The expected bytes come from a model that has read the file, not from the one that wrote it.
    // Both sides of the later comparison have then been through the same reading, including any
    // rounding in the file.
    M139Data reread;
    ASSERT_EQ(ReadCaseGroundFile(reread, path, 1, kCaseDate), 1);
    const std::string savedFile = CaseGroundFileOf(reread);

    // Edited since the save: a conductor drawn, a soil typed, a title and an option changed.
    Conductor(0, 0, 5, 0);
    ASSERT_EQ(CommitSoilLayers(model, {{0.0, 55.0, 10.0}}, "Soil"), 1);
    model.sFrameTitle = "TYPED";
    model.options.dDiscrMaxLength = 2.0;
    const std::string edited = CaseGroundFileOf(model);
    // Makes sure the edits show in the file's bytes; if they did not, the comparisons after revert
    // and undo could not tell the two models apart.
    ASSERT_NE(edited, savedFile);

    user->ScriptAnswer(MessageResult::Yes);
    view.RunCommand(editorcmd::kRevert);
    EXPECT_EQ(CaseGroundFileOf(model), savedFile) << "everything the saved file holds";
    // A direct look at one value, 300 for the saved top layer against the 55 typed, beside the
    // comparison of the bytes.
    EXPECT_EQ(model.CopySoilLayers()[0].dResistivity, 300.0);
    EXPECT_EQ(model.options.dDiscrMaxLength, 2.0) << "not in the file: kept";
    view.RunCommand(editorcmd::kUndo);
    EXPECT_EQ(CaseGroundFileOf(model), edited) << "one Undo brings the edited model back";
    EXPECT_EQ(model.GetElementCount(), 1);
    view.RunCommand(editorcmd::kRedo);
    EXPECT_EQ(CaseGroundFileOf(model), savedFile);
}

// ---- Composite placement ----

TEST_F(EditCommands, PendingCompositeLandsUnderTheClickAsOneStep) {
    // Declared before the parts and so destroyed after them, as the parts point to it as their
    // host until they are inserted.
    M139Data library;  // the library's own copies live on another host
    std::vector<std::unique_ptr<Electrode>> parts;
    for (int i = 0; i < 2; ++i) {
        auto part = CreateElement(GRD_GE02::kType, &library);
        part->vParameters = GRD_GE02::ParametersBetween(0.0, i * 10.0, 10.0, i * 10.0, 1.5);
        part->nParameters = static_cast<int>(part->vParameters.size());
        part->ParametersToGeometry();
        // The parts are marked and listed as selected although they are not in the model yet; the
        // insertion is carried out as a drag of the selection.
        part->SetSelected(1);
        model.vSelection.push_back(part.get());
        parts.push_back(std::move(part));
    }
    // The view now owns the parts. The pointers in the selection stay good, since moving the
    // owners does not move the elements.
    view.BeginPendingInsertion(std::move(parts));
    EXPECT_EQ(view.IsInsertionPending(), 1);
    EXPECT_EQ(model.GetElementCount(), 0);
    const platform::IntPoint click = At(20.0, 30.0);
    // Press and release at the same point: the composite is placed by the whole click, and the
    // model is still empty before it.
    view.OnLButtonDown(click.x, click.y, MouseKeys::kLeftButton);
    view.OnLButtonUp(click.x, click.y, 0);
    EXPECT_EQ(view.IsInsertionPending(), 0);
    ASSERT_EQ(model.GetElementCount(), 2);
    const Point3D low = Low(*model.GetElementAt(0));
    // Unlinked parts end their drag on the snap grid (one foot), as any dragged element does.
    EXPECT_NEAR(low.x, 20.0, 0.3048) << "the composite's origin under the click";
    EXPECT_NEAR(low.y, 30.0, 0.3048);
    // On insertion the host changes from the library to the model.
    EXPECT_EQ(model.GetElementAt(0)->pDocument, &model);
    EXPECT_EQ(model.vSelection.size(), 2u);
    view.OnEditUndo();
    EXPECT_EQ(model.GetElementCount(), 0);

    // A right click drops a pending composite.
    std::vector<std::unique_ptr<Electrode>> more;
    more.push_back(CreateElement(GRD_GE02::kType, &library));
    // The selection again points to a part that the model does not own. When the right click drops
    // the composite, this pointer has to go as well, which the empty selection below confirms.
    model.vSelection.push_back(more.back().get());
    view.BeginPendingInsertion(std::move(more));
    view.OnRButtonDown(click.x, click.y, MouseKeys::kRightButton);
    view.OnRButtonUp(click.x, click.y, 0);
    EXPECT_EQ(view.IsInsertionPending(), 0);
    EXPECT_TRUE(model.vSelection.empty());
    EXPECT_EQ(model.GetElementCount(), 0);
}

// ---- Hand-overs ----

TEST_F(EditCommands, DxfExportWritesTheChosenFileAndCancelDoesNothing) {
    platform::testing::ScopedService<platform::testing::RecordingFileDialogs> dialogs;
    Conductor(0, 0, 10, 0);
    const std::string path = (commontest::ProcessTempFolder("editor_export") / "editor_export.dxf").string();
    // Removes a file left by an earlier run, so that its existence below depends on this export
    // alone.
    std::filesystem::remove(path);
    // An empty answer is a cancelled dialog. It still counts as a request, which is why the
    // successful export is request 1 and not 0.
    dialogs->QueueAnswer(std::nullopt);
    view.RunCommand(editorcmd::kExportDxf);
    EXPECT_FALSE(std::filesystem::exists(path));
    dialogs->QueueAnswer(path);
    view.RunCommand(editorcmd::kExportDxf);
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(dialogs->Requests().size(), 2u);
    const platform::FileDialogRequest& request = dialogs->Requests()[1];
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.title, "Export to a DXF File...");
    EXPECT_EQ(request.filter, "DXF File (*.dxf)|*.dxf|All Files (*.*)|*.*||");
    // A cancelled import changes nothing.
    view.RunCommand(editorcmd::kImportDxf);
    view.RunCommand(editorcmd::kImportBravk);
    EXPECT_EQ(model.GetElementCount(), 1);
    EXPECT_TRUE(model.vUndoList.empty());
    std::filesystem::remove(path);
}

// ---- Command states ----

TEST_F(EditCommands, UndoAndRedoEnableWithTheirLists) {
    // A command without a handler has no state, and value() then throws, which fails the test
    // instead of reading as disabled.
    const auto enabled = [this](int id) { return view.QueryCommand(id).value().enabled; };
    EXPECT_FALSE(enabled(editorcmd::kUndo));
    EXPECT_FALSE(enabled(editorcmd::kRedo));
    Select({Conductor(0, 0, 1, 0)});
    view.RunCommand(editorcmd::kRotate1Clockwise);
    EXPECT_TRUE(enabled(editorcmd::kUndo));
    view.RunCommand(editorcmd::kUndo);
    // The only step has moved from the undo list to the redo list, so the two commands change
    // places.
    EXPECT_FALSE(enabled(editorcmd::kUndo));
    EXPECT_TRUE(enabled(editorcmd::kRedo));
}

TEST_F(EditCommands, SwitchesToggleTheirChecks) {
    const auto checked = [this](int id) { return view.QueryCommand(id).value().checked; };
    const int modes[] = {editorcmd::kGroupSelectMode, editorcmd::kTypeSelectMode, editorcmd::kLayerSelectMode,
                         editorcmd::kDepthSelectMode, editorcmd::kSizeSelectMode};
    // Choosing the same mode twice switches it on and off again, back to 0.
    view.RunCommand(editorcmd::kTypeSelectMode);
    view.RunCommand(editorcmd::kTypeSelectMode);
    EXPECT_EQ(view.SelectMode(), 0);
    view.RunCommand(editorcmd::kTypeSelectMode);
    // Chosen while the type mode is on: the modes exclude one another, so the layer mode replaces
    // it. Its number 3 is its place in the list above counted from 1, and the loop checks that no
    // other mode is still ticked.
    view.RunCommand(editorcmd::kLayerSelectMode);
    EXPECT_EQ(view.SelectMode(), 3);
    for (int id : modes)
        EXPECT_EQ(checked(id), id == editorcmd::kLayerSelectMode) << id;

    // Gives the grid snap a known start, so that its toggle ends at 0, while the other three snaps
    // go from off to 1.
    g_Snapping = 1;
    const int snaps[] = {editorcmd::kGridSnap, editorcmd::kLineSnap, editorcmd::kVertexSnap,
                         editorcmd::kOrthoSnap};
    for (int id : snaps) {
        const bool was = checked(id);
        view.RunCommand(id);
        EXPECT_NE(checked(id), was) << id;
    }
    EXPECT_EQ(g_Snapping, 0);
    EXPECT_EQ(view.State().iLineSnap, 1);
    EXPECT_EQ(view.State().iVertexSnap, 1);
    EXPECT_EQ(view.State().iOrthoSnap, 1);

    EXPECT_FALSE(checked(editorcmd::kMathModel));
    view.RunCommand(editorcmd::kMathModel);
    EXPECT_TRUE(checked(editorcmd::kMathModel));
    EXPECT_FALSE(view.QueryCommand(editorcmd::kProperties)) << "no handler: the frame greys it";
}

TEST_F(EditCommands, MessagesOfTheCommandsThatDoNothing) {
    Conductor(0, 0, 1, 0);
    view.RunCommand(editorcmd::kPlotFrame);
    view.RunCommand(editorcmd::kCheckGroundSystem);
    view.RunCommand(editorcmd::kNewCase);
    view.RunCommand(editorcmd::kLastInserted);  // nothing inserted yet: said in the status field
    const auto messages = user->Messages();
    // Four commands but two messages: the plot frame refuses with its own text, one of the next
    // two says it is not available, and the last writes to the status field instead of a message
    // box.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text,
              "Plot element insertion not allowed in present mode\r\n\r\nChoose View > Plot Page to insert a "
              "plot frame, or View > Profile Page to insert a voltage profile line.")
        << "the refusal names the pages where plot elements go";
    EXPECT_EQ(messages[1].text, "Command not available.");
    EXPECT_EQ(model.GetElementCount(), 1);
    EXPECT_TRUE(model.vUndoList.empty());
}

}  // namespace
