// The composite element library: its file read, merged, sorted and written back, the library's
// set-up at each opening, and its two forms with the previews and the insertion into the editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/testing/formcontract.h"
#include "ground/ccmplibrary.h"
#include "ground/cmplibraryview.h"
#include "platform/api/services.h"
#include "platform/testing/recordingdc.h"
#include "platform/testing/recordingfiledialogs.h"
#include "platform/testing/recordingsound.h"
#include "platform/testing/scopedservice.h"
#include "tests/common/readerfuzz.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

namespace fs = std::filesystem;
using forms::ItemKind;
using platform::MessageResult;

/// A straight conductor between two points; PARAMETERS x1 y1 z1 x2 y2 z2 in feet. It moves as a
/// whole when dragged and notes the layer and the view of its last drawing.
class TestSlab final : public Electrode {
public:
    // Starting from the defaults gives a new slab its six parameters at once, so the conversions
    // below have values to index.
    explicit TestSlab(ElementHost* host) : Electrode(host) { SetDefaults(); }
    std::unique_ptr<Electrode> Clone() override {
        auto copy = std::make_unique<TestSlab>(pDocument);
        CopyTo(*copy);
        return copy;
    }
    void SetDefaults() override {
        ApplyDirectiveDefaults(10, 2, 0, true);
        SetParameters({0, 0, -1.5, 10, 0, -1.5});
        ParametersToGeometry();
    }
    // Indexes six parameters without checking the size; HasConsistentParameters is the test for
    // that. Parameters are in feet and the end points in metres, so 10 ft becomes 3.048 m.
    void ParametersToGeometry() override {
        const auto& p = vParameters;
        a = {p[0] * kMetresPerFoot, p[1] * kMetresPerFoot, p[2] * kMetresPerFoot};
        b = {p[3] * kMetresPerFoot, p[4] * kMetresPerFoot, p[5] * kMetresPerFoot};
    }
    // Must be called after the end points have moved, because dragging changes a and b but leaves
    // vParameters as they were.
    void GeometryToParameters() override {
        vParameters = {a.x * kFeetPerMetre, a.y * kFeetPerMetre, a.z * kFeetPerMetre,
                       b.x * kFeetPerMetre, b.y * kFeetPerMetre, b.z * kFeetPerMetre};
    }
    int HasConsistentParameters(int) override { return vParameters.size() >= 6; }
    void PlaceAt(double, double, double, int) override {}
    void GetExtent(Point3D& minimum, Point3D& maximum) const override {
        minimum.SetMin(a, b);
        maximum.SetMax(a, b);
    }
    void BeginDrag(ElementEditState&, double x, double y, double z) override { m_grab = {x, y, z}; }
    // Moves by the step since the last call, not since the grab: grabbed at x = 1 and dragged to 3
    // and then 4, the slab moves by 2 and then by 1. Without the update of m_grab the first step
    // would be added again.
    int DragTo(ElementEditState&, const EditorViewState&, double x, double y, double z, int) override {
        const Point3D d(x - m_grab.x, y - m_grab.y, z - m_grab.z);
        a = a + d;
        b = b + d;
        m_grab = {x, y, z};
        return 0;
    }
    // Draws nothing. It notes the layer in force during the call, which lets a test see a layer
    // that was set for the drawing and put back afterwards.
    void Draw2D(platform::Dc&, const ViewTransform& view) override {
        drawnLayer = iGndLayer;
        drawnView = view;
    }

    Point3D a, b;
    // Stays at -1 until the first drawing, so a slab that was never drawn cannot pass for one
    // drawn on layer 0.
    int drawnLayer = -1;
    ViewTransform drawnView;

private:
    Point3D m_grab;
};

std::unique_ptr<Electrode> MakeSlab(ElementHost* host) {
    return std::make_unique<TestSlab>(host);
}

/// An electrode record of the slab from (x1, y1, z1) to (x2, y2, z2) feet, on a layer value.
std::string Slab(double x1, double y1, double z1, double x2, double y2, double z2, int layer = 1) {
    // The text is the electrode record alone; callers put the ELEMENT and END_ELEMENT lines around
    // it. %g keeps six significant digits, enough for the whole feet used here.
    return common::CFormat("ELECTRODE SLN_CON\nNAME Slab\nGND_LAYER %d\nPARAMETERS %g %g %g %g %g %g\nEND\n",
                           layer, x1, y1, z1, x2, y2, z2);
}

/// Opens modeless forms without a window (the test holds them) and runs modal ones by a script.
class LibraryFormRunner final : public forms::FormRunner {
public:
    // Without a script the form ends with 2, the result the tests use for Cancel; 1 stands for OK.
    int RunModal(CxDialog& form) override {
        ++modalRuns;
        return modal ? modal(form) : 2;
    }
    // Keeps the form alive, so a test can hold a plain pointer to it. A second form would replace
    // the first and leave that pointer dangling, which is why opening twice has a check of its
    // own.
    void ShowModeless(std::unique_ptr<CxDialog> shown) override { form = std::move(shown); }

