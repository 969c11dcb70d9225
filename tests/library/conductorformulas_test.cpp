#include <gtest/gtest.h>

#include <string>

#include "library/conductorformulas.h"

namespace {

struct ScalingCase {
    const char* name;
    double frequency;
    double expected;  // ohms per mile, four decimals
};

// DC 0.1, 60 Hz 0.11 ohms per mile, diameter 1 inch.
const ScalingCase kScalingCases[] = {
    {"HalfBase", 30.0, 0.1076},
    {"Base", 60.0, 0.11},
    {"TenfoldBase", 600.0, 0.2154},
    {"Kilohertz", 1000.0, 0.2691},
};

class SkinScaling : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(SkinScaling, ScalesTheBaseResistance) {
    const ScalingCase& c = GetParam();
    EXPECT_NEAR(ConductorResistanceAtFrequency(c.frequency, 0.1, 0.11, 1.0), c.expected, 0.5e-4);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, SkinScaling, ::testing::ValuesIn(kScalingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkinScaling, BaseFrequencyIsExactAndBadRecordsDoNotScale) {
    EXPECT_EQ(ConductorResistanceAtFrequency(60.0, 0.2733, 0.2791, 0.528), 0.2791);
    EXPECT_EQ(ConductorResistanceAtFrequency(600.0, 0.0, 0.2791, 0.528), 0.2791);
    EXPECT_EQ(ConductorResistanceAtFrequency(600.0, 0.2733, 0.2791, 0.0), 0.2791);
}

TEST(ConductorColumns, ReactancesInvertTheGeometry) {
    EXPECT_NEAR(library::GmrFromInductiveReactance(0.2796), 0.1, 1e-15);
    EXPECT_EQ(library::DiameterFromCapacitiveReactance(0.0), 24.0);
    for (double d : {0.1285, 0.528, 2.375}) {
        EXPECT_NEAR(library::DiameterFromCapacitiveReactance(library::CapacitiveReactanceFromDiameter(d)), d,
                    1e-14 * d);
        EXPECT_NEAR(library::GmrFromInductiveReactance(library::InductiveReactanceFromGmr(d / 24)), d / 24,
                    1e-14 * d);
    }
}

TEST(ConductorClassifiers, MaterialsAndCoefficientsByName) {
    struct Row {
        const char* type;
        const char* first;
        const char* second;
        double coefficient;
    };
    const Row rows[] = {
        {"COPPER", "COPPER", "", 0.00393},      {" cop_clad ", "COPPER", "", 0.00393},
        {"ACSR", "ALUMINUM", "STEEL", 0.00403}, {"AAC", "ALUMINUM", "", 0.00403},
        {"ALU_PIPE", "ALUMINUM", "", 0.00403},  {"OPGW", "STEEL", "", 0.00403},
        {"STEEL", "STEEL", "", 0.005},          {"HS", "STEEL", "", 0.005},
    };
    for (const Row& row : rows) {
        std::string first = "x", second = "x";
        double coefficient = 0.0;
        EXPECT_EQ(ConductorMaterialsOfType(row.type, first, second), 1);
        EXPECT_EQ(first, row.first) << row.type;
        EXPECT_EQ(second, row.second) << row.type;
        EXPECT_EQ(ConductorTemperatureCoefficient(row.type, coefficient), 1);
        EXPECT_EQ(coefficient, row.coefficient) << row.type;
    }
}

}  // namespace
