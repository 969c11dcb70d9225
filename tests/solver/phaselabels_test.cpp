#include "solver/phaselabels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PhaseLabels, NamesSplitAtTheirLastUnderscoreOrFirstSlash) {
    struct Case {
        const char* name;
        const char* prefix;
        const char* suffix;
        const char* fromSeparator;
    };
    for (const Case& c :
         {Case{"BUS_12_A", "BUS_12", "A", "_A"}, Case{"SUB/FEEDER/2", "SUB", "FEEDER/2", "/FEEDER/2"},
          Case{"MAIN", "MAIN", "", ""}, Case{"", "", "", ""}, Case{"X_/Y", "X", "/Y", "_/Y"}}) {
        EXPECT_EQ(PrefixBeforeSeparator(c.name), c.prefix) << c.name;
        EXPECT_EQ(SuffixAfterSeparator(c.name), c.suffix) << c.name;
        EXPECT_EQ(SuffixFromSeparator(c.name), c.fromSeparator) << c.name;
    }
    EXPECT_EQ(CommonPhaseSuffix("T1_B", "BUS_B"), "B");
    EXPECT_EQ(CommonPhaseSuffix("T1_B", "BUS_C"), "");
    EXPECT_EQ(CommonPhaseSuffix("T1", "BUS"), "") << "both without underscore: the empty suffixes agree";
    EXPECT_EQ(CommonPhaseSuffix("", "BUS_B"), "");
}

TEST(PhaseLabels, SuffixesGivePhaseCodes) {
    struct Case {
        const char* name;
        int code;
    };
    for (const Case& c : {Case{"LINE_b ", 2}, Case{"LINE_NX", 4}, Case{"LINE_X", 0}, Case{"T_g3", 26},
                          Case{"T_GZ", 5}, Case{"L_l2", 7}, Case{"PLAIN", 0}, Case{"", 0}, Case{"T_", 0}})
        EXPECT_EQ(PhaseCodeOfName(c.name), c.code) << '"' << c.name << '"';
    EXPECT_EQ(PhaseLabelOfCode(1), "A");
    EXPECT_EQ(PhaseLabelOfCode(26), "G3");
    EXPECT_EQ(PhaseLabelOfCode(0), "?");
    EXPECT_EQ(PhaseLabelOfCode(27), "?");
    for (int code = 1; code <= 26; ++code)
        EXPECT_EQ(PhaseCodeOfName("BUS_" + PhaseLabelOfCode(code)), code) << "labels and codes agree";
}

TEST(PhaseLabels, CodeClassesAndSuffixTests) {
    for (int code = 0; code <= 27; ++code) {
        const bool phase = code >= 1 && code <= 3;
        const bool line = code == 6 || code == 7;
        const bool neutral = code == 4 || code == 5 || code == 8 || code == 9 || (code >= 21 && code <= 26);
        EXPECT_EQ(IsPhaseCode(code), phase) << code;
        EXPECT_EQ(IsLineCode(code), line) << code;
        EXPECT_EQ(IsPhaseOrLineCode(code), phase || line) << code;
        EXPECT_EQ(IsNeutralOrGroundCode(code), neutral) << code;
    }
    EXPECT_TRUE(HasGroundSuffix("T_g1"));
    EXPECT_FALSE(HasGroundSuffix("T_N"));
    EXPECT_TRUE(HasNeutralSuffix("T_n"));
    EXPECT_TRUE(HasNeutralOrGroundSuffix("T_G"));
    EXPECT_FALSE(HasNeutralOrGroundSuffix("TG"));
    EXPECT_FALSE(HasGroundSuffix(""));
    EXPECT_TRUE(HasPhaseOrLineSuffix("FEEDER"));
    EXPECT_FALSE(HasPhaseOrLineSuffix("FEEDER_N"));
    EXPECT_TRUE(HasPhaseOrLineSuffix("FEEDER_l1 "));
    EXPECT_FALSE(HasPhaseOrLineSuffix(""));
}

// Fortescue: a balanced positive-sequence set has only V1; a zero-sequence set only V0.
TEST(PhaseLabels, SymmetricalComponentsOfBalancedSets) {
    const std::complex<double> a = PhaseOperatorOfName("X_C");  // e^(j120°)
    const std::complex<double> a2 = PhaseOperatorOfName("X_B");
    EXPECT_NEAR(std::abs(a * a - a2), 0.0, 1e-15);
    EXPECT_EQ(PhaseOperatorOfName("X_A"), std::complex<double>(1.0));
    EXPECT_EQ(PhaseOperatorOfName("X_N"), std::complex<double>(0.0));

    const std::complex<double> va = std::polar(230.0, 0.3), vb = va * a2, vc = va * a;
    std::array<std::complex<double>, 3> first, second, third;
    SymmetricalComponentsOfPhases({va.real(), vb.real(), vc.real()}, {va.imag(), vb.imag(), vc.imag()}, first,
                                  second, third);
    EXPECT_NEAR(std::abs(first[0]), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(first[1] - va), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(first[2]), 0.0, 1e-12);
    EXPECT_EQ(second[1], first[0]);
    EXPECT_EQ(second[0], first[2]);
    EXPECT_EQ(third[0], first[1]);

    SymmetricalComponentsOfPhases({1, 1, 1}, {2, 2, 2}, first, second, third);
    EXPECT_NEAR(std::abs(first[0] - std::complex<double>(1, 2)), 0.0, 1e-15);
    EXPECT_NEAR(std::abs(first[1]) + std::abs(first[2]), 0.0, 1e-15);

    std::complex<double> z(3, 4);
    ClearComplex(z);
    EXPECT_EQ(z, std::complex<double>(0.0));
}

}  // namespace