    std::unique_ptr<CxDialog> form;
    std::function<int(CxDialog&)> modal;
    int modalRuns = 0;
};

/// The editor view the library inserts into.
class TestView final : public CmpLibraryView {
public:
    explicit TestView(M139Data& model) : m_model(model) {}
    // An insertion stays pending until the test empties the list, as no user clicks to place it.
    int IsInsertionPending() const override { return pending.empty() ? 0 : 1; }
    // Takes over the copies without adding them to the model, so a test can inspect them before
    // they are placed.
    void BeginPendingInsertion(std::vector<std::unique_ptr<Electrode>> elements) override {
        pending = std::move(elements);
    }
    void ClearSelection() override { m_model.DeselectAll(); }
    // A fixed highest group of 4 makes the group of inserted copies predictable: they must get 5.
    int GetMaxSelectGroup() override { return 4; }

    std::vector<std::unique_ptr<Electrode>> pending;

private:
    M139Data& m_model;
};

class CmpLibraryTest : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        // An installation root of the test's own, with the library's forms.
        const std::string installed = forms::testing::InstallationRoot();
        fs::create_directories(m_folder.File("root/APPS/LBE/datalib"));
        fs::create_directories(m_folder.File("root/APPS/DXF"));
        for (const char* form : {"LBE/CMP_LIB.DFE", "LBE/CMP_LIB_EDIT.DFE", "DXF/DXF_IMPORT.DFE"})
            fs::copy_file(fs::path(installed) / "APPS" / form,
                          m_folder.File(std::string("root/APPS/") + form));
        // The old value has to be saved before setenv replaces it; TearDown puts it back for the
        // tests that follow in the same process.
        if (const char* old = std::getenv("KYR_HOME"))
            m_oldHome = old;
        // From here on the library resolves its data folder and its forms under the test's own
        // root, so no test writes into a real installation.
        setenv("KYR_HOME", m_folder.File("root").c_str(), 1);
        m_runner = m_runnerScope.emplace().Get();
        // The library works on the fixture's model through a plain pointer, so the model must
        // outlive its use.
        m_library.pM139Data = &m_model;
    }
    void TearDown() override {
        // Destroys the held form together with its runner while the library and the test's folder
        // still exist. An empty saved value counts as a variable that was not set, so it is
        // removed rather than set to nothing.
        m_runnerScope.reset();
        if (m_oldHome.empty())
            unsetenv("KYR_HOME");
        else
            setenv("KYR_HOME", m_oldHome.c_str(), 1);
        GroundTest::TearDown();
    }

    std::string LibraryPath() const { return m_folder.File("root/APPS/LBE/datalib/CmpElements.cel"); }
    // The file an installation leaves beside the user's library, to be merged into it at the next
    // opening.
    std::string MergePath() const { return m_folder.File("root/APPS/LBE/datalib/CmpElemTemp.cel"); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : m_library.vElements)
            names.push_back(entry->sName);
        return names;
    }
    // The cast relies on MakeSlab being the maker registered for the records used here. An entry
    // or electrode that does not exist throws through at() instead of reading past the list.
    TestSlab& SlabOf(std::size_t entry, std::size_t electrode = 0) const {
        return static_cast<TestSlab&>(*m_library.vElements.at(entry)->vElectrodes.at(electrode));
    }

    // Declared before the library, so the registration is still in place when the library and its
    // slabs are destroyed.
    ScopedClass m_slab{10, &MakeSlab};
    CCmpLibrary m_library;
    std::optional<platform::testing::ScopedService<LibraryFormRunner>> m_runnerScope;
    LibraryFormRunner* m_runner = nullptr;
    std::string m_oldHome;
};

// Keywords in any case, names with blanks, entries whose names differ only in case, a DIMENSIONS
// line that disagrees with the electrodes, an electrode code without a class, an entry without any
// electrode and a file without its final END.
const char kLibrary[] =
    "!ZIV Composit Element Library File\n"
    "element Tower Base  \n"
    "manuf Acme Towers Ltd\n"
    "Class 3\n"
    "DIMENSIONS 99 99 99\n"
    "ELECTRODE SLN_CON\nNAME Slab\nGND_LAYER 2\nPARAMETERS 32.8083989501312 0 -3 65.6167979002624 "
    "13.1233595800525 "
    "-6\nEND\n"
    "ELECTRODE NO_SUCH\nNAME Lost\nPARAMETERS 1 2 3\nEND\n"
    "END_ELEMENT\n"
    "ELEMENT tower base\nCLASS 1\n"
    "ELECTRODE SLN_CON\nNAME Slab\nPARAMETERS 0 0 -1 0 0 -9\nEND\nEND_ELEMENT\n"
    "ELEMENT Empty\nCLASS 2\nEND_ELEMENT\n";

