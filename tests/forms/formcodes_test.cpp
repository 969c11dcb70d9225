/*
 * Pins how small integer codes turn into font faces, font weights and edge styles, with the
 * answers for codes outside the tables.
 */
#include <gtest/gtest.h>

#include "forms/formcodes.h"

namespace {

TEST(FormCodes, FacesWeightsAndEdges) {
    EXPECT_EQ(forms::FontFaceOf(0).name, "Arial");
    EXPECT_EQ(forms::FontFaceOf(2).family, forms::FontFamily::Modern);
    EXPECT_EQ(forms::FontFaceOf(4).name, "Script MT Bold");
    EXPECT_EQ(forms::FontFaceOf(4).family, forms::FontFamily::DontCare);
    EXPECT_EQ(forms::FontFaceOf(-1).name, "") << "unknown codes: empty face, Script family";
    EXPECT_EQ(forms::FontFaceOf(9).family, forms::FontFamily::Script);
    EXPECT_EQ(forms::FontWeightOf(1), 600);
    EXPECT_EQ(forms::FontWeightOf(7), 900);
    EXPECT_EQ(forms::EdgeStyleOf(1), platform::EdgeStyle::Etched);
    // An unknown edge code gives an empty optional, which the caller has to test first.
    EXPECT_FALSE(forms::EdgeStyleOf(4).has_value());
}

}  // namespace
