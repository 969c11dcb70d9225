#include "solver/programmodes.h"

#include <gtest/gtest.h>

#include "common/programsettings.h"

namespace {

TEST(ProgramModes, ScopeProbesNeedTheirEditionAndEditModeAndResetLeavesBoth) {
    const int edition = g_EditionCode;
    struct Case {
        int edition;
        int editMode;
        bool scopeProbes;
    };
    for (const Case& c : {Case{2, 3, true}, Case{8, 5, true}, Case{2, 1, false}, Case{10, 3, false}}) {
        g_EditionCode = c.edition;
        g_KyrEditMode = c.editMode;
        EXPECT_EQ(IsScopeProbeMode(), c.scopeProbes) << "edition " << c.edition << " mode " << c.editMode;
    }
    g_LsaMode = 1;
    ResetProgramModes();
    EXPECT_EQ(g_KyrEditMode, 1);
    EXPECT_EQ(g_LsaMode, 0);
    g_EditionCode = 2;
    EXPECT_FALSE(IsScopeProbeMode());
    g_EditionCode = edition;
}

}  // namespace