TEST_F(CmpLibraryTest, ReadCentresEntriesAndKeepsNamesThatDifferInCase) {
    commontest::WriteBytes(LibraryPath(), Crlf(kLibrary));
    ASSERT_EQ(m_library.ReadLibraryFile(LibraryPath(), m_library.vElements), 1);
    // The trailing blanks of "Tower Base  " are gone, and the two names that differ in case both
    // stay: reading a file does not look for duplicates, unlike merging.
    ASSERT_EQ(Names(), (std::vector<std::string>{"Tower Base", "tower base"}))
        << "the empty entry is dropped";
    const CCmpElement& base = *m_library.vElements[0];
    EXPECT_EQ(base.sManufacturer, "Acme Towers Ltd");
    EXPECT_EQ(base.iClass, 3);
    ASSERT_EQ(base.vElectrodes.size(), 1u) << "the record without a class is passed over";
    // Drawn from x = 10 m to 20 m and y = 0 to 4 m: centred on the origin, depths as they were.
    const TestSlab& slab = SlabOf(0);
    // The ends at 10 m and 20 m have their middle at 15 m, so they move to -5 and 5. In y, 0 and 4
    // m become -2 and 2 in the same way.
    EXPECT_NEAR(slab.a.x, -5.0, 1e-9);
    EXPECT_NEAR(slab.b.x, 5.0, 1e-9);
    EXPECT_NEAR(slab.a.y, -2.0, 1e-9);
    EXPECT_NEAR(slab.b.y, 2.0, 1e-9);
    EXPECT_NEAR(slab.a.z, -3 * kMetresPerFoot, 1e-12);
    EXPECT_NEAR(base.dDimX, 10.0, 1e-9) << "dimensions of the electrodes, not of the DIMENSIONS line";
    EXPECT_NEAR(base.dDimY, 4.0, 1e-9);
    // The depths of 3 ft and 6 ft are not centred, but their difference still gives the height of
    // the entry.
    EXPECT_NEAR(base.dDimZ, 3 * kMetresPerFoot, 1e-9);
    EXPECT_EQ(slab.iSelectGroup, 1);
    // Inside the library this is a layer value, not a layer number of the model; insertion turns
    // it into a real layer.
    EXPECT_EQ(slab.iGndLayer, 2);
    // An absent file is reported by the result alone. Any message is left to the caller, as the
    // empty list below confirms.
    EXPECT_EQ(m_library.ReadLibraryFile(m_folder.File("missing.cel"), m_library.vElements), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CmpLibraryTest, MergeAddsNewNamesSortsAndSavesARoundTrip) {
    commontest::WriteBytes(LibraryPath(), Crlf(kLibrary));
    m_library.ReadLibraryFile(LibraryPath(), m_library.vElements);
    std::string incoming;
    // These entries have neither a manufacturer nor a class, which shows in the saved text as an
    // empty MANUF line and CLASS 0.
    for (const char* name : {"Pad", "TOWER BASE", "anchor", "Tower base", "Mast"})
        incoming += std::string("ELEMENT ") + name + "\n" + Slab(0, 0, -1, 4, 0, -1) + "END_ELEMENT\n";
    const std::string mergePath = m_folder.File("incoming.cel");
    commontest::WriteBytes(mergePath, incoming + "END\n");
    int added = -1;
    ASSERT_EQ(m_library.MergeLibraryFile(mergePath, added), 1);
    // "TOWER BASE" and "Tower base" match an existing name when case is ignored, so of the five
    // just Pad, anchor and Mast are added.
    EXPECT_EQ(added, 3);
    // Case is ignored in sorting too, or "anchor" would come after the capitals. The two tower
    // entries, equal in that order, stand as they did before.
    EXPECT_EQ(Names(), (std::vector<std::string>{"anchor", "Mast", "Pad", "Tower Base", "tower base"}));
    EXPECT_EQ(m_library.MergeLibraryFile(m_folder.File("missing.cel"), added), 0);

    m_library.sLibraryFile = LibraryPath();
    m_library.vElements[1]->sName = "  Mast  ";
    ASSERT_EQ(m_library.SaveLibrary(), 1);
    const std::string bytes = commontest::ReadBytes(LibraryPath());
    EXPECT_TRUE(bytes.starts_with("!ZIV Composit Element Library File\r\n!Last Update: "))
        << bytes.substr(0, 80);
    // The 4 ft slab is written as 1.2192: DIMENSIONS is in metres while PARAMETERS stays in feet.
    EXPECT_NE(bytes.find("\r\n!" + std::string(42, '-') +
                         "\r\nELEMENT anchor\r\nMANUF \r\nCLASS 0\r\n"
                         "DIMENSIONS 1.2192 0.0000 0.0000\r\nELECTRODE SLN_CON\r\n"),
              std::string::npos);
    EXPECT_TRUE(bytes.ends_with("END_ELEMENT\r\nEND\r\n"));
    EXPECT_EQ(m_library.vElements[1]->sName, "Mast") << "trimmed in the entry as it is written";

    // A second library reads the file, so the comparison is with what was written and not with
    // entries still in memory.
    CCmpLibrary again;
    again.pM139Data = &m_model;
    ASSERT_EQ(again.ReadLibraryFile(LibraryPath(), again.vElements), 1);
    ASSERT_EQ(again.vElements.size(), m_library.vElements.size());
    for (std::size_t i = 0; i < again.vElements.size(); ++i) {
        const CCmpElement& read = *again.vElements[i];
        const CCmpElement& written = *m_library.vElements[i];
        EXPECT_EQ(read.sName, written.sName);
        EXPECT_EQ(read.sManufacturer, written.sManufacturer);
        EXPECT_EQ(read.iClass, written.iClass);
        // The element record keeps six significant digits of its parameters.
        EXPECT_NEAR(read.dDimX, written.dDimX, 1e-5 * written.dDimX) << read.sName;
        ASSERT_EQ(read.vElectrodes.size(), written.vElectrodes.size());
        EXPECT_EQ(read.vElectrodes[0]->iGndLayer, written.vElectrodes[0]->iGndLayer);
        const auto& p = read.vElectrodes[0]->vParameters;
        const auto& q = written.vElectrodes[0]->vParameters;
        // The floor of 1.0 gives parameters at or near zero an absolute tolerance of 1e-5, where a
        // purely relative one would shrink to nothing.
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_NEAR(p[k], q[k], 1e-5 * std::max(1.0, std::fabs(q[k]))) << read.sName;
    }
    // Nothing but the library is left in its folder (the writer renames its temporary into place).
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(LibraryPath()).parent_path()),
                            fs::directory_iterator()),
              1);

    // The folder does not exist, so the file cannot be created. The save has to return 0 and name
    // the path it tried.
    m_library.sLibraryFile = m_folder.File("no/such/folder/lib.cel");
    EXPECT_EQ(m_library.SaveLibrary(), 0);
    EXPECT_EQ(Messages().back(), "Cannot Create File: " + m_folder.File("no/such/folder/lib.cel"));
}

