#include <gtest/gtest.h>

#include <cmath>

#include "ground/groundmodeldata.h"
#include "ground/safetylimits.h"

namespace {

/// The worked substation example of IEEE Std 80 (a 70 kg person, 0.5 s, 400 ohm-metre soil under
/// 0.102 m of 2500 ohm-metre crushed rock): Cs = 0.74, 838.2 V touch and 2686.6 V step.
GroundModelData IeeeExample() {
    GroundModelData data;
    data.dBodyWeight = 70.0;
    data.dShockDuration = 0.5;
    data.vSoilLayers = {{0.0, 400.0, 10.0}};
    data.dRhoCover = 2500.0;
    data.dDepthCover = 0.102;
    return data;
}

TEST(SafetyLimits, MatchTheWorkedExample) {
    const SafetyVoltageLimits limits = ComputeSafetyVoltageLimits(IeeeExample());
    // The example rounds Cs to 0.74; the exact 0.7429 lies 0.3 % above.
    EXPECT_NEAR(limits.touch, 838.2, 0.004 * 838.2);
    EXPECT_NEAR(limits.step, 2686.6, 0.004 * 2686.6);
    // On the native soil: (1000 + 1.5 x 400) 0.157 / sqrt(0.5) and (1000 + 6 x 400) ...
    EXPECT_NEAR(limits.touchNativeSoil, 1600.0 * 0.157 / std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(limits.stepNativeSoil, 3400.0 * 0.157 / std::sqrt(0.5), 1e-9);
}

TEST(SafetyLimits, TheSwitchesChooseTheNativeSoilValues) {
    GroundModelData data = IeeeExample();
    const SafetyVoltageLimits limits = ComputeSafetyVoltageLimits(data);
    struct Case {
        int touchNative, stepNative;
        double touch, step;
    };
    const Case cases[] = {{0, 0, limits.touch, limits.step},
                          {1, 0, limits.touchNativeSoil, limits.step},
                          {0, 1, limits.touch, limits.stepNativeSoil}};
    for (const Case& c : cases) {
        data.iTvNativeSoil = c.touchNative;
        data.iSvNativeSoil = c.stepNative;
        EXPECT_EQ(TouchVoltageLimit(data), c.touch);
        EXPECT_EQ(StepVoltageLimit(data), c.step);
    }
    // A lighter person tolerates less: 0.116 in place of 0.157.
    data.dBodyWeight = 50.0;
    data.iTvNativeSoil = 1;
    EXPECT_NEAR(TouchVoltageLimit(data), 1600.0 * 0.116 / std::sqrt(0.5), 1e-9);
}

}  // namespace
