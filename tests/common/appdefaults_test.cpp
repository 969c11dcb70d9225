#include "common/appdefaults.h"

#include <gtest/gtest.h>

namespace {

TEST(AppDefaults, TablesAfterStartUp) {
    iKyrFunction = 9;
    g_EnglishUnits = 0;
    InitAppDefaults();

    EXPECT_EQ(iKyrFunction, 0);
    EXPECT_EQ(g_EnglishUnits, 1);
    EXPECT_EQ(g_PlotQuantityCount, 17);
    EXPECT_EQ(g_PlotQuantityNames[16], "NONE");
    EXPECT_EQ(g_FunctionNames[7], "Low Impedance / Continuity");
    EXPECT_EQ(g_FunctionLetters[0] + g_FunctionLetters[10], "GD");
    EXPECT_EQ(g_TestKitFiles[3], "") << "no test-kit case for touch voltage";
    EXPECT_EQ(g_TestKitFiles[11], "TCKit_LineImpedance.001");
    EXPECT_EQ(g_ProbeNames[8], "REFERENCE");
    EXPECT_EQ(g_ChannelNames[6], "Cur");
    EXPECT_EQ(g_MinOperatingCurrent[1], 0.1);
    EXPECT_EQ(g_MinInjectedCurrent[10], 0.0);
    EXPECT_EQ(g_QexDataFileId, "QEX_STANDARD_DATA_FILE_V98");
    EXPECT_EQ(g_ClipboardFormats[1], "ZIV_M139_ELECTRODE_OBJECT");
    EXPECT_EQ(g_NoiseBandwidthTable[4], 4000);
    EXPECT_EQ(g_GlyphLabelColors[3], platform::Rgb(0, 0, 192));
    EXPECT_EQ(g_ColorPreset[0], platform::Rgb(0, 0, 255));
    EXPECT_EQ(g_DefaultConductorSize, "4/0");
    EXPECT_EQ(g_EditorConductorSize, "1/0");

    iKyrFunction = 9;
    BuildPlotQuantityNames();
    EXPECT_EQ(g_PlotQuantityCount, 8);
    EXPECT_EQ(g_PlotQuantityNames[7], "NONE");
    iKyrFunction = 0;
    BuildPlotQuantityNames();
}

TEST(AppDefaults, ColourPresets) {
    SetColorPreset(2);
    EXPECT_EQ(g_HighlightColors[5], platform::Rgb(255, 255, 255));
    SetColorPreset(3);
    EXPECT_EQ(g_HighlightColors[5], platform::Rgb(255, 255, 255)) << "unknown presets change nothing";
    SetColorPreset(0);
    EXPECT_EQ(g_HighlightColors[7], platform::Rgb(0, 0, 0));
    SetColorPreset(1);
    EXPECT_EQ(g_HighlightColors[6], platform::Rgb(255, 128, 128));
}

TEST(AppDefaults, BaseFrequency) {
    EXPECT_EQ(GetBaseFrequency(), 60.0);
    EXPECT_DOUBLE_EQ(GetBaseOmega(), 376.99111843077515);
    const double saved = g_BaseFrequency;
    g_BaseFrequency = 0;
    EXPECT_EQ(GetBaseFrequency(), 0.001);
    g_BaseFrequency = saved;
}

}  // namespace
