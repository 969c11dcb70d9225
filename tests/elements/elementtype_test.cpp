/*
 * Ties the named type constants to the shipped directive table in both directions. Each name is
 * looked up by number and its row must carry the listed code; a flag per type then shows that no
 * number is named twice and none is left without a name. A new type therefore needs a constant, a
 * table row and an entry in the list here.
 */
#include <gtest/gtest.h>

#include "elements/elementdirectives.h"
#include "solver/elementtype.h"
#include "tests/elements/elementfixture.h"

namespace {

using elementtest::ElementTest;

// A type constant beside its expected code. Codes are not unique, since kBareFoot and
// kBareFootModel share BAR_FOT, so rows are found by type and not by code.
struct NamedType {
    int type;
    const char* code;
};

// Every named type with the code its row of the shipped directive table carries, so that a
// renumbered constant or an edited table fails here rather than in a file written with the wrong
// type.
constexpr NamedType kNamedTypes[] = {
    {ElementType::kNodeInterface, "NOD_INT"},
    {ElementType::kRectangularMat, "RGR_MAT"},
    {ElementType::kHorizontalConductor, "HOR_CON"},
    {ElementType::kSingleRod, "SGR_ROD"},
    {ElementType::kFencePosts, "FEN_POS"},
    {ElementType::kRodArray, "AGR_ROD"},
    {ElementType::kNonUniformMat, "NGR_MAT"},
    {ElementType::kPlanarElectrode, "PGR_ELE"},
    {ElementType::kRebarConcrete, "SRE_BAR"},
    {ElementType::kBareFoot, "BAR_FOT"},
    {ElementType::kSlantConductor, "SLN_CON"},
    {ElementType::kPolylineConductor, "PGH_CON"},
    {ElementType::kCircularConductor, "CRC_GRD"},
    {ElementType::kMeterPosition, "KYR_POS"},
    {ElementType::kPlotFrame, "EQU_FRM"},
    {ElementType::kVoltageProfile, "VPR_LIN"},
    {ElementType::kExtrudedPolygon, "EXT_POL"},
    {ElementType::kAnnotationText, "ANN_TXT"},
    {ElementType::kConnector, "CON_TOR"},
    {ElementType::kPigTail, "PIG_TAL"},
    {ElementType::kCylinder, "CYL_CIV"},
    {ElementType::kReferencePoint, "REF_PNT"},
    {ElementType::kShieldConductor, "STR_SLD"},
    {ElementType::kThreePhaseBus, "RIG_BUS"},
    {ElementType::kPolylinePlotFrame, "POL_FRM"},
    {ElementType::kOverheadConductor, "STR_BUS"},
    {ElementType::kPolygonalLine, "ANN_POL"},
    {ElementType::kSphere, "SPH_CIV"},
    {ElementType::kPicture, "BIT_MAP"},
    {ElementType::kGemConductor, "GEM_HOR"},
    {ElementType::kGemRod, "GEM_ROD"},
    {ElementType::kDimensionLine, "DIM_LIN"},
    {ElementType::kRigidConductor, "SDA_CON"},
    {ElementType::kStructuralBeam, "SDA_BEM"},
    {ElementType::kSupport, "SDA_SUP"},
    {ElementType::kPlotScale, "EQU_SCL"},
    {ElementType::kDynamicsMeter, "SDA_MTR"},
    {ElementType::kVerticalFrame, "VRT_FRM"},
    {ElementType::kChemicalRod, "CHM_ROD"},
    {ElementType::kPolygonalChemicalRod, "CHM_POL"},
    {ElementType::kMechanicalSource, "SDA_SRC"},
    {ElementType::kMechanicalConnector, "SDA_MEC"},
    {ElementType::kBareFootModel, "BAR_FOT"},
    {ElementType::kPostArray, "PST_ARY"},
};

TEST_F(ElementTest, TypeNamesMatchTheShippedDirectiveTable) {
    // Checked first, as the flag array below is sized by kCount while the rows come from the
    // table.
    ASSERT_EQ(ElementDirectiveCount(), ElementType::kCount) << "one name per row";
    bool named[ElementType::kCount] = {};
    for (const NamedType& expected : kNamedTypes) {
        const ElementDirective* row = FindElementDirective(expected.type);
        // A null row ends the test before the row is read and before the type is used as an index
        // into the flags.
        ASSERT_NE(row, nullptr) << expected.code;
        EXPECT_EQ(row->sCode, expected.code) << "type " << expected.type;
        // Has to precede the assignment, or each entry would find its own mark.
        EXPECT_FALSE(named[expected.type]) << "type " << expected.type << " is named twice";
        named[expected.type] = true;
    }
    // Catches what the first loop cannot: a type that no entry of the list mentions.
    for (int type = 0; type < ElementType::kCount; ++type)
        EXPECT_TRUE(named[type]) << "type " << type << " has no name";
}

}  // namespace
