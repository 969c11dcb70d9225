// Properties every registered element class must have, checked over the factory's classes: a class
// joins these tests by being registered. Each class starts from its defaults turned about a point
// off its centre, so that no coordinate is a round default.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/textfile.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "elements/xferblock.h"
#include "tests/elements/conductorfixture.h"

namespace {

using elementtest::ConductorTest;

/// Parameters are feet (diameters inches); what a rotation there and back may leave in them.
constexpr double kRoundTripFeet = 1e-9;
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
