#include "common/elementdefaults.h"

#include "common/startupvalues.h"

using platform::Rgb;

std::string g_DefaultNodeName = "MAIN-GND";
std::string g_DefaultSdaName = "MAIN-SDA";
std::string g_DefaultConductorMaterial = "COPPER";
std::string g_DefaultConductorSize = "4/0";
std::string g_EditorConductorSize = "1/0";
std::string g_EditorConductorMaterial = "COPPER";
double g_DefaultBurialDepth = 1.5;
// Registered before the setting defaults, in index order.
std::array<std::string, 4> g_ClipboardFormats = {"ZIV_NETWORK_DEVICE_OBJECT", "ZIV_M139_ELECTRODE_OBJECT",
                                                 "ZIV_CABLE_COMPONENT_OBJECT", "ZIV_PRO_CO_OBJECT"};
std::array<platform::Color, 8> g_ColorPreset = {};
std::array<platform::Color, 4> g_GlyphColors = {Rgb(0, 0, 192), Rgb(0, 0, 192), Rgb(0, 0, 192),
                                                Rgb(0, 0, 192)};
int g_GlyphScopeFlag = 0;

namespace {

const common::StartUpValues kStartUp(g_DefaultNodeName, g_DefaultSdaName, g_DefaultConductorMaterial,
                                     g_DefaultConductorSize, g_EditorConductorSize, g_EditorConductorMaterial,
                                     g_DefaultBurialDepth, g_ClipboardFormats, g_GlyphColors,
                                     g_GlyphScopeFlag);

}  // namespace

void SetColorPreset(int preset) {
    switch (preset) {
        case 0:
            g_ColorPreset.fill(Rgb(0, 0, 0));
            break;
        case 1:
            g_ColorPreset = {Rgb(0, 0, 255),   Rgb(0, 255, 0),   Rgb(192, 192, 192), Rgb(192, 192, 0),
                             Rgb(192, 0, 192), Rgb(0, 192, 192), Rgb(255, 128, 128), Rgb(128, 255, 128)};
            break;
        case 2:
            g_ColorPreset.fill(Rgb(255, 255, 255));
            break;
        default:
            break;
    }
}

void ResetElementDefaults() {
    kStartUp.Restore();
    SetColorPreset(1);
}
