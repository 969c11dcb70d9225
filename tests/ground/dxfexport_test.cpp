// DXF export: the file's sections and layer table, the settings, and the drawing read back by an
// independent DXF reader (ezdxf).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "elements/dxf/dxfsettings.h"
#include "elements/grd_con.h"
#include "elements/grd_cylinder.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge05.h"
#include "elements/grd_pig.h"
#include "ground/cdxfio.h"
#include "ground/m139data.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

/// Prints what ezdxf finds: the layer count (without the two layers ezdxf adds to every drawing), each named
/// layer's colour, and one line per POLYLINE with its layer, 3-D flag and vertices.
constexpr char kReadBack[] = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
names = [layer.dxf.name for layer in doc.layers]
print("LAYERS", len([n for n in names if n not in ("0", "Defpoints")]))
for name in sys.argv[2:]:
    print("LAYER", name, doc.layers.get(name).dxf.color)
for e in doc.modelspace():
    if e.dxftype() == "POLYLINE":
        points = " ".join("%.4f,%.4f,%.4f" % tuple(v.dxf.location) for v in e.vertices)
        print("POLYLINE", e.dxf.layer, int(e.is_3d_polyline), points)
    else:
        print("ENTITY", e.dxftype())
)";

class DxfExport : public GroundTest {
protected:
    /// ezdxf's account of a drawing, one line each.
    std::vector<std::string> ReadBack(const std::string& path, const std::string& layers) {
        return RunPython(m_folder, kReadBack, path + " " + layers);
    }

    void Model() {
        m_model.vLayers[0].sTitle = "";
        m_model.vLayers[3].sTitle = "Main grid";
        m_model.vLayers[4].sTitle = "Hidden one";
        m_model.vLayers[4].iVisible = 0;
        auto mat = Polyline(1, {2.0, 3, 0, 0, 100, 0, 100, 50});
        mat->iGndLayer = 3;
        m_model.AppendElement(std::move(mat));
        auto hidden = Polyline(2, {2.0, 2, 0, 0, 5, 5});
        hidden->iGndLayer = 4;
        m_model.AppendElement(std::move(hidden));
    }
};

