// The bound edit boxes of a properties form, run as a user would: what the boxes show in each
// length unit, and what the element receives from numbers typed into them.

#include "elements/formbinding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/elementform.h"
#include "elements/grd_ge12.h"
#include "elements/grd_ge29.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "tests/elements/conductorfixture.h"

namespace {

// Edit boxes of the G.E.M. conductor form: the two ends' x and y, the depth (feet), the filling's
// resistivity (ohm-m) and the trench width (inches).
constexpr int kBoxes[] = {0, 1, 2, 3, 4, 7, 8};
// The parameters they show, as stored: x1, y1, x2, y2, depth, resistivity, width.
constexpr std::size_t kParameters[] = {0, 1, 2, 3, 4, 6, 7};
const std::vector<double> kStored = {10, 20, 30, 40, 1.5, 1, 100, 12};

struct UnitCase {
    const char* name;
    int englishUnits;
    /// What each box shows for kStored (worked out by hand: 0.3048 m a foot, 0.0254 m an inch).
    std::vector<std::string> shown;
    /// What the user types into each box, and what each parameter then holds.
    std::vector<std::string> typed;
    std::vector<double> applied;
};

const UnitCase kUnitCases[] = {
    {"Feet",
     1,
     {"10.000", "20.000", "30.000", "40.000", "1.500", "100.000", "12.000"},
     {"11", "-21.5", "31", "41", "2", "250", "6"},
     {11, -21.5, 31, 41, 2, 250, 6}},
    {"Metres",
     0,
     {"3.048", "6.096", "9.144", "12.192", "0.457", "100.000", "0.305"},
     {"3.048", "-6.5532", "9.4488", "12.4968", "0.6096", "250", "0.1524"},
     {10, -21.5, 31, 41, 2, 250, 6}},
};

class FormBinding : public elementtest::ConductorTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(FormBinding, ShowsTheStoredValuesAndAppliesTheTypedOnes) {
    const UnitCase& c = GetParam();
    g_EnglishUnits = c.englishUnits;
    auto gem = Make<GRD_GE29>();
    gem->vParameters = kStored;
    gem->ParametersToGeometry();
    m_forms->steps.push_back([&c](CxDialog& form) {
        for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
            CxEditBox* box = form.EditBox(kBoxes[i]);
            EXPECT_EQ(box->GetText(), c.shown[i]) << "box " << kBoxes[i];
            box->SetText(c.typed[i]);
        }
        return 1;
    });
    ASSERT_EQ(gem->Properties(), 1);
    for (std::size_t i = 0; i < std::size(kParameters); ++i)
        EXPECT_NEAR(gem->vParameters[kParameters[i]], c.applied[i], 1e-12 * (1 + std::abs(c.applied[i])))
            << "parameter " << kParameters[i] << ", exact but for the unit factor's rounding";
}

INSTANTIATE_TEST_SUITE_P(LengthUnits, FormBinding, ::testing::ValuesIn(kUnitCases),
                         [](const ::testing::TestParamInfo<UnitCase>& info) {
                             return std::string(info.param.name);
                         });

class PropertiesRuns : public elementtest::ConductorTest {};

TEST(NumberTexts, WhatCountsAsANumber) {
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"12", 1},  {" -1.5 ", 1}, {"+.5", 1}, {"3.", 1}, {"1e-3", 1}, {"2.5E+2", 1}, {"", 0},    {"abc", 0},
        {"1,5", 0}, {"12ft", 0},   {"-", 0},   {".", 0},  {"1e", 0},   {"1 2", 0},    {"--1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elementform::IsNumberText(c.text), c.number) << '"' << c.text << '"';
}

// A refused form (text that is no number, or a value out of range) opens again with what was
// entered; Cancel then leaves the element exactly as it was before the form first opened, with
// the layer that the picker changed at once.
TEST_F(PropertiesRuns, RefusalsThenCancelLeaveTheRingAsItWas) {
    auto ring = Make<GRD_GE12>();
    const std::vector<double> before = ring->vParameters;
    m_host.pickedLayer = 4;
    m_forms->steps.push_back([](CxDialog& form) {
        form.EditBox(1)->SetText("12 ft");
        form.EditBox(5)->SetText("EAST");
        form.Button(4)->m_onClick(&form, form.m_owner);
        return 1;
    });
    m_forms->steps.push_back([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(1)->GetText(), "12 ft") << "the entered texts come back";
        EXPECT_EQ(form.EditBox(5)->GetText(), "EAST");
        form.EditBox(1)->SetText("12");
        form.EditBox(4)->SetText("-1");
        return 1;
    });
    m_forms->steps.push_back([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(4)->GetText(), "-1.000");
        return 2;
    });
    EXPECT_EQ(ring->Properties(), 0);
    EXPECT_THAT(Messages(), ::testing::ElementsAre("ERROR: Radius must be a number (\"12 ft\")",
                                                   "ERROR: Burial depth must be positive."));
    EXPECT_EQ(ring->vParameters, before);
    EXPECT_EQ(ring->sGroup, "MAIN-GND");
    EXPECT_EQ(ring->iGndLayer, 0);
}

}  // namespace
