// Properties every registered element class must have, checked over the factory's classes: a class
// joins these tests by being registered. Each class starts from its defaults turned about a point
// off its centre, so that no coordinate is a round default.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/textfile.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge06.h"
#include "elements/xferblock.h"
#include "solver/elementtype.h"
#include "tests/elements/conductorfixture.h"

namespace {

using elementtest::ConductorTest;

/// Parameters are feet (diameters inches); what a rotation there and back may leave in them.
constexpr double kRoundTripFeet = 1e-9;
/// What the record's five decimals may take off a parameter.
constexpr double kWrittenDecimals = 5e-6;
constexpr double kTurn = 0.3;

/// Parameters a class keeps to a coarser step than the round trip: each turn truncates them to
/// that step, so a turn there and back may leave them one step off, never more.
struct CoarseParameter {
    int type;
    std::size_t index;
    double step;
};
const CoarseParameter kCoarseParameters[] = {
    {ElementType::kAnnotationText, 4, 0.1},  // the text's angle, in tenths of a degree
};

double RoundTripTolerance(int type, std::size_t index) {
    for (const CoarseParameter& c : kCoarseParameters)
        if (c.type == type && c.index == index)
            return c.step + kRoundTripFeet;
    return kRoundTripFeet;
}

class ElementClasses : public ConductorTest {
protected:
    /// One element of each registered class, turned off its defaults.
    std::vector<std::unique_ptr<Electrode>> Elements() {
        std::vector<std::unique_ptr<Electrode>> elements;
        for (int type = 0; type < ElementType::kCount; ++type) {
            std::unique_ptr<Electrode> element = CreateElement(type, &m_host);
            if (!element)
                continue;
            element->Rotate(2.5, -1.25, 0.0, kTurn);
            element->GeometryToParameters();
            elements.push_back(std::move(element));
        }
        return elements;
    }

    static void ExpectSameParameters(const std::vector<double>& actual, const std::vector<double>& expected,
                                     const char* what, int coarseType = -1) {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], RoundTripTolerance(coarseType, i))
                << what << ", parameter " << i;
    }
};

std::string Named(const Electrode& element) {
    return element.sClassLabel + " " + element.sCode;
}

TEST_F(ElementClasses, EveryTypeWithAClassHasOne) {
    // The factory and the classes agree on the type and the directive row it names.
    const auto elements = Elements();
    ASSERT_FALSE(elements.empty());
    for (const auto& element : elements) {
        const ElementDirective* row = FindElementDirective(element->iType);
        ASSERT_NE(row, nullptr) << Named(*element);
        EXPECT_EQ(element->sCode, row->sCode) << Named(*element);
        EXPECT_EQ(CreateElement(element->iType, &m_host)->iType, element->iType) << Named(*element);
    }
}

TEST_F(ElementClasses, CloneWritesTheSameRecord) {
    for (const auto& element : Elements()) {
        std::unique_ptr<Electrode> copy = element->Clone();
        ASSERT_NE(copy, nullptr) << Named(*element);
        EXPECT_EQ(copy->iType, element->iType) << Named(*element);
        EXPECT_EQ(RecordText(*copy), RecordText(*element)) << Named(*element);
    }
}

struct ThereAndBack {
    const char* name;
    void (*apply)(Electrode&);
};

// Editor transformations followed by their inverse; each must give the parameters back.
const ThereAndBack kThereAndBack[] = {
    {"rotation there and back",
     [](Electrode& e) {
         e.Rotate(-4.0, 7.0, 0.0, 1.1);
         e.Rotate(-4.0, 7.0, 0.0, -1.1);
     }},
    {"mirrored twice in x",
     [](Electrode& e) {
         e.Transform(3.0, 0.0, 0.0, 1);
         e.Transform(3.0, 0.0, 0.0, 1);
     }},
    {"mirrored twice in y",
     [](Electrode& e) {
         e.Transform(0.0, -2.0, 0.0, 2);
         e.Transform(0.0, -2.0, 0.0, 2);
     }},
    {"scaled by 2 and by 1/2",
     [](Electrode& e) {
         e.Scale(1.0, 1.0, 0.0, 2.0, 2.0, 2.0);
         e.Scale(1.0, 1.0, 0.0, 0.5, 0.5, 0.5);
     }},
};