TEST_F(CmpLibraryTest, OpeningReloadsMergesOnceAndFindsTheFoundationLayer) {
    const std::string one = "ELEMENT One\n" + Slab(0, 0, -1, 4, 0, -1) + "END_ELEMENT\nEND\n";
    // The second file repeats the entry "One", so merging it into a library that holds "One" must
    // add a single entry.
    const std::string two = "ELEMENT Two\n" + Slab(0, 0, -1, 4, 0, -1) + "END_ELEMENT\n" + one;

    // Neither file: the message, an empty library.
    m_library.InitCmpLib();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"ERROR: Composite Element libray file not found:" + LibraryPath()});
    // With no layer title naming a foundation, the library falls back to index 12, which the form
    // shows as "Layer #13".
    EXPECT_EQ(m_library.iCmpLayer, 12);

    // Only the installation's file: it becomes the library.
    m_user->Clear();
    commontest::WriteBytes(MergePath(), one);
    // The installation's file is taken over without a question, because there is no library yet
    // that a merge could change.
    m_library.InitCmpLib();
    EXPECT_EQ(Names(), std::vector<std::string>{"One"});
    EXPECT_TRUE(fs::exists(LibraryPath()));
    EXPECT_FALSE(fs::exists(MergePath()));

    // Both: merged on Yes (and the installation's file removed), kept for next time on No.
    commontest::WriteBytes(MergePath(), two);
    m_user->ScriptAnswer(MessageResult::No);
    m_library.InitCmpLib();
    // Still one entry after another opening: the list is loaded afresh each time and not added to.
    EXPECT_EQ(Names(), std::vector<std::string>{"One"});
    EXPECT_TRUE(fs::exists(MergePath()));
    // Clearing leaves no scripted answer behind; this time the question lets the merge go ahead.
    m_user->Clear();
    m_library.InitCmpLib();
    EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_FALSE(fs::exists(MergePath()));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Merge installation and existing composite element libraries?",
                                        "Library merge completed successfully\n(1 elements added)"}));

    // The foundation layer is the first whose title names it, in any case.
    m_model.vLayers[3].sTitle = "Tower foundation";
    // Two titles match, at 3 and at 9, so the result shows that the search runs upwards and stops
    // at the first.
    m_model.vLayers[9].sTitle = "FOUNDATION slabs";
    m_library.InitCmpLib();
    EXPECT_EQ(m_library.iCmpLayer, 3);

    m_user->Clear();
    // Without a model there are no layer titles to search. The set-up reports this and leaves the
    // layer found earlier alone.
    m_library.pM139Data = nullptr;
    m_library.InitCmpLib();
    EXPECT_EQ(Messages(), std::vector<std::string>{"NULL pointer pM139Data in CCmpLibrary::InitCmpLib()"});
    EXPECT_EQ(m_library.iCmpLayer, 3) << "kept";
}

