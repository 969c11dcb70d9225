#pragma once

#include <string>
#include <string_view>

/// The rendering settings of the 3-D view that its settings file M139Ogl.cfg keeps between runs.
struct OglSettings {
    double dLightAmbient = 0.2;
    double dLightDiffuse = 1.0;
    double dLightSpecular = 1.0;
    /// 0 to 1: the light's height over the scene, 0.5 level with its centre.
    double dLightHeight = 0.75;
    /// Radians.
    double dLightAngle = 1.5707963267948966;
    double dOpacity = 0.8;
    double dBackGround = 0.0;
    /// Sets the field of view: atan2(30, focal length).
    double dFocalLength = 30.0;
    double dPlotScale = 0.5;
    /// Thin wires are drawn at least this factor x R x 0.005 thick.
    double dRadiusFactor = 0.3;
    int bLightShow = 1;
    /// Bitmap (2-D) text and outline (3-D) text.
    int bUseText[2] = {0, 0};
};

/// The settings file's name.
inline constexpr std::string_view kOglSettingsFile = "M139Ogl.cfg";

/// Reads settings text over `settings`: '!' lines are comments, "END" ends the data, keywords
/// match in their exact letter case and unknown ones are skipped.
void ParseOglSettings(std::string_view text, OglSettings& settings);
/// The text of the file, stamped with `stamp` ("12/18/2026 10:15:00").
std::string FormatOglSettings(const OglSettings& settings, const std::string& stamp);

/// The settings of the file found among the factory data (the user's copy first); the defaults
/// when there is none or it cannot be read.
OglSettings LoadOglSettings();
/// Writes the file under the user root, replacing it only when the whole text was written; on
/// failure says so in a message naming the file. True when written.
bool SaveOglSettings(const OglSettings& settings);
/// Where SaveOglSettings writes.
std::string OglSettingsPath();