TEST_F(ElementClasses, TransformationThereAndBackKeepsTheParameters) {
    for (const ThereAndBack& k : kThereAndBack) {
        for (const auto& element : Elements()) {
            const std::vector<double> before = element->vParameters;
            k.apply(*element);
            element->GeometryToParameters();
            ExpectSameParameters(element->vParameters, before, (Named(*element) + ", " + k.name).c_str(),
                                 element->iType);
        }
    }
}

TEST_F(ElementClasses, ParametersSurviveTheGeometry) {
    for (const auto& element : Elements()) {
        const std::vector<double> before = element->vParameters;
        element->ParametersToGeometry();
        element->GeometryToParameters();
        ExpectSameParameters(element->vParameters, before, Named(*element).c_str());
    }
}

TEST_F(ElementClasses, RecordReadBackWritesItselfAgain) {
    for (const auto& element : Elements()) {
        element->sName = "Turned";
        const std::string written = RecordText(*element);
        const std::string path = m_library.File("input.txt");
        commontest::WriteBytes(path, written.substr(written.find('\n') + 1));
        common::TextFile file;
        ASSERT_TRUE(file.OpenForReading(path));
        std::unique_ptr<Electrode> back = CreateElement(element->iType, &m_host);
        ASSERT_EQ(back->ReadData(file), 1) << Named(*element);
        EXPECT_EQ(RecordText(*back), written) << Named(*element);
    }
}

/// The element's parameters as its record carries them: `PARAMETERS n` and one value a line.
std::string ParametersRecord(const std::vector<double>& values) {
    std::string text = common::CFormat("PARAMETERS %d\n", static_cast<int>(values.size()));
    for (double value : values)
        text += common::CFormat(" %.5f\n", value);
    return text + "END\n";
}

/// A non-uniform mat of nx by ny meshes of 0.5 ft, turned by `angle` degrees (no angle value when
/// it is unturned, as the class writes it).
std::vector<double> NonUniformMat(int nx, int ny, double angle) {
    std::vector<double> p = {12.5, -7.25, 1.5, static_cast<double>(nx), static_cast<double>(ny)};
    p.insert(p.end(), static_cast<std::size_t>(nx + ny), 0.5);
    if (angle != 0.0)
        p.push_back(angle);
    return p;
}

/// Shapes built from parameters for the classes whose length follows their values and that have
/// no vertex list to grow and shrink.
const std::map<int, std::vector<std::vector<double>>> kParameterShapes = {
    {ElementType::kNonUniformMat,
     {NonUniformMat(1, 1, 0.0), NonUniformMat(2, 2, 0.0), NonUniformMat(1, 2, 15.0),
      NonUniformMat(GRD_GE06::kMostSpacings, GRD_GE06::kMostSpacings, 30.0)}},
};

/// Vertices a large shape grows to, one appended at a time.
constexpr int kManyVertices = 1000;

class ElementShapes : public ElementClasses {
protected:
    struct Shape {
        std::string name;
        std::unique_ptr<Electrode> element;
    };

    std::unique_ptr<Electrode> FromRecord(int type, const std::string& record) {
        const std::string path = m_library.File("shape.txt");
        commontest::WriteBytes(path, record);
        common::TextFile file;
        EXPECT_TRUE(file.OpenForReading(path));
        std::unique_ptr<Electrode> element = CreateElement(type, &m_host);
        EXPECT_EQ(element->ReadData(file), 1) << record.substr(0, 200);
        return element;
    }