TEST_F(CmpLibraryTest, FormContracts) {
    // These numbers tie the form files to the code: the tests below click 10 to insert, 11 to add,
    // 12 to merge, 13 to delete and 18 to edit. A control renumbered in a form file fails here
    // first, with its purpose named.
    const struct {
        const char* file;
        std::function<void(forms::testing::FormContract&)> items;
    } kForms[] = {
        {"APPS/LBE/CMP_LIB.DFE",
         [](forms::testing::FormContract& c) {
             c.Has(ItemKind::Button, 0, "sort")
                 .HasRange(ItemKind::Button, 1, 9, "class filter")
                 .HasRange(ItemKind::Button, 10, 13, "insert, add, merge, delete")
                 .HasRange(ItemKind::Button, 14, 15, "top and X-Z views")
                 .HasRange(ItemKind::Button, 16, 17, "current and foundation layers")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 18, "edit")
                 .HasRange(ItemKind::Button, 20, 21, "Y-Z and perspective views")
                 .Type(CxButton::kRadio)
                 .Has(ItemKind::Table, 0, "entries")
                 .HasRange(ItemKind::TextBox, 0, 2, "name, manufacturer, dimensions")
                 .Has(ItemKind::DrawBox, 0, "preview")
                 .HasOkButton();
         }},
        {"APPS/LBE/CMP_LIB_EDIT.DFE",
         [](forms::testing::FormContract& c) {
             c.HasRange(ItemKind::Button, 0, 6, "classes")
                 .HasRange(ItemKind::Button, 9, 12, "views")
                 .HasRange(ItemKind::EditBox, 0, 1, "name and manufacturer")
                 .Has(ItemKind::DrawBox, 0, "preview")
                 .Has(ItemKind::TextBox, 0, "dimensions")
                 .HasOkButton()
                 .HasCancelButton();
         }},
        {"APPS/DXF/DXF_IMPORT.DFE",
         [](forms::testing::FormContract& c) {
             // Twelve layer names go with the twenty-four check boxes 2 to 25, two flags for each
             // name.
             c.HasRange(ItemKind::TextBox, 0, 12, "page line and row numbers")
                 .HasRange(ItemKind::EditBox, 0, 11, "layer names")
                 .HasRange(ItemKind::Button, 2, 25, "skip and conductor flags")
                 .Type(CxButton::kCheckBox)
                 .HasRange(ItemKind::Button, 26, 30, "page toggles, pages and options")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 31, "show entities")
                 .Type(CxButton::kCheckBox)
                 .HasOkButton()
                 .HasCancelButton();
         }},
    };
    for (const auto& f : kForms) {
        forms::testing::FormContract contract(f.file);
        f.items(contract);
        // Check returns the list of what does not match as text, so an empty string means that the
        // form has what the contract asks for.
        EXPECT_EQ(contract.Check(), "") << f.file;
    }
}

class CmpLibraryForms : public CmpLibraryTest {
protected:
    void SetUp() override {
        CmpLibraryTest::SetUp();
        // The file has to be in place before the form opens, as opening loads it. Alpha carries
        // one slab of each layer value, 1 and 2, so a single entry covers both target layers.
        commontest::WriteBytes(LibraryPath(),
                               "ELEMENT Alpha\nMANUF Acme\nCLASS 3\n" + Slab(0, 0, -1, 10, 0, -1, 1) +
                                   Slab(0, 0, -1, 0, 10, -1, 2) + "END_ELEMENT\nELEMENT Beta\nCLASS 1\n" +
                                   Slab(0, 0, -1, 4, 0, -1) + "END_ELEMENT\nELEMENT Gamma\nCLASS 3\n" +
                                   Slab(0, 0, -1, 4, 0, -1) + "END_ELEMENT\nEND\n");
        // Set before the form opens, since the caption of button 16 is made from it.
        m_model.iCurrentLayer = 7;
        m_library.pView = &m_view;
        m_library.ShowLibraryDialog();
        // The runner owns the form, so this pointer is good until the runner is reset in TearDown.
        m_form = m_runner->form.get();
        ASSERT_NE(m_form, nullptr);
        m_sound.emplace();
    }
    void TearDown() override {
        m_dialogs.reset();
        m_sound.reset();
        CmpLibraryTest::TearDown();
    }
    // Calls the handler directly and does not move the button state as a real click would. For
    // radio buttons a test therefore sets the selection first.
    void Click(int button) { m_form->Button(button)->m_onClick(m_form, m_form->m_owner); }
    // Both steps are needed: the first moves the selection in the table, the second tells the form
    // about it.
    void SelectRow(int row) {
        m_form->Table(0)->SelectRow(row);
        m_form->Table(0)->m_onSelect(m_form, m_form->m_owner);
    }
    // Joins row head and name, so a comparison covers the numbering as well as the order.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        const CxPinax& table = *m_form->Table(0);
        for (int r = 0; r < table.m_rows; ++r)
            rows.push_back(table.m_rowHeads[static_cast<std::size_t>(r)] + " " + table.GetCell(r, 0));
        return rows;
    }
    /// Adds a slab to the model on the layer and selects it.
    void SelectNewSlab(int layer) {
        Electrode* slab = m_model.AppendElement(MakeSlab(&m_model));
        slab->iGndLayer = layer;
        slab->SetSelected(1);
        // The flag on the element and the model's selection list are separate, so both are set.
        // The list holds a plain pointer; the model owns the slab.
        m_model.vSelection.push_back(slab);
    }

    TestView m_view{m_model};
    CxDialog* m_form = nullptr;
    std::optional<platform::testing::ScopedService<platform::testing::RecordingSound>> m_sound;
    std::optional<platform::testing::ScopedService<platform::testing::RecordingFileDialogs>> m_dialogs;
};

