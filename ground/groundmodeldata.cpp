/*
 * Fills a ground model's values with the defaults of a new model and answers look-ups by layer
 * number. The constructor runs SetDefaults, which in turn calls SetDefaultLayers for the layer
 * table. SetDefaults leaves the drawing frame texts, lightning parameters, materials and interface
 * titles as they are. A layer number out of range gives null from FindLayer but layer 0's title
 * from LayerTitle.
 */
#include "ground/groundmodeldata.h"

#include "common/cformat.h"

namespace {

/// Reference points 0 and 1 of a new model, radians (about 84 degrees west, 34 degrees north).
constexpr double kDefaultLongitude[2] = {-1.4660765716752369, -1.466081419812048};
constexpr double kDefaultLatitude[2] = {0.5934119456780721, 0.5934167938148831};

}  // namespace

GroundModelData::GroundModelData() {
    SetDefaults();
}

const GroundLayer* GroundModelData::FindLayer(int layer) const {
    return layer >= 0 && layer < kGroundLayerCount ? &vLayers[static_cast<std::size_t>(layer)] : nullptr;
}

std::string GroundModelData::LayerTitle(int layer) const {
    // Layer 300 is read as layer 0, so it yields "Layer #1" when that layer has no title.
    if (layer < 0 || layer >= kGroundLayerCount)
        layer = 0;
    const std::string& title = vLayers[static_cast<std::size_t>(layer)].sTitle;
    return title.empty() ? common::CFormat("Layer #%d", layer + 1) : title;
}

void GroundModelData::SetDefaults() {
    // Taken first because the controls are replaced as a whole further down; the switch is put
    // back right after that.
    const int soilSwitch = soilControls.iUseStoredModel;
    options = GroundModelOptions();
    iTvNativeSoil = 0;
    iSvNativeSoil = 0;
    iSafetyCriteria = 0;
    iCorFactorData = 3;
    iUserXrSwitch = 0;
    dRhoCover = 2000.0;
    dDepthCover = 0.1;
    dRbodyRank = 5.0;
    dBodyWeight = 50.0;
    dVfibrProb = 0.5;
    dShockDuration = 0.25;
    dUserXrRatio = 1.0;

    iSoilModelType = 0;
    dSoilAlgTolerance = 0.01;
    iSoilAlgControl2 = 2;
    iOptimizationMethod = 0;
    dSoilStateLimits = {1.5, 0.5, 1.5, 0.5};
    wenner = WennerSoilData();
    schlumberger = SchlumbergerSoilData();
    drivenRod = DrivenRodSoilData();
    vSoilLayers = {{12.192, 100.0, 10.0}, {0.0, 100.0, 10.0}};
    vSoilGenModel = {{5.0, 100.0, 10.0}, {5.0, 200.0, 10.0}, {5.0, 300.0, 10.0}, {0.0, 400.0, 10.0}};
    soilControls = MultilayerSoilControls();
    soilControls.iUseStoredModel = soilSwitch;

    dGpsLongitude.fill(0.0);
    dGpsLatitude.fill(0.0);
    // Only points 0 and 1 get a position; the probes, points 2 to 8, stay at the zeros just filled
    // in.
    for (int i = 0; i < 2; ++i) {
        dGpsLongitude[static_cast<std::size_t>(i)] = kDefaultLongitude[i];
        dGpsLatitude[static_cast<std::size_t>(i)] = kDefaultLatitude[i];
    }

    iCurrentLayer = 0;
    SetDefaultLayers();
    iEnableSurfaceColors = 1;
    surfaceColors = {platform::Rgb(0, 128, 128), platform::Rgb(128, 128, 0), platform::Rgb(128, 0, 0)};
    dSurfaceVoltages = {300.0, 600.0, std::numeric_limits<double>::infinity()};
    projections.fill(ViewTransform());
    dOglCamera = {std::numeric_limits<double>::infinity(), 0, 0, 0, 0, 0};
}

void GroundModelData::SetDefaultLayers() {
    for (int k = 0; k < kGroundLayerCount; ++k) {
        GroundLayer& layer = vLayers[static_cast<std::size_t>(k)];
        layer = GroundLayer();
        layer.sTitle = common::CFormat("Layer #%d", k + 1);
        // The colour table ends at index 11, "Layer #12"; later layers keep the colour a fresh
        // GroundLayer has.
        if (k < 12)
            layer.colour = kDefaultLayerColors[k];
    }
}