TEST_F(DxfExport, ThreeDimensionalDrawingReadBackByEzdxf) {
    Model();
    iDxfDimensions = 1;
    iDxfUnits = 1;
    dDxfOffsets[0] = 1000.0;
    dDxfOffsets[2] = -0.5;
    const std::string path = m_folder.File("grid.dxf");
    ASSERT_EQ(g_DxfIo.ExportDxf(nullptr, m_model, path), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Groundig Data Exported to DXF file: " + path});

    // Feet: 100 ft of parameters are 30.48 m, written as 100 DXF units plus the offset.
    EXPECT_EQ(ReadBack(path, "LAYER_1 MAIN_GRID LAYER__8 HIDDEN_ONE"),
              (std::vector<std::string>{
                  "LAYERS 256",
                  "LAYER LAYER_1 1",
                  "LAYER MAIN_GRID 4",
                  "LAYER LAYER__8 8",
                  "LAYER HIDDEN_ONE 5",
                  "POLYLINE MAIN_GRID 1 1000.0000,0.0000,-2.5000 1100.0000,0.0000,-2.5000 "
                  "1100.0000,50.0000,-2.5000",
              }))
        << "the element on the hidden layer is left out";
}

TEST_F(DxfExport, TwoDimensionalDrawingHasNoZ) {
    Model();
    iDxfDimensions = 0;
    iDxfUnits = 0;
    const std::string path = m_folder.File("plan.dxf");
    ASSERT_EQ(g_DxfIo.ExportDxf(nullptr, m_model, path), 1);
    const std::string bytes = commontest::ReadBytes(path);
    EXPECT_EQ(bytes.find("\r\n31\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("VERTEX\r\n8\r\nMAIN_GRID\r\n10\r\n0.0000\r\n20\r\n0.0000\r\n0\r\n"),
              bytes.find("VERTEX\r\n8\r\nMAIN_GRID"))
        << "a vertex without a z group";
    const auto lines = ReadBack(path, "");
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[1],
              "POLYLINE MAIN_GRID 0 0.0000,0.0000,0.0000 30.4800,0.0000,0.0000 30.4800,15.2400,0.0000");
}

TEST_F(DxfExport, EmptyModelGivesAValidDrawing) {
    const std::string path = m_folder.File("empty.dxf");
    ASSERT_EQ(g_DxfIo.ExportDxf(nullptr, m_model, path), 1);
    const std::string bytes = commontest::ReadBytes(path);
    EXPECT_TRUE(bytes.starts_with(
        "0\r\nSECTION\r\n2\r\nTABLES\r\n0\r\nTABLE\r\n2\r\nLAYER\r\n70\r\n256\r\n0\r\nLAYER\r\n"))
        << "the table count is the number of layer entries";
    EXPECT_TRUE(
        bytes.ends_with("0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n"));
    EXPECT_EQ(ReadBack(path, ""), std::vector<std::string>{"LAYERS 256"});
}

TEST_F(DxfExport, FailingElementLeavesNoFile) {
    Model();
    iDxfUnits = 7;
    const std::string path = m_folder.File("failed.dxf");
    EXPECT_EQ(g_DxfIo.ExportDxf(nullptr, m_model, path), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid iDxfUnits in CDXFio::GetDxfScaleFactor()"});
}

/// An element whose drawing and record are too large for the memory.
class TooLargeElement final : public Electrode {
public:
    explicit TooLargeElement(ElementHost* host) : Electrode(host) {}
    void SetDefaults() override {}
    void ParametersToGeometry() override {}
    void GeometryToParameters() override {}
    void PlaceAt(double, double, double, int) override {}
    int WriteDXF(common::TextFile&) override { throw std::bad_alloc(); }
    int WriteData(common::TextFile&) override { throw std::bad_alloc(); }
};

// A writer that runs out of memory part way keeps the file as it was, says so, and leaves no
// temporary beside it.
TEST_F(DxfExport, WritersOutOfMemoryKeepTheFileAndRemoveTheirTemporary) {
    Model();
    m_model.AppendElement(std::make_unique<TooLargeElement>(&m_model));
    struct Case {
        const char* name;
        std::function<int(M139Data&, const std::string&)> write;
        const char* message;
    };
    for (const Case& c : {
             Case{"DxfExport",
                  [](M139Data&m, const std::string&path) { return g_DxfIo.ExportDxf(nullptr, m, path); },
                  "Cannot Create DXF File: "},
             Case{"GroundFile",
                  [](M139Data&m, const std::string&path) { return m.WriteGroundSystemData(&path); },
                  "Failed to create file: "},
         }) {
        SCOPED_TRACE(c.name);
        m_user->Clear();
        const std::string path = m_folder.File(std::string(c.name) + ".out");
        commontest::WriteBytes(path, "before\n");
        EXPECT_EQ(c.write(m_model, path), 0);
        EXPECT_EQ(commontest::ReadBytes(path), "before\n");
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_TRUE(Messages()[0].starts_with(c.message + path + "\r\n")) << Messages()[0];
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST_F(DxfExport, ScaleFactorsAndLayerNames) {
    const struct {
        int units;
        double factor;
    } kUnits[] = {{0, 1.0}, {1, 3.28083989501312}, {2, 39.37007874015748}, {3, 100.0}};
    dDxfScaleFactor = 100.0;
    for (const auto& u : kUnits) {
        iDxfUnits = u.units;
        double factor = 0.0;
        EXPECT_EQ(CDXFio::GetDxfScaleFactor(factor), 1);
        EXPECT_EQ(factor, u.factor) << "units " << u.units;
    }
    iDxfDimensions = 2;
    double factor = 5.0;
    EXPECT_EQ(CDXFio::GetDxfScaleFactor(factor), 0);
    EXPECT_EQ(factor, 5.0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid iDxfDimensions in CDXFio::GetDxfScaleFactor()"});

    m_model.vLayers[2].sTitle = "";
    m_model.vLayers[9].sTitle = std::string(40, 'x');
    m_model.vLayers[10].sTitle = "  caf\xE9 1 ";
    std::string text;
    CDXFio::WriteLayerName(m_model, 8, 0, text);
    EXPECT_EQ(text, "8\nLAYER__1\n");
    CDXFio::WriteLayerName(m_model, 8, 2, text);
    EXPECT_EQ(text, "8\nLAYER_3\n");
    CDXFio::WriteLayerName(m_model, 2, 9, text);
    EXPECT_EQ(text, "2\n" + std::string(30, 'X') + "\n");
    CDXFio::WriteLayerName(m_model, 8, 10, text);
    EXPECT_EQ(text, "8\nCAF__1\n");
}

/// Prints each POLYLINE's vertices as ezdxf reads them: x, y and the bulge towards the next one.
constexpr char kBulges[] = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == "POLYLINE":
        print(" ".join("%.2f,%.2f,%g" % (v.dxf.location[0], v.dxf.location[1], v.dxf.bulge) for v in e.vertices))
    else:
        print(e.dxftype())
)";

// The plan symbols of the rods and joints read back by ezdxf: a rod is a ring of two half circles
// (bulge -1) at its top, one per rod of an array; a connector a closed plus sign; a pig tail a ring
// with a wavy tail.
TEST_F(DxfExport, RodAndJointSymbolsReadBackByEzdxf) {
    iDxfDimensions = 0;
    iDxfUnits = 0;
    dDxfSymbolSize = 2.0;
    auto rod = std::make_unique<GRD_GE03>(&m_model);
    rod->vParameters = {10 / 0.3048, 0, 1.5, 10, 1};
    rod->ParametersToGeometry();
    m_model.AppendElement(std::move(rod));
    auto rods = std::make_unique<GRD_GE05>(&m_model);
    rods->vParameters = {0, 20 / 0.3048, 1, 20 / 0.3048, 1.5, 2, 10, 5 / 0.3048};
    rods->ParametersToGeometry();
    m_model.AppendElement(std::move(rods));
    auto connector = std::make_unique<GRD_Con>(&m_model);
    connector->vParameters = {-10 / 0.3048, 0, -1.5, 0};
    connector->ParametersToGeometry();
    m_model.AppendElement(std::move(connector));
    auto pig = std::make_unique<GRD_Pig>(&m_model);
    pig->vParameters = {0, -10 / 0.3048, -1.5, 6, 0};
    pig->ParametersToGeometry();
    m_model.AppendElement(std::move(pig));
    const std::string path = m_folder.File("joints.dxf");
    ASSERT_EQ(g_DxfIo.ExportDxf(nullptr, m_model, path), 1);
    EXPECT_EQ(RunPython(m_folder, kBulges, path),
              (std::vector<std::string>{
                  "10.00,1.00,-1 10.00,-1.00,-1 10.00,1.00,-1",
                  "0.00,21.00,-1 0.00,19.00,-1 0.00,21.00,-1",
                  "5.00,21.00,-1 5.00,19.00,-1 5.00,21.00,-1",
                  "-10.50,-0.50,0 -11.00,-0.50,0 -11.00,0.50,0 -10.50,0.50,0 -10.50,1.00,0 -9.50,1.00,0 "
                  "-9.50,0.50,0 -9.00,0.50,0 -9.00,-0.50,0 -9.50,-0.50,0 -9.50,-1.00,0 -10.50,-1.00,0 "
                  "-10.50,-0.50,0",
                  "1.00,-9.00,-1 -1.00,-11.00,-1 1.00,-9.00,0 2.00,-8.00,-1 3.00,-7.00,1 4.00,-6.00,-1",
              }));
}

/// Prints each CIRCLE as ezdxf reads it: centre and radius.
constexpr char kCircles[] = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == "CIRCLE":
        print("%.3f,%.3f,%.3f r %.3f" % (tuple(e.dxf.center) + (e.dxf.radius,)))
    else:
        print(e.dxftype())
)";

// A civil cylinder is the circle of its base: in a 2-D drawing at z 0, in a 3-D one at the base z.
TEST_F(DxfExport, CylinderBaseCircleReadBackByEzdxf) {
    const struct {
        int dimensions;
        const char* circle;
    } cases[] = {{0, "3.000,-4.000,0.000 r 2.500"}, {1, "3.000,-4.000,-1.500 r 2.500"}};
    for (const auto& c : cases) {
        M139Data model;
        auto cylinder = std::make_unique<GRD_Cylinder>(&model);
        cylinder->ptBase = Point3D(3, -4, -1.5);
        cylinder->ptBottomRim = Point3D(5.5, -4, -1.5);
        cylinder->ptTopRim = Point3D(4, -4, 0.5);
        cylinder->dHeight = 2;
        model.AppendElement(std::move(cylinder));
        iDxfDimensions = c.dimensions;
        iDxfUnits = 0;
        const std::string path = m_folder.File("cylinder.dxf");
        ASSERT_EQ(g_DxfIo.ExportDxf(nullptr, model, path), 1);
        EXPECT_EQ(RunPython(m_folder, kCircles, path), std::vector<std::string>{c.circle}) << c.dimensions;
    }
}

}  // namespace
}  // namespace groundtest