TEST_F(CmpLibraryForms, ListFilterDetailsAndOneFormAtATime) {
    EXPECT_EQ(m_library.bFormOpen, 1);
    EXPECT_EQ(m_form->m_caption, "Dravik");
    EXPECT_EQ(m_form->m_timerInterval, 100);
    m_library.ShowLibraryDialog();
    EXPECT_EQ(m_runner->form.get(), m_form) << "the second command opens nothing";

    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Alpha", "2 Beta", "3 Gamma"}));
    // Layers are counted from 0 in the model and from 1 on the form: index 7 reads "Layer #8".
    EXPECT_EQ(m_form->Button(16)->m_caption, "Layer #8") << "the current layer";
    EXPECT_EQ(m_form->Button(17)->m_caption, "Layer #13") << "the foundation layer";
    // The 3 is a position in the list counted from 0, which is button 4, the one clicked next. Its
    // class filter is 3.
    m_form->SetRadioSelection({1, 2, 3, 4, 5, 6, 7, 8, 9}, 3);
    Click(4);
    EXPECT_EQ(m_library.iClassFilter, 3);
    // Gamma becomes row 2 while Beta is hidden, so a table row is not an index into the library's
    // entries.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Alpha", "2 Gamma"}));
    SelectRow(0);
    EXPECT_EQ(m_form->TextBox(0)->m_text, "Alpha");
    EXPECT_EQ(m_form->TextBox(1)->m_text, "Acme");

    // Deleting the last row leaves the row number past the list: nothing selected, no name.
    SelectRow(1);
    m_user->ScriptAnswer(MessageResult::Yes);
    // Row 1 of the filtered list is Gamma, whereas entry 1 of the library is Beta. The question
    // names Gamma, which shows that the row is mapped through the filter.
    Click(13);
    EXPECT_EQ(Messages().back(), "Delete Gamma?");
    EXPECT_EQ(Rows(), std::vector<std::string>{"1 Alpha"});
    EXPECT_EQ(m_form->TextBox(0)->m_text, "");
    EXPECT_EQ(m_library.SelectedEntry(), nullptr);

    // Closing the editor view closes the form as by OK, which writes the library.
    m_library.CloseLibraryDialog();
    EXPECT_EQ(m_library.bFormOpen, 0);
    EXPECT_EQ(m_library.pForm, nullptr);
    const std::string saved = commontest::ReadBytes(LibraryPath());
    // Beta was filtered out of the table when the form closed, yet it must be in the file: the
    // filter affects the display and not the saved entries.
    EXPECT_NE(saved.find("ELEMENT Beta"), std::string::npos);
    EXPECT_EQ(saved.find("ELEMENT Gamma"), std::string::npos);
}

TEST_F(CmpLibraryForms, InsertionGoesToTheLayersOfTheMoment) {
    SelectRow(0);
    Click(10);
    ASSERT_EQ(m_view.pending.size(), 2u);
    // The selection already counts the two copies although the model does not own them yet; the
    // view holds them in its pending list.
    EXPECT_EQ(m_model.vSelection.size(), 2u);
    EXPECT_TRUE(m_model.Elements().empty()) << "the view adds them at the user's click";
    EXPECT_EQ(m_view.pending[0]->iGndLayer, 7) << "layer value 1: the current layer";
    EXPECT_EQ(m_view.pending[1]->iGndLayer, 12) << "layer value 2: the foundation layer";
    for (const auto& copy : m_view.pending) {
        // One more than the highest group of 4 the view reports, so the inserted parts form a
        // group of their own.
        EXPECT_EQ(copy->iSelectGroup, 5);
        EXPECT_EQ(copy->iSelected, 1);
    }
    // The cast holds because SetUp installed the recording service in place of the real one.
    auto* sound = static_cast<platform::testing::RecordingSound*>(&platform::GetSound());
    Click(10);
    EXPECT_EQ(Messages().back(), "Please click on ground editor to insert selected element...");
    EXPECT_EQ(sound->Played(), std::vector<int>{1});
    // The refused second click neither adds to nor replaces the waiting copies.
    EXPECT_EQ(m_view.pending.size(), 2u);
}

