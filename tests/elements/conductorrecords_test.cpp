// The buried conductors' parameters through the element record: written and read back, and read
// from damaged records within bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/textfile.h"
#include "elements/grd_ge01.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge06.h"
#include "elements/grd_ge09.h"
#include "elements/grd_ge10.h"
#include "elements/grd_ge11.h"
#include "elements/grd_ge12.h"
#include "elements/grd_ge13.h"
#include "elements/grd_ge22.h"
#include "elements/grd_ge23.h"
#include "elements/grd_ge25.h"
#include "elements/grd_ge29.h"
#include "elements/grd_ge39.h"
#include "elements/polylineconductor.h"
#include "solver/elementtype.h"
#include "tests/common/readerfuzz.h"
#include "tests/elements/conductorfixture.h"

namespace {

using elementtest::ConductorTest;

struct RecordCase {
    const char* name;
    int type;
    /// Changes the new element away from its defaults, as an edit would.
    std::function<void(Electrode&)> edit;
};

const RecordCase kRecords[] = {
    {"horizontal conductor", ElementType::kHorizontalConductor,
     [](Electrode& e) {
         auto& c = dynamic_cast<GRD_GE02&>(e);
         c.ptEnd1 = {1.25, -3.5, -0.75};
         c.ptEnd2 = {20, 4, -0.75};
     }},
    {"conductor in G.E.M.", ElementType::kGemConductor,
     [](Electrode& e) {
         auto& c = dynamic_cast<GRD_GE29&>(e);
         c.SetGemResistivity(7.5);
         c.SetDiameterOrWidth(0.2);
     }},
    {"slant conductor", ElementType::kSlantConductor,
     [](Electrode& e) {
         auto& c = dynamic_cast<GRD_GE10&>(e);
         c.ptEnd2 = {3, 4, -6};
     }},
    {"ring", ElementType::kCircularConductor,
     [](Electrode& e) {
         auto& c = dynamic_cast<GRD_GE12&>(e);
         c.ptCentre = {5, 6, -1};
         c.ptRim = {5, 9, -1};
     }},
    {"ground rod", ElementType::kSingleRod,
     [](Electrode& e) {
         auto& c = dynamic_cast<GRD_GE03&>(e);
         c.ptTop = c.ptBottom = {2.5, -1, -0.5};
         c.ptBottom.z = -3.5;
         c.iConnectorType = 2;
     }},
    {"meter position", ElementType::kMeterPosition,
     [](Electrode& e) {
         dynamic_cast<GRD_GE13&>(e).ptPosition = {-4, 7.5, 0};
     }},
    {"rectangular mat", ElementType::kRectangularMat, [](Electrode& e) { e.Rotate(0, 0, 0, 0.5); }},
    {"turned non-uniform mat", ElementType::kNonUniformMat, [](Electrode& e) { e.Rotate(3, 0, 0, 0.25); }},
    {"non-uniform mat", ElementType::kNonUniformMat, [](Electrode& e) { e.Transform(1, 0, 0, 1); }},
    {"polyline conductor", ElementType::kPolylineConductor,
     [](Electrode& e) {
         auto& c = dynamic_cast<GRD_GE11&>(e);
         c.AppendVertex(10, 0, 0);
         c.AppendVertex(10, 10, 0);
         c.bUseEquivalentRadius = 1;
         c.dEquivalentRadius = 0.25;
         c.dElementResistance = 3.5;
     }},
    {"bare foot model", ElementType::kBareFoot,
     [](Electrode& e) {
         auto& c = dynamic_cast<GRD_GE09&>(e);
         c.AppendVertex(10, 0, 0);
         c.vVertices[1].z = -3;
     }},
    {"shield conductor", ElementType::kShieldConductor,
     [](Electrode& e) {
         e.AppendVertex(10, 0, 0);
         e.AppendVertex(10, 10, 0);
         e.iLsaType = 2;
     }},
    {"overhead conductor", ElementType::kOverheadConductor,
     [](Electrode& e) {
         auto& c = dynamic_cast<GRD_GE25&>(e);
         c.AppendVertex(30, 0, 0);
         c.AppendVertex(30, 20, 0);
         c.SetPercentParameter(3);
         c.dInsulatorLength = 1.5;
     }},
    {"3-phase bus", ElementType::kThreePhaseBus, [](Electrode& e) { e.Rotate(2, 1, 0, 0.5); }},
    {"polygonal chemical rod", ElementType::kPolygonalChemicalRod,
     [](Electrode& e) {
         e.AppendVertex(4, 0, 0);
         e.AppendVertex(4, 3, 0);
     }},
};

/// The element in the older record layout: the name line, then the code, group, conductor and
/// the class's values, a few words a line.
std::string OldRecordText(const Electrode& element) {
    std::string text = element.sName + "\r\n" + element.sCode + " " + element.sGroup + " " +
                       element.sCondName + " " + element.sCondSize + "\r\n";
    for (std::size_t i = 0; i < element.vParameters.size(); ++i)
        text += common::CFormat("%.5f", element.vParameters[i]) + (i % 4 == 3 ? "\r\n" : " ");
    return text + "\r\n";
}

class ConductorRecords : public ConductorTest {
protected:
    std::string Write(Electrode& element) { return RecordText(element); }
    /// Reads an older-layout record into a new element of the type.
    int ReadOld(int type, const std::string& record) {
        std::unique_ptr<Electrode> element = CreateElement(type, &m_host);
        const std::string path = m_library.File("input.txt");
        commontest::WriteBytes(path, record);
        common::TextFile file;
        EXPECT_TRUE(file.OpenForReading(path));
        return element->ReadOldData(file);
    }
    /// Reads a record (from its line after "ELECTRODE") into a new element of the type.
    std::unique_ptr<Electrode> Read(int type, const std::string& record, int& result) {
        std::unique_ptr<Electrode> element = CreateElement(type, &m_host);
        const std::string path = m_library.File("input.txt");
        commontest::WriteBytes(path, record.substr(record.find('\n') + 1));
        common::TextFile file;
        EXPECT_TRUE(file.OpenForReading(path));
        result = element->ReadData(file);
        return element;
    }
};

TEST_F(ConductorRecords, ParametersRoundTripThroughTheRecordText) {
    for (const RecordCase& k : kRecords) {
        std::unique_ptr<Electrode> element = CreateElement(k.type, &m_host);
        k.edit(*element);
        element->sName = "Edited";
        const std::string written = Write(*element);
        int result = 0;
        std::unique_ptr<Electrode> back = Read(k.type, written, result);
        ASSERT_EQ(result, 1) << k.name;
        EXPECT_EQ(back->sName, "Edited") << k.name;
        ASSERT_EQ(back->vParameters.size(), element->vParameters.size()) << k.name;
        for (std::size_t i = 0; i < back->vParameters.size(); ++i)
            EXPECT_NEAR(back->vParameters[i], element->vParameters[i], 5e-6) << k.name << " parameter " << i;
        Point3D lowA, highA, lowB, highB;
        element->GetExtent(lowA, highA);
        back->GetExtent(lowB, highB);
        EXPECT_NEAR(lowA.x, lowB.x, 1e-5) << k.name;
        EXPECT_NEAR(highA.y, highB.y, 1e-5) << k.name;
        EXPECT_NEAR(lowA.z, lowB.z, 1e-5) << k.name;
        EXPECT_EQ(Write(*back), written) << k.name << ": a record read back writes itself again";
    }
}

TEST_F(ConductorRecords, PickingLeavesTheElementAsItWas) {
    // A pick fills only the active tool's record. Picks used to set the element's drag mode and
    // pick point, so a click in one view changed what the model held and what another view had
    // picked; now the element's record, its current handle and its pick point stay.
    const ViewTransform view = View(10);
    for (const RecordCase& k : kRecords) {
        std::unique_ptr<Electrode> element = CreateElement(k.type, &m_host);
        k.edit(*element);
        element->iDragMode = 1;
        const std::string before = Write(*element);
        platform::IntRect rect{};
        element->GetScreenRect(rect, view, 0);
        // Every 5 pixels over the screen rectangle: closer than the 8-pixel pick reach to any line.
        int hits = 0;
        for (int x = rect.left; x <= rect.right; x += 5) {
            for (int y = rect.top; y <= rect.bottom; y += 5) {
                ElementEditState edit;
                hits += element->HitTest(x, y, view, edit);
            }
        }
        EXPECT_GT(hits, 0) << k.name << ": the picks reach the element";
        EXPECT_EQ(Write(*element), before) << k.name;
        EXPECT_EQ(element->iDragMode, 1) << k.name;
        if (auto* line = dynamic_cast<PolylineConductor*>(element.get())) {
            EXPECT_EQ(line->iPickSegment, -1) << k.name;
            EXPECT_EQ(line->dPickFraction, -1.0) << k.name;
        }
        if (auto* conductor = dynamic_cast<GRD_GE02*>(element.get())) {
            EXPECT_EQ(conductor->dPickFraction, -1.0) << k.name;
        }
    }
}

TEST_F(ConductorRecords, OlderLayoutCountsBeyondTheValuesAreRefused) {
    // The older layout holds the class's default count of values; a vertex or spacing count among
    // them that announces more (or a negative or huge count) would decode values past the array.
    struct CountCase {
        const char* name;
        int type;
        std::size_t at;
    };
    const CountCase counts[] = {
        {"non-uniform mat, spacings along x", ElementType::kNonUniformMat, GRD_GE06::Param::kCountX},
        {"non-uniform mat, spacings along y", ElementType::kNonUniformMat, GRD_GE06::Param::kCountY},
        {"polyline conductor vertices", ElementType::kPolylineConductor, GRD_GE11::Param::kVertexCount},
        {"bare foot vertices", ElementType::kBareFoot, GRD_GE09::Param::kVertexCount},
        {"shield conductor vertices", ElementType::kShieldConductor, AerialConductor::Param::kVertexCount},
        {"polygonal chemical rod vertices", ElementType::kPolygonalChemicalRod,
         GRD_GE39::Param::kVertexCount},
    };
    for (const CountCase& c : counts) {
        std::unique_ptr<Electrode> element = CreateElement(c.type, &m_host);
        element->sName = "Old";
        ASSERT_EQ(ReadOld(c.type, OldRecordText(*element)), 1) << c.name << ": the defaults read back";
        for (const double count :
             {static_cast<double>(element->vParameters.size()), 1e6, 2147483647.0, -1.0, -3e9}) {
            std::unique_ptr<Electrode> damaged = CreateElement(c.type, &m_host);
            damaged->sName = "Old";
            damaged->vParameters[c.at] = count;
            EXPECT_EQ(ReadOld(c.type, OldRecordText(*damaged)), 0) << c.name << ", count " << count;
        }
    }
}

TEST_F(ConductorRecords, DamagedRecordsReadWithinBounds) {
    // Counts in a damaged record (vertices, spacings, meshes) can never ask for more than the file
    // holds; what is read is finite and writes a record that reads back the same.
    for (const RecordCase& k : kRecords) {
        // The refusals' messages of earlier cases are let go, so that the log's growth does not
        // count against this case's allocation bound.
        m_user->Clear();
        std::unique_ptr<Electrode> element = CreateElement(k.type, &m_host);
        k.edit(*element);
        const std::string good = Write(*element);
        // Either layout's reader: whatever it takes in, the parameters stay finite and whole.
        const auto mutate = [&](const std::string& what, const std::string& text,
                                int (Electrode::*read)(common::TextFile&)) {
            readerfuzz::Run({.name = what + k.name, .format = readerfuzz::Format::Text, .inputs = 300},
                            readerfuzz::TextBytes(text), [&](const readerfuzz::Bytes& bytes) {
                                readerfuzz::InputFile input(bytes);
                                common::TextFile file(input.Get(), "record.txt");
                                std::unique_ptr<Electrode> element = CreateElement(k.type, &m_host);
                                if (!((*element).*read)(file))
                                    return;
                                for (double value : element->vParameters)
                                    ASSERT_TRUE(std::isfinite(value));
                                element->GeometryToParameters();
                                ASSERT_EQ(element->nParameters,
                                          static_cast<int>(element->vParameters.size()));
                            });
        };
        mutate("record of the ", good.substr(good.find('\n') + 1), &Electrode::ReadData);
        element->sName = "Old";
        mutate("older-layout record of the ", OldRecordText(*element), &Electrode::ReadOldData);
    }
}

}  // namespace
