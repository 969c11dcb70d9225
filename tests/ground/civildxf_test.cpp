// The civil and annotation elements in an exported drawing, read back by an independent DXF
// reader (ezdxf).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/dxf/dxfsettings.h"
#include "elements/elementfactory.h"
#include "ground/cdxfio.h"
#include "ground/m139data.h"
#include "solver/elementtype.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

/// One line per entity: the POLYLINE with its closed flag and vertices, the CIRCLE with its
/// centre and radius, the TEXT with its text, point,
/// height and angle.
constexpr char kEntities[] = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == "CIRCLE":
        print("CIRCLE %.2f,%.2f,%.2f %.2f" % (tuple(e.dxf.center) + (e.dxf.radius,)))
    elif e.dxftype() == "POLYLINE":
        points = " ".join("%.2f,%.2f,%.2f" % tuple(v.dxf.location) for v in e.vertices)
        print("POLYLINE", int(e.is_closed), points)
    elif e.dxftype() == "TEXT":
        print("TEXT %s %.2f,%.2f,%.2f %.2f %.1f" % ((e.dxf.text,) + tuple(e.dxf.insert) + (e.dxf.height, e.dxf.rotation)))
    else:
        print("ENTITY", e.dxftype())
)";

class CivilDxf : public GroundTest {
protected:
    void Add(int type, std::vector<double> parameters) {
        auto element = CreateElement(type, &m_model);
        ASSERT_NE(element, nullptr);
        element->vParameters = std::move(parameters);
        element->nParameters = static_cast<int>(element->vParameters.size());
        element->ParametersToGeometry();
        m_model.AppendElement(std::move(element));
    }
    std::vector<std::string> Export(int dimensions) {
        iDxfDimensions = dimensions;
        iDxfUnits = 0;  // metres
        const std::string path = m_folder.File(dimensions ? "civil3d.dxf" : "civil2d.dxf");
        EXPECT_EQ(g_DxfIo.ExportDxf(nullptr, m_model, path), 1);
        return RunPython(m_folder, kEntities, path);
    }
    ScopedRealClasses m_classes;
};

TEST_F(CivilDxf, SphereIsACircleAtItsCentreHeightIn3D) {
    const double m = 1 / 0.3048;
    Add(ElementType::kSphere, {2 * m, 3 * m, -4 * m, 5 * m, 255, 100});
    EXPECT_EQ(Export(1), (std::vector<std::string>{"CIRCLE 3.00,-4.00,5.00 2.00"}));
    EXPECT_EQ(Export(0), (std::vector<std::string>{"CIRCLE 3.00,-4.00,0.00 2.00"}));
}

TEST_F(CivilDxf, TextStandsOnItsBaseLineHalfItsHeightBelowThePoint) {
    const double m = 1 / 0.3048;
    // 4 m high at (10, 20, 1): the drawing's height is half, the base line 2 m lower (angle 0)
    // or 2 m to the side (angle 90).
    Add(ElementType::kAnnotationText, {10 * m, 20 * m, 1 * m, 4 * m, 0, 0, 0, 0, 0, 0, 0});
    Add(ElementType::kAnnotationText, {10 * m, 20 * m, 1 * m, 4 * m, 90, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Export(1), (std::vector<std::string>{"TEXT Annotation Text 10.00,18.00,1.00 2.00 0.0",
                                                   "TEXT Annotation Text 12.00,20.00,1.00 2.00 90.0"}));
}

TEST_F(CivilDxf, PolygonalLinesAreClosedUnlessOpen) {
    const double m = 1 / 0.3048;
    for (int mode = 1; mode <= 4; ++mode)
        Add(ElementType::kPolygonalLine,
            {1, 1, double(mode), -1, -1, -2, 3, 0, 0, 1 * m, 4 * m, 0, 1 * m, 4 * m, 3 * m, 2 * m});
    const std::vector<std::string> lines = Export(1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "POLYLINE 0 0.00,0.00,1.00 4.00,0.00,1.00 4.00,3.00,2.00");
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(lines[i], "POLYLINE 1 0.00,0.00,1.00 4.00,0.00,1.00 4.00,3.00,2.00") << "mode " << i + 1;
    EXPECT_EQ(Export(0)[1], "POLYLINE 1 0.00,0.00,0.00 4.00,0.00,0.00 4.00,3.00,0.00");
}

TEST_F(CivilDxf, ExtrudedPolygonIsItsClosedBaseOutline) {
    const double m = 1 / 0.3048;
    // A 4 m x 3 m footing at -1 m, 2 m high and turned: only the untilted base is written.
    Add(ElementType::kExtrudedPolygon,
        {3, -1 * m, 2 * m, 0, 0, 0, 4 * m, 0, 4 * m, 3 * m, 30, 2, 0, 1, 0, 2, 1, 100, 0, 1});
    EXPECT_EQ(Export(1),
              (std::vector<std::string>{"POLYLINE 1 0.00,0.00,-1.00 4.00,0.00,-1.00 4.00,3.00,-1.00"}));
    EXPECT_EQ(Export(0),
              (std::vector<std::string>{"POLYLINE 1 0.00,0.00,0.00 4.00,0.00,0.00 4.00,3.00,0.00"}));
}

TEST_F(CivilDxf, AnInvalidDimensionSettingWritesNoSphere) {
    Add(ElementType::kSphere, {10, 0, 0, 0, 255, 100});
    iDxfDimensions = 2;
    g_DxfIo.ExportDxf(nullptr, m_model, m_folder.File("bad.dxf"));
    // The drawing factor refuses the setting before the sphere could name it.
    bool refused = false;
    for (const std::string& text : Messages())
        refused = refused || text.starts_with("Invalid iDxfDimensions in ");
    EXPECT_TRUE(refused);
    EXPECT_EQ(commontest::ReadBytes(m_folder.File("bad.dxf")).find("CIRCLE"), std::string::npos);
}

}  // namespace
}  // namespace groundtest