TEST_F(CmpLibraryForms, NewEntryFromTheSelectionTakesTheFilterClassAndFoundationLayer) {
    Click(11);
    EXPECT_EQ(Messages().back(), "Nothing selected in Ground Editor...");

    SelectNewSlab(12);
    SelectNewSlab(4);
    // Starts at a value that is neither a class nor the -1 of "no button chosen", so a form that
    // never ran would show.
    int shownClass = -2;
    m_runner->modal = [&](CxDialog& edit) {
        shownClass = edit.GetRadioSelection({0, 1, 2, 3, 4, 5, 6});
        edit.EditBox(0)->SetText("Footing");
        edit.EditBox(1)->SetText("Acme");
        return 1;
    };
    // The filter button is set but not clicked: adding takes the class from the radio buttons as
    // they stand.
    m_form->SetRadioSelection({1, 2, 3, 4, 5, 6, 7, 8, 9}, 3);
    Click(11);
    EXPECT_EQ(shownClass, 3);
    ASSERT_EQ(m_library.vElements.size(), 4u);
    // A new entry goes to the end of the list; in sorted order "Footing" would stand before Gamma.
    const CCmpElement& footing = *m_library.vElements.back();
    EXPECT_EQ(footing.sName, "Footing");
    EXPECT_EQ(footing.iClass, 3);
    ASSERT_EQ(footing.vElectrodes.size(), 2u);
    // The reverse of insertion: real layer 12, the foundation layer, becomes value 2, and layer 4
    // becomes value 1. The entry thus fits a model with other layer numbers.
    EXPECT_EQ(footing.vElectrodes[0]->iGndLayer, 2) << "on the foundation layer";
    EXPECT_EQ(footing.vElectrodes[1]->iGndLayer, 1) << "on another layer";
    EXPECT_EQ(m_model.Elements()[0]->iGndLayer, 12) << "the model's elements are not touched";

    // With all classes shown no class button is chosen, and the entry gets class -1.
    m_form->SetRadioSelection({1, 2, 3, 4, 5, 6, 7, 8, 9}, 8);
    Click(9);
    Click(11);
    EXPECT_EQ(shownClass, -1);
    EXPECT_EQ(m_library.vElements.back()->iClass, -1);
    // Three entries from the file and two named "Footing": adding from the selection does not
    // refuse a name that is already there.
    EXPECT_EQ(Rows().size(), 5u);

    // Cancel keeps nothing; the edit button renames on OK.
    m_runner->modal = [](CxDialog&) { return 2; };
    Click(11);
    EXPECT_EQ(m_library.vElements.size(), 5u);
    m_runner->modal = [](CxDialog& edit) {
        edit.EditBox(0)->SetText("Alpha 2");
        return 1;
    };
    // The table shows all classes at this point, so row 0 is Alpha.
    SelectRow(0);
    Click(18);
    EXPECT_EQ(Rows().front(), "1 Alpha 2");
}

TEST_F(CmpLibraryForms, MergeFromAFileAndThePreviewTurn) {
    const std::string incoming = m_folder.File("more.cel");
    commontest::WriteBytes(incoming, "ELEMENT Delta\n" + Slab(0, 0, -1, 4, 0, -1) + "END_ELEMENT\nEND\n");
    // The answer must be queued before the click, because the handler asks for the file name while
    // it runs.
    m_dialogs.emplace();
    (*m_dialogs)->QueueAnswer(incoming);
    Click(12);
    EXPECT_EQ(Messages().back(),
              "Composite element library merge completed successfully\n(1 elements added)");
    // Delta sorts in between Beta and Gamma and so moves Gamma from row 3 to row 4.
    EXPECT_EQ(Rows().back(), "4 Gamma") << "sorted";

    // The perspective preview turns by 0.05 rad a tick and wraps past pi; the others stand still.
    m_library.iViewMode = 3;
    // One tick takes 3.12 to 3.17, past pi, so a full turn is taken off and about -3.113 remains.
    m_library.dPreviewAzimuth = 3.12;
    m_form->m_onTimer(m_form, m_form->m_owner);
    EXPECT_NEAR(m_library.dPreviewAzimuth, 3.17 - 2 * std::numbers::pi, 1e-12);
    m_library.iViewMode = 0;
    m_form->m_onTimer(m_form, m_form->m_owner);
    EXPECT_NEAR(m_library.dPreviewAzimuth, 3.17 - 2 * std::numbers::pi, 1e-12);
}

