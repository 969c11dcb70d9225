// DXF import of drawings written by ezdxf: the element each entity becomes on conductor and other
// layers, the curves checked against ezdxf's own geometry, extension groups, and drawings
// exported by the model and read back.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "common/lengthunits.h"
#include "elements/dxf/dxfsettings.h"
#include "ground/cdxfio.h"
#include "ground/m139data.h"
#include "tests/ground/dxfimportfixture.h"

namespace groundtest {
namespace {

/// The numbers after the first word of a printed line.
std::vector<double> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::vector<double> values;
    double v = 0.0;
    while (in >> v)
        values.push_back(v);
    return values;
}

void ExpectPoint(const Point3D& p, double x, double y, double z, const std::string& what) {
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
    EXPECT_NEAR(p.z, z, 1e-9) << what;
}

/// The angle of p about the centre, within the counter-clockwise interval [start, end] (radians)?
bool WithinArc(const Point3D& p, double cx, double cy, double start, double end) {
    const double twoPi = 2.0 * std::numbers::pi;
    const auto wrap = [&](double a) { return std::fmod(std::fmod(a, twoPi) + twoPi, twoPi); };
    const double a = wrap(std::atan2(p.y - cy, p.x - cx) - start);
    return a <= wrap(end - start) + 1e-9;
}

class DxfEntities : public DxfImportTest, public ::testing::WithParamInterface<const char*> {};

// The entities every DXF version has, on a conductor layer and on another layer.
TEST_P(DxfEntities, BecomeConductorsOnConductorLayersAndDrawingsElsewhere) {
    const std::string path = m_folder.File("site.dxf");
    Draw(path, GetParam(), R"(
msp.add_line((0, 0, 0), (0, 0, -3), dxfattribs={'layer': 'GRID'})
msp.add_line((0, 0, -1), (10, 0, -1), dxfattribs={'layer': 'GRID'})
msp.add_line((0, 0, -1), (10, 0, -5), dxfattribs={'layer': 'GRID'})
msp.add_circle((5, 5, 0), 2, dxfattribs={'layer': 'GRID'})
msp.add_line((0, 0), (4, 3), dxfattribs={'layer': 'FENCE'})
msp.add_circle((1, 2, 0), 2, dxfattribs={'layer': 'FENCE'})
msp.add_text('Arial;North gate', dxfattribs={'layer': 'GRID', 'insert': (3, 4), 'height': 1.5, 'rotation': 45.67})
msp.add_text('   ', dxfattribs={'layer': 'FENCE'})
msp.add_point((1, 1), dxfattribs={'layer': 'POINTS'})
)");
    ASSERT_EQ(Import(path, {.conductors = {"GRID"}}), 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    ASSERT_EQ(Types(), (std::vector<int>{3, 2, 10, 12, 26, 20, 17}))
        << "rod, horizontal, slant, ring; polygonal line, cylinder; text (the blank one makes nothing)";

    // Conductor entities at or above ground sink by the burial depth of 1.5 ft.
    ExpectPoint(Element(0)->points[0], 0, 0, -0.4572, "rod top");
    ExpectPoint(Element(0)->points[1], 0, 0, -3.4572, "rod bottom");
    ExpectPoint(Element(1)->points[1], 10, 0, -1, "horizontal conductor at its own depth");
    ExpectPoint(Element(2)->points[1], 10, 0, -5, "slant conductor");
    ExpectPoint(Element(3)->points[0], 5, 5, -0.4572, "ring centre");
    ExpectPoint(Element(3)->points[1], 7, 5, -0.4572, "ring rim");
    ExpectPoint(Element(4)->points[1], 4, 3, 0, "polygonal line stays on the drawing plane");
    ExpectPoint(Element(5)->points[1], 3, 2, 0, "cylinder rim");
    EXPECT_EQ(Element(5)->vParameters[4], 0.0) << "cylinder height";
    EXPECT_NEAR(Element(5)->vParameters[6] * kMetresPerFoot, 2.0, 1e-12) << "top radius";

    const TestRecordElement* text = Element(6);
    EXPECT_EQ(text->sName, "North gate") << "the font prefix up to ';' is dropped";
    ExpectPoint(text->points[0], 3, 4, 0, "text position");
    EXPECT_NEAR(text->vParameters[3] * kMetresPerFoot, 1.5, 1e-12);
    EXPECT_NEAR(text->vParameters[4], 45.6, 1e-12) << "whole tenths of a degree";
    EXPECT_EQ(std::vector<double>(text->vParameters.begin() + 5, text->vParameters.end()),
              (std::vector<double>{1, 0, 0, 0, 1, 16711680}))
        << "bold, plain, Arial, plan view, blue";

    // The layers found by the scan (entities of skipped types bring none), sorted, onto the first
    // ground layers.
    EXPECT_EQ(m_runner->pages, std::vector<std::string>{"Page 1 of 1"});
    EXPECT_EQ(m_model.vLayers[0].sTitle, "FENCE");
    EXPECT_EQ(m_model.vLayers[1].sTitle, "GRID");
    EXPECT_EQ(Element(0)->iGndLayer, 1);
    EXPECT_EQ(Element(4)->iGndLayer, 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, DxfEntities, ::testing::Values("R12", "R2000", "R2018"));

TEST_F(DxfImportTest, CurvesFollowEzdxfGeometry) {
    const std::string path = m_folder.File("curves.dxf");
    const auto reference = Draw(path, "R2000", R"(
for arc in (msp.add_arc((1, 2, 0), 0.1, 0, 90, dxfattribs={'layer': 'C'}),
            msp.add_arc((1, 2, -2), 10, 300, 30, dxfattribs={'layer': 'C'})):
    print('ARC', *arc.dxf.center, arc.dxf.radius, *arc.start_point, *arc.end_point)
e = msp.add_ellipse((1, 1, 0), major_axis=(3, 1, 0), ratio=0.5, start_param=0.3, end_param=4.0,
                    dxfattribs={'layer': 'C'})
print('ELLIPSE', *e.start_point, *e.end_point)
points = [(0, 0, 0, 0, 0.5), (4, 0, 0, 0, 0), (4, 4, 0, 0, -1)]
msp.add_lwpolyline(points, format='xyseb', close=True, dxfattribs={'layer': 'C', 'elevation': -1.0})
for (a, b) in ((0, 1), (2, 0)):
    c, s, t, r = bulge_to_arc(points[a][:2], points[b][:2], points[a][4])
    print('BULGE', c.x, c.y, s, t, r)
p2 = msp.add_polyline2d([(0, 0), (5, 0), (5, 5)], close=True, dxfattribs={'layer': 'P2D'})
p2.dxf.elevation = (0, 0, -2)
p2.vertices[1].dxf.bulge = 0.4
c, s, t, r = bulge_to_arc((5, 0), (5, 5), 0.4)
print('BULGE', c.x, c.y, s, t, r)
msp.add_polyline3d([(0, 0, -1), (3, 0, -2), (3, 3, -3)], dxfattribs={'layer': 'P3D'})
msp.add_mline([(0, 0, 0), (10, 0, 0), (10, 5, 0)], dxfattribs={'layer': 'C'})
)");
    ASSERT_EQ(reference.size(), 6u) << ::testing::PrintToString(reference);
    ASSERT_EQ(Import(path, {.conductors = {"C", "P2D"}}), 1) << ::testing::PrintToString(Messages());
    ASSERT_EQ(Types(), (std::vector<int>{11, 11, 11, 11, 11, 26, 11}));

    // Arcs: the point count follows the arc's length (4 to 24), ends on ezdxf's end points.
    for (int k = 0; k < 2; ++k) {
        const auto r = Numbers(reference[static_cast<std::size_t>(k)]);
        const auto& points = Element(static_cast<std::size_t>(k))->points;
        ASSERT_EQ(points.size(), k == 0 ? 4u : 24u);
        const double z = k == 0 ? -0.4572 : -2.0;
        ExpectPoint(points.front(), r[4], r[5], z, "arc start");
        ExpectPoint(points.back(), r[7], r[8], z, "arc end");
        for (const Point3D& p : points)
            EXPECT_NEAR(std::hypot(p.x - r[0], p.y - r[1]), r[3], 1e-9) << "on the circle";
    }

    // The ellipse: (p - c) = M cos t + m sin t with M and m perpendicular.
    const auto& ellipse = Element(2)->points;
    const auto er = Numbers(reference[2]);
    ASSERT_EQ(ellipse.size(), 24u);
    ExpectPoint(ellipse.front(), er[0], er[1], -0.4572, "ellipse start");
    ExpectPoint(ellipse.back(), er[3], er[4], -0.4572, "ellipse end");
    for (const Point3D& p : ellipse) {
        const double dx = p.x - 1.0;
        const double dy = p.y - 1.0;
        const double c = (3 * dx + 1 * dy) / 10.0;
        const double s = (-0.5 * dx + 1.5 * dy) / 2.5;
        EXPECT_NEAR(c * c + s * s, 1.0, 1e-9) << "on the ellipse";
    }

    // The closed LWPOLYLINE: 23 points on each bulge arc, the straight segment as it is, and the
    // closing segment back to the first vertex, at the elevation.
    const auto& lw = Element(3)->points;
    ASSERT_EQ(lw.size(), 1u + 23 + 1 + 23);
    ExpectPoint(lw[23], 4, 0, -1, "end of the first arc");
    ExpectPoint(lw[24], 4, 4, -1, "the straight segment");
    ExpectPoint(lw.back(), 0, 0, -1, "closed");
    const std::size_t arcStarts[2] = {0, 24};
    for (int k = 0; k < 2; ++k) {
        const auto b = Numbers(reference[static_cast<std::size_t>(3 + k)]);
        for (std::size_t i = arcStarts[k]; i <= arcStarts[k] + 23; ++i) {
            EXPECT_NEAR(std::hypot(lw[i].x - b[0], lw[i].y - b[1]), b[4], 1e-9) << "point " << i;
            EXPECT_TRUE(WithinArc(lw[i], b[0], b[1], b[2], b[3])) << "point " << i << " on ezdxf's arc";
        }
    }

    // The closed 2-D POLYLINE lies at its elevation with its bulge; the 3-D one keeps its z.
    const auto& p2 = Element(4)->points;
    ASSERT_EQ(p2.size(), 1u + 1 + 23 + 1);
    const auto b = Numbers(reference[5]);
    for (std::size_t i = 1; i <= 24; ++i)
        EXPECT_NEAR(std::hypot(p2[i].x - b[0], p2[i].y - b[1]), b[4], 1e-9) << "point " << i;
    ExpectPoint(p2.back(), 0, 0, -2, "closed, at the elevation");
    const auto& p3 = Element(5)->points;
    ASSERT_EQ(p3.size(), 3u);
    ExpectPoint(p3[2], 3, 3, -3, "3-D vertex as drawn");

    // The MLINE's start point is its first vertex, not a vertex of its own.
    const auto& mline = Element(6)->points;
    ASSERT_EQ(mline.size(), 3u);
    ExpectPoint(mline[0], 0, 0, -0.4572, "MLINE buried");
    ExpectPoint(mline[2], 10, 5, -0.4572, "MLINE last vertex");
}

TEST_F(DxfImportTest, TextsTakeTheirDirectionAndEveryChunk) {
    const std::string path = m_folder.File("texts.dxf");
    Draw(path, "R2000", R"(
msp.add_mtext('{\\fArial|b1;Substation} yard', dxfattribs={'layer': 'T', 'insert': (2, 3, 0), 'char_height': 2,
              'text_direction': (0, 1, 0)})
msp.add_mtext('x' * 300 + ' end', dxfattribs={'layer': 'T'})
)");
    ASSERT_EQ(Import(path), 1);
    ASSERT_EQ(Types(), (std::vector<int>{17, 17}));
    EXPECT_EQ(Element(0)->sName, "Substation} yard");
    EXPECT_NEAR(Element(0)->vParameters[4], 90.0, 1e-12) << "direction (0, 1)";
    EXPECT_EQ(Element(1)->sName, std::string(300, 'x') + " end") << "a long text comes in chunks";
}

// Application groups and extended data carry values of their own, braces included; the reader
// must step over them pair by pair.
TEST_F(DxfImportTest, ExtensionGroupsDoNotPutTheReaderOutOfStep) {
    const std::string path = m_folder.File("xdata.dxf");
    Draw(path, "R2000", R"(
line = msp.add_line((0, 0), (8, 0), dxfattribs={'layer': 'A'})
line.set_xdata('ACME', [(1000, 'a}b{c'), (1002, '{'), (1040, 3.5), (1002, '}'), (1000, '}')])
line.set_reactors(['ABC'])
line.new_extension_dict()
msp.add_mtext('{\\fArial;open brace', dxfattribs={'layer': 'A'})
msp.add_line((1, 1), (2, 2), dxfattribs={'layer': 'B'})
)");
    ASSERT_EQ(Import(path), 1) << ::testing::PrintToString(Messages());
    ASSERT_EQ(Types(), (std::vector<int>{26, 17, 26}));
    EXPECT_EQ(Element(1)->sName, "open brace");
    ExpectPoint(Element(2)->points[1], 2, 2, 0, "the entity after them");

    // Nested application groups whose values hold "}" and "{".
    m_model.DeleteAllElements();
    ASSERT_EQ(ImportText(Drawing("0\nLINE\n102\n{ACME\n330\nA}B\n102\n{INNER\n1000\n}\n102\n}\n102\n}\n"
                                 "8\nW\n10\n1\n20\n2\n11\n3\n21\n4\n0\nLINE\n8\nW\n11\n5\n21\n6\n")),
              1)
        << ::testing::PrintToString(Messages());
    ASSERT_EQ(Types(), (std::vector<int>{26, 26}));
    ExpectPoint(Element(0)->points[0], 1, 2, 0, "groups after the application group");
    ExpectPoint(Element(1)->points[1], 5, 6, 1, "the next entity, its start at the default");
}

TEST_F(DxfImportTest, ShowEntitiesListsTheValuesOfEachEntity) {
    ASSERT_EQ(ImportText(Drawing("0\nCIRCLE\n8\nL\n10\n1.5\n20\n2\n40\n3\n"), {.showEntities = true}), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Circle\r\n\r\n   xc = 1.5000, yc = 2.0000, zc = 0.0000"
                                                   "\r\n   radius = 3.0000"});
    EXPECT_EQ(g_DxfIo.bDxfShowEntities, 1) << "kept for the next import";
}

// Drawing units: the DXF unit setting turns drawing units into metres, whatever the locale.
TEST_F(DxfImportTest, DrawingUnitsBecomeMetres) {
    const struct {
        const char* name;
        int units;
        double factor;
        double metres;
    } kCases[] = {
        {"metres", 0, 1, 10}, {"feet", 1, 1, 3.048}, {"inches", 2, 1, 0.254}, {"user", 3, 100, 0.1}};
    commontest::GermanLocale german;
    for (const auto& c : kCases) {
        m_model.DeleteAllElements();
        iDxfUnits = c.units;
        dDxfScaleFactor = c.factor;
        ASSERT_EQ(ImportText(Drawing("0\nLINE\n8\nL\n10\n0.0\n20\n0\n30\n0\n11\n10.0\n21\n0\n31\n0\n")), 1)
            << c.name;
        EXPECT_NEAR(Element(0)->points[1].x, c.metres, 1e-12) << c.name;
    }
}

// An exported drawing read back gives the elements that wrote it, on ground layers of the exported
// layers' names.
TEST_F(DxfImportTest, ExportThenImportGivesTheSameElements) {
    iDxfDimensions = 1;
    iDxfUnits = 1;
    dDxfOffsets[0] = 250.0;  // the import has no offsets: the drawing comes back moved by them
    m_model.vLayers[3].sTitle = "MAIN_GRID";
    auto written = std::make_unique<TestPolyline>(&m_model, 11);
    written->vParameters = {2.0, 3, 0, 0, 100, 0, 100, 50};
    written->ParametersToGeometry();
    written->iGndLayer = 3;
    const std::vector<Point3D> vertices = written->vertices;
    m_model.AppendElement(std::move(written));
    const std::string path = m_folder.File("roundtrip.dxf");
    ASSERT_EQ(g_DxfIo.ExportDxf(nullptr, m_model, path), 1);

    m_model.DeleteAllElements();
    ASSERT_EQ(Import(path, {.conductors = {"MAIN_GRID"}}), 1);
    ASSERT_EQ(Types(), std::vector<int>{11});
    const auto& points = Element(0)->points;
    ASSERT_EQ(points.size(), vertices.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        ExpectPoint(points[i], vertices[i].x + 250.0 * kMetresPerFoot, vertices[i].y, vertices[i].z,
                    "vertex " + std::to_string(i));
    EXPECT_EQ(Element(0)->iGndLayer, 3) << "the layer of the exported name";
}

}  // namespace
}  // namespace groundtest
