// The aerial conductors, the 3-phase bus and the polygonal chemical rod in an exported drawing,
// read back by an independent DXF reader (ezdxf).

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

/// One line per entity: the POLYLINE with its 3-D flag and vertices, the LINE with its ends.
constexpr char kEntities[] = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == "POLYLINE":
        points = " ".join("%.2f,%.2f,%.2f" % tuple(v.dxf.location) for v in e.vertices)
        print("POLYLINE", int(e.is_3d_polyline), points)
    elif e.dxftype() == "LINE":
        print("LINE %.2f,%.2f,%.2f %.2f,%.2f,%.2f" % (tuple(e.dxf.start) + tuple(e.dxf.end)))
    else:
        print("ENTITY", e.dxftype())
)";

class AerialDxf : public GroundTest {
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
        const std::string path = m_folder.File(dimensions ? "aerial3d.dxf" : "aerial2d.dxf");
        EXPECT_EQ(g_DxfIo.ExportDxf(nullptr, m_model, path), 1);
        return RunPython(m_folder, kEntities, path);
    }
    ScopedRealClasses m_classes;
};

TEST_F(AerialDxf, SupportsPhasesAndRodVerticesReadBack) {
    const double m = 1 / 0.3048;
    Add(ElementType::kShieldConductor, {3, 0, 0, 10 * m, 20 * m, 0, 12 * m, 20 * m, 10 * m, 12 * m});
    Add(ElementType::kOverheadConductor, {2, 0, 5 * m, 9 * m, 30 * m, 5 * m, 9 * m, 4, 0});
    Add(ElementType::kThreePhaseBus, {0, 0, 0, 10 * m, 6 * m, 2 * m, 65, 66, 67});
    Add(ElementType::kPolygonalChemicalRod, {2, 2, 1 * m, 1 * m, -0.5 * m, 4 * m, 1 * m, -0.5 * m});
    struct Case {
        int dimensions;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {1,
         {"POLYLINE 1 0.00,0.00,10.00 20.00,0.00,12.00 20.00,10.00,12.00",
          "POLYLINE 1 0.00,5.00,9.00 30.00,5.00,9.00", "LINE 0.00,0.00,6.00 0.00,10.00,6.00",
          "LINE -2.00,0.00,6.00 -2.00,10.00,6.00", "LINE 2.00,0.00,6.00 2.00,10.00,6.00",
          "POLYLINE 1 1.00,1.00,-0.50 4.00,1.00,-0.50"}},
        {0,
         {"POLYLINE 0 0.00,0.00,0.00 20.00,0.00,0.00 20.00,10.00,0.00",
          "POLYLINE 0 0.00,5.00,0.00 30.00,5.00,0.00", "LINE 0.00,0.00,0.00 0.00,10.00,0.00",
          "LINE -2.00,0.00,0.00 -2.00,10.00,0.00", "LINE 2.00,0.00,0.00 2.00,10.00,0.00",
          "POLYLINE 0 1.00,1.00,0.00 4.00,1.00,0.00"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Export(c.dimensions), c.lines) << c.dimensions << "-D";
}

TEST_F(AerialDxf, AnInvalidDimensionSettingIsNamedByTheClass) {
    Add(ElementType::kShieldConductor, {2, 0, 0, 30, 10, 0, 30});
    iDxfDimensions = 2;
    const std::string path = m_folder.File("bad.dxf");
    g_DxfIo.ExportDxf(nullptr, m_model, path);
    bool named = false;
    for (const std::string& text : Messages())
        named = named || text == "Invalid iDxfDimensions in GRD_GE22::WriteDXF()";
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace groundtest