TEST_F(CmpLibraryForms, PreviewFitsTheBoxAndDrawsOnTheTargetLayers) {
    SelectRow(0);
    CCmpElement& alpha = *m_library.SelectedEntry();  // 10 ft along x and along y, flat
    // 3.048 m, the width and the depth of the entry, from which the expected scales follow.
    const double size = 10 * kMetresPerFoot;
    platform::testing::RecordingDc dc;
    // The box is 200 wide and 100 high. From above, the height limits the scale: 0.9 * 100 / 3.048
    // is about 29.5, with the origin at 60, halfway down. For mode 1 the origin lies at 105, near
    // the lower edge; for mode 3 it lies at 90.
    const struct {
        int mode;
        double scale;
        double originY;
    } kModes[] = {
        {0, 0.9 * std::min(200 / size, 100 / size), 60},
        {1, 0.9 * 200 / size, 0.95 * 110 + 0.05 * 10},  // no height: fitted by its width
        {3, 0.8 * 200 / size, 0.8 * 110 + 0.2 * 10},
    };
    for (const auto& m : kModes) {
        // The 7 and 12 are the current and the foundation layer the slabs are to be drawn on, and
        // 0.25 is the azimuth.
        alpha.DrawPreview(dc, {0, 10, 200, 110}, m.mode, 7, 12, 0.25);
        for (const auto& electrode : alpha.vElectrodes) {
            const auto& slab = static_cast<const TestSlab&>(*electrode);
            EXPECT_EQ(slab.drawnView.iProjection, m.mode + 1);
            EXPECT_NEAR(slab.drawnView.dScale, m.scale, 1e-9) << m.mode;
            EXPECT_EQ(slab.drawnView.dOriginX, 100);
            EXPECT_NEAR(slab.drawnView.dOriginY, m.originY, 1e-9) << m.mode;
        }
    }
    // The slabs keep the view of their last drawing, so these checks see mode 3, the last of the
    // table.
    const auto& first = static_cast<const TestSlab&>(*alpha.vElectrodes[0]);
    const auto& second = static_cast<const TestSlab&>(*alpha.vElectrodes[1]);
    EXPECT_NEAR(first.drawnView.dAzimuth, 0.25, 1e-15);
    EXPECT_NEAR(first.drawnView.dEyeDistance, 5 * size, 1e-9);
    EXPECT_EQ(first.drawnLayer, 7);
    EXPECT_EQ(second.drawnLayer, 12);
    // The preview lends each slab a real layer for the drawing. If it stayed, the library would be
    // saved with layer numbers of this one model in place of the values 1 and 2.
    EXPECT_EQ(first.iGndLayer, 1) << "restored after drawing";
    EXPECT_EQ(second.iGndLayer, 2);
    // Shown in feet although the dimensions are held in metres, hence 10.0 and not 3.0.
    EXPECT_EQ(alpha.DimensionText(), "DX=10.0', DY=10.0', DZ=0.0'");

    // The draw box writes the dimensions into its text box.
    m_form->DrawBox(0)->m_onPaint(&dc, m_form, m_form->m_owner, 0, 0, 300, 200);
    EXPECT_EQ(m_form->TextBox(2)->m_text, "DX=10.0', DY=10.0', DZ=0.0'");
}

TEST_F(CmpLibraryTest, SurvivesDamage) {
    // The sample mixes line endings, as just the first part goes through Crlf, and it includes an
    // entry without electrodes and a code without a class. Damage thus starts from input that
    // already takes the reader's side paths.
    const std::string good =
        Crlf(kLibrary) + "ELEMENT Pad\n" + Slab(0, 0, -1, 4, 2, -1, 2) + "END_ELEMENT\nEND\n";
    const std::string path = m_folder.File("fuzz.cel");
    readerfuzz::Run({.name = "composite library", .format = readerfuzz::Format::Text},
                    readerfuzz::TextBytes(good), [&](const readerfuzz::Bytes& bytes) {
                        commontest::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
                        // A fresh list for each damaged file, so that entries of one run cannot
                        // hide or cause a failure in another.
                        std::vector<std::unique_ptr<CCmpElement>> entries;
                        // The result is ignored, since damaged text may be refused or partly read.
                        // What counts is that the entries handed back keep the rules checked
                        // below.
                        m_library.ReadLibraryFile(path, entries);
                        for (const auto& entry : entries) {
                            // Centring and dimensions are worked out from the electrodes, so an
                            // entry without any must not reach the list, however the text is
                            // damaged.
                            EXPECT_FALSE(entry->vElectrodes.empty());
                            EXPECT_GE(entry->dDimX, 0.0);
                            EXPECT_TRUE(std::isfinite(entry->dDimX) && std::isfinite(entry->dDimY));
                        }
                    });
}

}  // namespace
}  // namespace groundtest