    /// The element at its fewest vertices (removing the current vertex until it refuses) and at
    /// many (appending them), or its table shapes, beside the defaults.
    std::vector<Shape> Shapes(std::unique_ptr<Electrode> element) {
        std::vector<Shape> shapes;
        const int type = element->iType;
        if (const auto table = kParameterShapes.find(type); table != kParameterShapes.end()) {
            for (const auto& parameters : table->second)
                shapes.push_back({common::CFormat("%zu parameters", parameters.size()),
                                  FromRecord(type, ParametersRecord(parameters))});
        }
        std::vector<Point3D> vertices;
        if (element->TakesRecordLength() && element->GetVertices(vertices, 0) > 0) {
            std::unique_ptr<Electrode> fewest = element->Clone();
            fewest->iDragMode = 1;
            while (fewest->RemoveVertex(1) == 1)
                fewest->iDragMode = 1;
            std::unique_ptr<Electrode> many = element->Clone();
            const Point3D first = vertices.front();
            const auto count = [&vertices](Electrode& e) {
                e.GetVertices(vertices, 0);
                return static_cast<int>(vertices.size());
            };
            for (int n = count(*many); n < kManyVertices;) {
                // A zigzag away from the first vertex, 0.3 m a step.
                many->AppendVertex(first.x + 0.3 * n, first.y + 0.3 * (n % 2), first.z);
                const int grown = count(*many);
                if (grown <= n) {
                    ADD_FAILURE() << Named(*element) << " takes no vertex beyond " << n;
                    break;
                }
                n = grown;
            }
            fewest->GeometryToParameters();
            many->GeometryToParameters();
            shapes.push_back({"fewest vertices", std::move(fewest)});
            shapes.push_back({"many vertices", std::move(many)});
        }
        shapes.push_back({"defaults", std::move(element)});
        return shapes;
    }
};

TEST_F(ElementShapes, EveryClassReadsBackItsSmallestAndLargestShapes) {
    // An unturned non-uniform mat of 2 x 2 meshes has 9 parameters, five fewer than the class's
    // defaults; read over the defaults it took the default at position 9 as its angle and came
    // back turned by 20 degrees. A record gives back the parameters it was written from, every
    // one, at every shape of every class.
    for (auto& original : Elements()) {
        const std::string label = Named(*original);
        const bool ownLength = original->TakesRecordLength();
        std::vector<Point3D> vertices;
        if (ownLength && original->GetVertices(vertices, 0) == 0)
            EXPECT_TRUE(kParameterShapes.count(original->iType)) << label << ": give the class its shapes";
        for (Shape& shape : Shapes(std::move(original))) {
            Electrode& element = *shape.element;
            const std::string what = label + ", " + shape.name;
            element.sName = "Shape";
            element.GeometryToParameters();
            const std::vector<double> written = element.vParameters;
            const std::string record = RecordText(element);
            std::unique_ptr<Electrode> back = FromRecord(element.iType, record.substr(record.find('\n') + 1));
            ASSERT_EQ(back->vParameters.size(), written.size()) << what;
            back->GeometryToParameters();
            ASSERT_EQ(back->vParameters.size(), written.size()) << what << ", after its geometry";
            for (std::size_t i = 0; i < written.size(); ++i)
                ASSERT_NEAR(back->vParameters[i], written[i], kWrittenDecimals)
                    << what << ", parameter " << i;
            EXPECT_EQ(RecordText(*back), record) << what;
        }
    }
}

TEST_F(ElementClasses, TransferImageReadBackIsTheSame) {
    for (const auto& element : Elements()) {
        element->sName = "Turned";
        const int size = element->XferSize();
        XferBlock out = XferBlock::OpenWrite(static_cast<std::size_t>(size));
        ASSERT_EQ(element->XferToMem(out), 1) << Named(*element);
        EXPECT_EQ(out.Position(), static_cast<std::size_t>(size)) << Named(*element) << ": XferSize is exact";
        const std::vector<std::uint8_t> bytes = out.Bytes();
        XferBlock in = XferBlock::OpenRead(bytes);
        std::unique_ptr<Electrode> back = CreateElement(element->iType, &m_host);
        ASSERT_EQ(back->XferFromMem(in), 1) << Named(*element);
        EXPECT_EQ(in.Position(), bytes.size()) << Named(*element);
        EXPECT_EQ(RecordText(*back), RecordText(*element)) << Named(*element);
    }
}

}  // namespace
