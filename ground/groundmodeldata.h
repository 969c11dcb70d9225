#pragma once

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "elements/groundlayer.h"
#include "elements/materialitem.h"
#include "ground/lightningparameters.h"
#include "ground/soilmeasurements.h"
#include "platform/api/geometrytypes.h"
#include "render/viewtransform.h"
#include "solver/groundmodeloptions.h"
#include "solver/multilayersoilcontrols.h"
#include "solver/soillayer.h"

/// Number of geographic reference points: 0 the instrument, 1 the reference object, 2 to 8 the
/// probes "CURR-RET" to "PROBE-3B".
inline constexpr int kGeoPointCount = 9;

/// The soil model types of SOIL_MODEL_TYPE run from 0 to this one.
inline constexpr int kLastSoilModelType = 5;

/// The values of a ground model apart from its elements, selection and undo lists: what the
/// ground-system file carries, with the defaults of a new model. Copied as a whole, so that a file
/// is read into a copy that replaces the model only when the whole file was read. Lengths in
/// metres unless a comment says otherwise.
struct GroundModelData {
    GroundModelData();

    // Drawing frame.
    int iUseTitleBoxImage = 0;               ///< USE_TITLE_BOX_IMAGE, first value
    std::string sTitleBoxImagePath;          ///< TITLE_BOX_IMAGE_PATH
    double dTitleBoxImageScale = 5.0;        ///< USE_TITLE_BOX_IMAGE, second value
    std::string sFrameTitle;                 ///< FRAME_TITLE
    std::array<std::string, 3> sFrameNotes;  ///< FRAME_NOTE1 .. FRAME_NOTE3
    std::string sDrawingNumber;              ///< DRAWING_NUMBER
    std::string sDrawingDate;                ///< DRAWING_DATE
    /// PROGRAM_VERSION of the last file read ("Unknown" when it had none).
    std::string sFileProgramVersion;

    // Analysis and safety options.
    GroundModelOptions options;
    int iTvNativeSoil = 0;         ///< TV_NATIVE_SOIL
    int iSvNativeSoil = 0;         ///< SV_NATIVE_SOIL
    int iSafetyCriteria = 0;       ///< SAFETY_CRITERIA
    int iCorFactorData = 3;        ///< COR_FACTOR_DATA
    int iUserXrSwitch = 0;         ///< USER_XR_RATIO, first value
    double dRhoCover = 2000.0;     ///< RHO_COVER, ohm-metres
    double dDepthCover = 0.1;      ///< DEPTH_COVER
    double dRbodyRank = 5.0;       ///< RBODY_RANK
    double dBodyWeight = 50.0;     ///< BODY_WEIGHT
    double dVfibrProb = 0.5;       ///< VFIBR_PROB
    double dShockDuration = 0.25;  ///< SHOCK_DURATION
    double dUserXrRatio = 1.0;     ///< USER_XR_RATIO, second value

    // Lightning shielding analysis.
    LightningParameters lightning;

    // Soil: guarded by the ground model's soil lock while a soil worker may run.
    int iSoilModelType = 0;           ///< SOIL_MODEL_TYPE, 0 to kLastSoilModelType
    double dSoilAlgTolerance = 0.01;  ///< SOIL_COMMON_ALG_CTRL, third value
    int iSoilAlgControl2 = 2;         ///< SOIL_COMMON_ALG_CTRL, second value
    int iOptimizationMethod = 0;      ///< SOIL_COMMON_ALG_CTRL, first value: 0 pattern, 1 steepest, 2 Powell
    std::array<double, 4> dSoilStateLimits{1.5, 0.5, 1.5, 0.5};  ///< SOIL_COMMON_STATE_LIMITS
    WennerSoilData wenner;
    SchlumbergerSoilData schlumberger;
    DrivenRodSoilData drivenRod;
    /// The soil model, top layer first; the bottom layer has thickness 0.
    std::vector<SoilLayer> vSoilLayers{{12.192, 100.0, 10.0}, {0.0, 100.0, 10.0}};
    /// SOIL_DATA_GEN_MODEL: the layered soil from which soil data are generated; its bottom layer
    /// is infinitely deep, as the reader makes it, so that a new model's file reads back the same.
    std::vector<SoilLayer> vSoilGenModel{
        {5.0, 100.0, 10.0}, {5.0, 200.0, 10.0}, {5.0, 300.0, 10.0}, {0.0, 400.0, 10.0}};
    MultilayerSoilControls soilControls;

    // Bill of materials (the editor fills it).
    std::vector<MaterialItem> vMaterials;
    int iMaterialScope = 0;  ///< -2 all elements, -1 the selected ones, 0..255 the elements of a layer

    // Geographic reference points, radians.
    std::array<double, kGeoPointCount> dGpsLongitude{};
    std::array<double, kGeoPointCount> dGpsLatitude{};
    /// The terminals chosen on the point-to-point impedance form.
    std::array<std::string, 2> sP2PTerminals;

    // Layers.
    int iCurrentLayer = 0;  ///< GND_LAYER_ACT: the layer new elements are put on
    std::array<GroundLayer, kGroundLayerCount> vLayers;

    // 3-D surfaces and views.
    int iEnableSurfaceColors = 1;  ///< ENABLE_SURFACE_COLORS
    std::array<platform::Color, 3> surfaceColors{};
    std::array<double, 3> dSurfaceVoltages{300.0, 600.0, std::numeric_limits<double>::infinity()};
    /// PROJECTION_XY, PROJECTION_XZ, PROJECTION_YZ, PROJECTION_PR.
    std::array<ViewTransform, 4> projections;
    /// PROJECTION_OGL: the 3-D view's camera; the first value +infinity while none is saved.
    std::array<double, 6> dOglCamera{std::numeric_limits<double>::infinity(), 0, 0, 0, 0, 0};
    /// INTERFACE_DATA_TITLE lines in file order.
    std::vector<std::string> vInterfaceDataTitles;

    /// The record of layer 0..255; null for any other number.
    const GroundLayer* FindLayer(int layer) const;
    /// The layer's title ("Layer #%d" with layer + 1 when empty); a number outside 0 to 255 is layer 0.
    std::string LayerTitle(int layer) const;

    /// Every default of a new model (the multilayer soil switch keeps its value).
    void SetDefaults();
    /// The 256 layers titled "Layer #1" to "Layer #256", all visible, editable and active, line
    /// type 0, the first twelve in their colours and the others black.
    void SetDefaultLayers();
};

/// Colours of layers 0 to 11 of a new model.
inline constexpr platform::Color kDefaultLayerColors[12] = {
    platform::Rgb(0, 0, 0),      platform::Rgb(128, 0, 0),     platform::Rgb(0, 128, 0),
    platform::Rgb(0, 0, 128),    platform::Rgb(128, 128, 0),   platform::Rgb(0, 128, 128),
    platform::Rgb(128, 0, 128),  platform::Rgb(128, 128, 128), platform::Rgb(64, 192, 192),
    platform::Rgb(192, 64, 192), platform::Rgb(192, 192, 64),  platform::Rgb(64, 26, 192),
};
