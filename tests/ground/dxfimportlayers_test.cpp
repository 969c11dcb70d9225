// DXF import: the layer form and the ground layers the DXF layers go to, the drawing moved to the
// origin, and damaged drawings refused whole.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "elements/dxf/dxfsettings.h"
#include "ground/cdxfio.h"
#include "ground/m139data.h"
#include "platform/api/services.h"
#include "platform/testing/recordingsound.h"
#include "platform/testing/scopedservice.h"
#include "tests/common/readerfuzz.h"
#include "tests/ground/dxfimportfixture.h"

namespace groundtest {
namespace {

using common::CFormat;

/// One LINE from (x, y) to (x + 1, y) on the layer.
std::string Line(const std::string& layer, double x = 0, double y = 0) {
    // %g keeps six significant digits, so the six-digit coordinates used below, such as 500010 and
    // its end point 500011, reach the file whole. Both ends lie at z = 0: on a conductor layer the
    // line becomes a horizontal conductor (type 2), on another layer a polygonal line (type 26).
    // The text takes 16 lines of the file, which the expected line numbers of the damaged drawings
    // count on.
    return CFormat("0\nLINE\n8\n%s\n10\n%g\n20\n%g\n30\n0\n11\n%g\n21\n%g\n31\n0\n", layer.c_str(), x, y,
                   x + 1, y);
}

// Header variables for a square drawing area: x and y share the same minimum and maximum, so the
// centre is the same on both axes.
std::string Extents(double minimum, double maximum) {
    return CFormat("9\n$EXTMIN\n10\n%g\n20\n%g\n30\n0\n9\n$EXTMAX\n10\n%g\n20\n%g\n30\n0\n", minimum, minimum,
                   maximum, maximum);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DxfLayers : public DxfImportTest {};

TEST_F(DxfLayers, DxfLayersGoToGroundLayersOfTheirNames) {
    // Layer 0 already holds GRID; layer 5 is the highest titled one, so new layers start at 6.
    m_model.vLayers[0].sTitle = "GRID";
    m_model.vLayers[5].sTitle = "Roads";
    // NEW2 is drawn before NEW1, so the expected layer numbers tell name order from drawing order,
    // while the elements themselves stay in drawing order.
    const std::string entities = Line("GRID") + Line("NEW2") + Line("NEW1") + Line("OLD");
    ASSERT_EQ(ImportText(Drawing(entities), {.skip = {"OLD"}, .conductors = {"GRID"}}), 1);
    ASSERT_EQ(Types(), (std::vector<int>{2, 26, 26})) << "the skipped layer's line is left out";
    EXPECT_EQ(Element(0)->iGndLayer, 0);
    EXPECT_EQ(Element(1)->iGndLayer, 7) << "NEW2 after NEW1 in name order";
    EXPECT_EQ(Element(2)->iGndLayer, 6);
    EXPECT_EQ(m_model.vLayers[6].sTitle, "NEW1");
    EXPECT_EQ(m_model.vLayers[7].sTitle, "NEW2");
    // Index 8 would have been the next layer after NEW1 and NEW2. It keeps its default title,
    // which is numbered from 1.
    EXPECT_EQ(m_model.vLayers[8].sTitle, "Layer #9") << "the skipped layer takes none";
}

TEST_F(DxfLayers, LayersBeyondTheLastGroundLayerAreCounted) {
    // Titles on layers 0 to 253 leave just 254 and 255 for new names.
    for (int n = 0; n < 254; ++n)
        m_model.vLayers[static_cast<std::size_t>(n)].sTitle = CFormat("Used %d", n);
    // C has two lines but counts once in the message, which is about layers and not entities.
    ASSERT_EQ(ImportText(Drawing(Line("A") + Line("B") + Line("C") + Line("C", 5))), 1);
    EXPECT_EQ(Types(), (std::vector<int>{26, 26})) << "layer C found no ground layer";
    EXPECT_EQ(m_model.vLayers[254].sTitle, "A");
    EXPECT_EQ(m_model.vLayers[255].sTitle, "B");
    EXPECT_EQ(Messages(), std::vector<std::string>{"1 layers were not imported"});
}

// A layer renamed in the form used to lose its entities: the import pass looked them up by the
// edited name, which no entity carries. The layer's entities must follow it to the new name.
TEST_F(DxfLayers, RenamedLayerKeepsItsEntities) {
    // The runner looks up the conductor flag and the new name by the DXF name, before it
    // overwrites the edit box. Type 2 for the first line shows that the flag stays with the layer
    // through the renaming.
    ASSERT_EQ(ImportText(Drawing(Line("E-GND") + Line("TXT")),
                         {.conductors = {"E-GND"}, .renames = {{"E-GND", "Earthing"}}}),
              1);
    ASSERT_EQ(Types(), (std::vector<int>{2, 26}));
    EXPECT_EQ(m_model.vLayers[0].sTitle, "Earthing");
    EXPECT_EQ(Element(0)->iGndLayer, 0);
    EXPECT_EQ(m_model.vLayers[1].sTitle, "TXT");
}

TEST_F(DxfLayers, FormPagesThroughManyLayersAndTogglesAPage) {
    platform::testing::ScopedService<platform::testing::RecordingSound> sound;
    std::string entities;
    // Two-digit names make name order the same as drawing order, so element n lies on layer n in
    // the form. The form shows 12 rows a page, so 30 layers fill pages of 12, 12 and 6.
    for (int n = 0; n < 30; ++n)
        entities += Line(CFormat("L%02d", n));
    ASSERT_EQ(ImportText(Drawing(entities), {.conductors = {"L00", "L13", "L29"}}), 1);
    EXPECT_EQ(m_runner->pages, (std::vector<std::string>{"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}));
    // LayerFormRunner stops when a click on the next button leaves the page line unchanged. That
    // last click, on page 3, is the one that sounds.
    EXPECT_EQ(sound->Played(), std::vector<int>{1}) << "next on the last page";
    const std::vector<int> conductors = {0, 13, 29};
    // One conductor layer from each of the three pages: the flags set on a page must outlast
    // turning away from it.
    for (int n : conductors)
        EXPECT_EQ(m_model.Elements()[static_cast<std::size_t>(n)]->iType, 2) << n;
    EXPECT_EQ(m_model.Elements()[1]->iType, 26);

    // The page buttons: toggle the conductor flags of the first page, back and forth.
    struct TogglingRunner final : forms::FormRunner {
        std::vector<int> flags;
        int RunModal(CxDialog& form) override {
            form.Button(27)->m_onClick(&form, form.m_owner);  // all of page 1 on
            form.Button(29)->m_onClick(&form, form.m_owner);  // page 2
            form.Button(28)->m_onClick(&form, form.m_owner);  // back to page 1
            form.Button(28)->m_onClick(&form, form.m_owner);  // refused: the first page
            // The buttons are read after going to page 2 and back, so they show the flags the form
            // stored for page 1 and not just what the toggle left on the screen.
            for (int row = 0; row < 12; ++row)
                flags.push_back(form.Button(3 + 2 * row)->GetCheck());
            // This sets the button without calling its click handler. The layer is still left out
            // of the import, so the form must read the buttons of the shown page when it closes.
            form.Button(2)->SetCheck(1);  // skip the first layer, by its button
            return 1;
        }
        void ShowModeless(std::unique_ptr<CxDialog> /*form*/) override {}
    };
    platform::testing::ScopedService<TogglingRunner> toggling;
    m_model.DeleteAllElements();
    sound->Clear();
    // Calls the import directly, because Import() would install a LayerFormRunner in place of this
    // one. The file is the one ImportText wrote above.
    ASSERT_EQ(g_DxfIo.ImportDxf(nullptr, m_model, m_folder.File("drawing.dxf")), 1);
    EXPECT_EQ(toggling->flags, std::vector<int>(12, 1));
    EXPECT_EQ(sound->Played(), std::vector<int>{1});
    // L00 is skipped, so each remaining line moves down by one: element 0 is L01, element 10 is
    // L11, the last row of page 1, and element 11 is L12.
    ASSERT_EQ(m_model.Elements().size(), 29u);
    EXPECT_EQ(m_model.Elements()[0]->iType, 2) << "L01 on page 1";
    EXPECT_EQ(m_model.Elements()[11]->iType, 26) << "L12 on page 2";
    platform::InstallSound(nullptr);
}

TEST_F(DxfLayers, CancelImportsNothing) {
    // The runner answers 2 without touching the form. Neither elements nor layer titles may
    // change, hence the default title below.
    ASSERT_EQ(ImportText(Drawing(Line("A")), {.ok = false}), 0);
    EXPECT_TRUE(m_model.Elements().empty());
    EXPECT_EQ(m_model.vLayers[0].sTitle, "Layer #1");
}

// A drawing far from the origin compared with its size is moved to the origin, by the extents of
// its own header. The extents used to survive from one import to the next, so that a drawing
// without them was moved by those of the drawing before.
TEST_F(DxfLayers, DrawingFarFromTheOriginIsCentredByItsOwnExtents) {
    // The centre of the extents is (500000 + 500100) / 2 = 500050 on both axes, so the start point
    // (500010, 500020) moves to (-40, -30).
    ASSERT_EQ(ImportText(Drawing(Line("A", 500010, 500020), Extents(500000, 500100))), 1);
    ASSERT_EQ(Types(), std::vector<int>{26});
    EXPECT_NEAR(Element(0)->points[0].x, -40.0, 1e-9);
    EXPECT_NEAR(Element(0)->points[0].y, -30.0, 1e-9);

    m_model.DeleteAllElements();
    // No header this time, on the same g_DxfIo object that has just moved a drawing by 500050.
    ASSERT_EQ(ImportText(Drawing(Line("A", 10, 20))), 1);
    EXPECT_NEAR(Element(0)->points[0].x, 10.0, 1e-12) << "no extents: not moved";

    m_model.DeleteAllElements();
    // These extents have the same size as the first ones but are centred on 0, so the distance
    // from the origin decides and not the size alone.
    ASSERT_EQ(ImportText(Drawing(Line("A", -40, 20), Extents(-50, 50))), 1);
    EXPECT_NEAR(Element(0)->points[0].x, -40.0, 1e-12) << "around the origin: not moved";

    m_model.DeleteAllElements();
    // The centre is -499950, and -499990 + 499950 = -40. Comparing the signed centre with the size
    // would miss this drawing.
    ASSERT_EQ(ImportText(Drawing(Line("A", -499990, -499990), Extents(-500000, -499900))), 1);
    EXPECT_NEAR(Element(0)->points[0].x, -40.0, 1e-9) << "far on the negative side as well";
}

TEST_F(DxfLayers, ElementsOutsideTheLimitsAreDroppedAndCounted) {
    // 60000 is an ordinary number past the model's limit and 1e300 is a huge but finite one. Both
    // go into one message with a count of 2, and the line after them is still imported.
    ASSERT_EQ(ImportText(Drawing(Line("A", 60000, 0) + Line("A", 1e300, 0) + Line("A", 0, 0))), 1);
    EXPECT_EQ(Types(), std::vector<int>{26});
    EXPECT_EQ(Messages(), std::vector<std::string>{"2 DXF entities were not imported: their coordinates are "
                                                   "undefined or lie outside the limits of the model"});
}

// Every bulged segment becomes 23 points: a polyline whose arcs would pass the 100,000 points an
// entity may become is left out and counted, before its points are made.
TEST_F(DxfLayers, BulgedPolylinesPastThePointLimitAreLeftOut) {
    // Builds an open polyline with a bulge of 0.5 at each vertex. An LWPOLYLINE repeats the groups
    // 10, 20 and 42 inside one entity; a POLYLINE has a VERTEX entity for each point and ends with
    // SEQEND. With no closing segment, n vertices give n - 1 arcs and 1 + 23(n - 1) points: 1 + 23
    // x 4347 = 99,982 and 1 + 23 x 4348 = 100,005.
    const auto bulged = [](const char* type, int vertices) {
        std::string text = std::string("0\n") + type + "\n8\nA\n";
        if (std::string(type) == "POLYLINE") {
            for (int i = 0; i < vertices; ++i)
                text += CFormat("0\nVERTEX\n8\nA\n10\n%d\n20\n0\n42\n0.5\n", i);
            return text + "0\nSEQEND\n";
        }
        for (int i = 0; i < vertices; ++i)
            text += CFormat("10\n%d\n20\n0\n42\n0.5\n", i);
        return text;
    };
    // 1 + 22 x 23 + ... : 4348 vertices make 99,982 points, 4349 make 100,005.
    const struct {
        const char* type;
        int vertices;
        bool imported;
    } kCases[] = {{"LWPOLYLINE", 4348, true},
                  {"LWPOLYLINE", 4349, false},
                  {"POLYLINE", 4348, true},
                  {"POLYLINE", 4349, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.type << " " << c.vertices);
        m_user->Clear();
        m_model.DeleteAllElements();
        // The plain line after the polyline must arrive in either case: leaving out an entity
        // neither ends the import nor changes its result of 1.
        ASSERT_EQ(ImportText(Drawing(bulged(c.type, c.vertices) + Line("A"))), 1);
        EXPECT_EQ(m_model.Elements().size(), c.imported ? 2u : 1u);
        EXPECT_EQ(Messages(), c.imported
                                  ? std::vector<std::string>{}
                                  : std::vector<std::string>{"1 DXF entities were not imported: their "
                                                             "arcs would make more than 100000 points"});
    }
}

// A damaged drawing is refused as a whole: its message, a result of 0, and the model as it was,
// even when the damage lies after entities that were read.
TEST_F(DxfLayers, DamagedDrawingsAreRefusedWhole) {
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } kCases[] = {
        {"no EOF", "0\nSECTION\n2\nENTITIES\n" + Line("A") + "0\nENDSEC\n", "Unexpected End of DXF File"},
        {"cut inside a pair", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n", "Unexpected End of DXF File"},
        {"x and y counts", Drawing(Line("A") + "0\nLWPOLYLINE\n8\nA\n10\n0\n20\n0\n10\n1\n"),
         "Inalid data for LWPOLYLINE\r\nDifferent number of x and y coordinates."},
        {"x and z counts", Drawing(Line("A") + "0\nMLINE\n8\nA\n11\n0\n21\n0\n31\n0\n11\n1\n21\n1\n"),
         "Inalid data for MLINE\r\nDifferent number of x and z coordinates."},
        {"vertex without x", Drawing("0\nPOLYLINE\n8\nA\n0\nVERTEX\n20\n1\n0\nSEQEND\n"),
         "Inalid data for MLINE\r\nDifferent number of x and y coordinates."},
        {"no SEQEND", Drawing("0\nPOLYLINE\n8\nA\n0\nVERTEX\n10\n1\n20\n1\n" + Line("A")),
         "Unexpected Command Sequence in DXF file, line 16\r\n0, LINE"},
        {"junk at the top", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n1\nhello\n0\nEOF\n",
         "Unrecognized Data in DXF file, line 8\r\n1, hello"},
        {"ENDSEC at the top", "0\nENDSEC\n0\nEOF\n",
         "Unexpected Command Sequence in DXF file, line 2\r\n0, ENDSEC"},
        {"section inside a section", "0\nSECTION\n2\nTABLES\n0\nSECTION\n",
         "Unexpected Command Sequence in DXF file, line 6\r\n0, SECTION"},
        {"code that is no number", Drawing(Line("A") + "x1\n5\n"),
         "Unrecognized Data in DXF file, line 21\r\nx1, 5"},
        {"line too long", Drawing("0\nTEXT\n8\nA\n1\n" + std::string(5000, 'a') + "\n"),
         "Line too long in DXF file, line 10"},
        {"unclosed application group", Drawing("0\nLINE\n102\n{ACME\n8\nA\n"), "Unexpected End of DXF File"},
    };
    // The model is shared by all the cases, so an element or layer title left behind by one
    // refused drawing would also fail the cases after it.
    for (const auto& c : kCases) {
        m_user->Clear();
        EXPECT_EQ(ImportText(c.text), 0) << c.name;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(m_model.Elements().empty()) << c.name;
        EXPECT_EQ(m_model.vLayers[0].sTitle, "Layer #1") << c.name;
    }
}

TEST_F(DxfLayers, InvalidSettingsReadNothing) {
    // The unit settings run from 0 to 3; 7 is outside them.
    iDxfUnits = 7;
    EXPECT_EQ(ImportText(Drawing(Line("A"))), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid iDxfUnits in CDXFio::GetDxfScaleFactor()"});
    m_user->Clear();
    // Unit 3 takes its scale from dDxfScaleFactor, and a factor of 0 would bring every coordinate
    // to 0.
    iDxfUnits = 3;
    dDxfScaleFactor = 0.0;
    EXPECT_EQ(ImportText(Drawing(Line("A"))), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid dDxfScaleFactor in CDXFio::ImportDxf()"});
    m_user->Clear();
    // The zero factor is still set here, yet the missing file is what gets reported: the file is
    // opened before the factor is checked.
    EXPECT_EQ(g_DxfIo.ImportDxf(nullptr, m_model, m_folder.File("missing.dxf")), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot open DXF File " + m_folder.File("missing.dxf")});
    // ImportText installs a new runner for each import, so this count covers the zero factor and
    // the missing file, whose direct call still uses that runner.
    EXPECT_EQ(m_runner == nullptr || m_runner->runs == 0, true) << "the form never opened";
}

TEST_F(DxfLayers, SurvivesDamage) {
    const std::string path = m_folder.File("good.dxf");
    Draw(path, "R2000", R"(
msp.add_line((0, 0, 0), (0, 0, -3), dxfattribs={'layer': 'GRID'})
msp.add_circle((5, 5, 0), 2, dxfattribs={'layer': 'GRID'})
msp.add_arc((1, 2, 0), 3, 10, 200, dxfattribs={'layer': 'FENCE'})
msp.add_ellipse((1, 1, 0), major_axis=(3, 1, 0), ratio=0.5, dxfattribs={'layer': 'GRID'})
msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (4, 0, 0, 0, 0), (4, 4, 0, 0, -1)], format='xyseb', close=True,
                   dxfattribs={'layer': 'GRID'})
msp.add_polyline2d([(0, 0), (5, 0), (5, 5)], dxfattribs={'layer': 'FENCE'})
msp.add_polyline3d([(0, 0, -1), (3, 0, -2)], dxfattribs={'layer': 'GRID'})
msp.add_mline([(0, 0, 0), (10, 0, 0)], dxfattribs={'layer': 'GRID'})
msp.add_text('Arial;Gate', dxfattribs={'layer': 'FENCE'})
msp.add_mtext('Yard', dxfattribs={'layer': 'FENCE'}).set_xdata('ACME', [(1000, 'a}')])
)");
    // Only the entities section: the fixed tables of a whole drawing would take most of the inputs.
    const std::string whole = commontest::ReadBytes(path);
    const std::size_t begin = whole.find("ENTITIES");
    const std::size_t end = whole.find("ENDSEC", begin);
    // This covers a missing ENTITIES too: a search for ENDSEC that starts at npos finds nothing
    // and returns npos.
    ASSERT_NE(end, std::string::npos);
    // The cut begins at the section's name, so the pair 0, SECTION and the code 2 are put back
    // before it. It ends just before the word ENDSEC, with that pair's code 0 still inside, so
    // only the word is added.
    const std::string good = "0\nSECTION\n2\n" + whole.substr(begin, end - begin) + "ENDSEC\n0\nEOF\n";
    // Installed once for all the inputs, which is why the lambda calls ImportDxf itself and not
    // Import().
    platform::testing::ScopedService<LayerFormRunner> runner(LayerChoices{.conductors = {"GRID"}});
    readerfuzz::Run({.name = "DXF import", .format = readerfuzz::Format::Text}, readerfuzz::TextBytes(good),
                    [&](const readerfuzz::Bytes& bytes) {
                        m_user->Clear();
                        commontest::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
                        // A new model for each input, so that elements and titles from an earlier
                        // damaged drawing cannot affect the checks.
                        M139Data model;
                        const int ok = g_DxfIo.ImportDxf(nullptr, model, path);
                        // A damaged drawing may be refused or accepted. When refused, it must
                        // leave the model untouched; when accepted, it may give any number of
                        // elements, but no parameter may be infinite or NaN.
                        if (!ok) {
                            EXPECT_TRUE(model.Elements().empty());
                            EXPECT_EQ(model.vLayers[0].sTitle, "Layer #1");
                        }
                        for (const Electrode* e : model.Elements())
                            for (double v : e->vParameters)
                                EXPECT_TRUE(std::isfinite(v));
                    });
}

}  // namespace
}  // namespace groundtest
