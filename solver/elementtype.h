#pragma once

/// The element type numbers, one per row of the element directive table (KEY resource 521), in
/// row order: a row's position is its type number, the directive code follows each name. The
/// files, the factory, `Electrode::iType` and each class's `kType` use these numbers; a type
/// without a class is named here too, so that code making or recognising it needs no number.
namespace ElementType {

inline constexpr int kNodeInterface = 0;          ///< NOD_INT
inline constexpr int kRectangularMat = 1;         ///< RGR_MAT
inline constexpr int kHorizontalConductor = 2;    ///< HOR_CON
inline constexpr int kSingleRod = 3;              ///< SGR_ROD
inline constexpr int kFencePosts = 4;             ///< FEN_POS
inline constexpr int kRodArray = 5;               ///< AGR_ROD
inline constexpr int kNonUniformMat = 6;          ///< NGR_MAT
inline constexpr int kPlanarElectrode = 7;        ///< PGR_ELE
inline constexpr int kRebarConcrete = 8;          ///< SRE_BAR
inline constexpr int kBareFoot = 9;               ///< BAR_FOT
inline constexpr int kSlantConductor = 10;        ///< SLN_CON
inline constexpr int kPolylineConductor = 11;     ///< PGH_CON
inline constexpr int kCircularConductor = 12;     ///< CRC_GRD
inline constexpr int kMeterPosition = 13;         ///< KYR_POS
inline constexpr int kPlotFrame = 14;             ///< EQU_FRM
inline constexpr int kVoltageProfile = 15;        ///< VPR_LIN
inline constexpr int kExtrudedPolygon = 16;       ///< EXT_POL
inline constexpr int kAnnotationText = 17;        ///< ANN_TXT
inline constexpr int kConnector = 18;             ///< CON_TOR
inline constexpr int kPigTail = 19;               ///< PIG_TAL
inline constexpr int kCylinder = 20;              ///< CYL_CIV
inline constexpr int kReferencePoint = 21;        ///< REF_PNT
inline constexpr int kShieldConductor = 22;       ///< STR_SLD
inline constexpr int kThreePhaseBus = 23;         ///< RIG_BUS
inline constexpr int kPolylinePlotFrame = 24;     ///< POL_FRM
inline constexpr int kOverheadConductor = 25;     ///< STR_BUS
inline constexpr int kPolygonalLine = 26;         ///< ANN_POL
inline constexpr int kSphere = 27;                ///< SPH_CIV
inline constexpr int kPicture = 28;               ///< BIT_MAP
inline constexpr int kGemConductor = 29;          ///< GEM_HOR
inline constexpr int kGemRod = 30;                ///< GEM_ROD
inline constexpr int kDimensionLine = 31;         ///< DIM_LIN
inline constexpr int kRigidConductor = 32;        ///< SDA_CON
inline constexpr int kStructuralBeam = 33;        ///< SDA_BEM
inline constexpr int kSupport = 34;               ///< SDA_SUP
inline constexpr int kPlotScale = 35;             ///< EQU_SCL
inline constexpr int kDynamicsMeter = 36;         ///< SDA_MTR
inline constexpr int kVerticalFrame = 37;         ///< VRT_FRM
inline constexpr int kChemicalRod = 38;           ///< CHM_ROD: the vertical chemical rod
inline constexpr int kPolygonalChemicalRod = 39;  ///< CHM_POL
inline constexpr int kMechanicalSource = 40;      ///< SDA_SRC
inline constexpr int kMechanicalConnector = 41;   ///< SDA_MEC
inline constexpr int kBareFootModel = 42;         ///< BAR_FOT (a second row of the code; files name type 9)
inline constexpr int kPostArray = 43;             ///< PST_ARY

/// Type numbers run from 0 to kCount - 1.
inline constexpr int kCount = 44;

/// Conductors strung through the air above the site (cut into aerial segments): their height is
/// their purpose, never a buried electrode out of place.
constexpr bool IsAerialConductor(int type) {
    return type == kShieldConductor || type == kThreePhaseBus || type == kOverheadConductor;
}

}  // namespace ElementType
