/*
 * Four shared names start empty; the reset blanks them one after another, not in one step.
 */
#include "instrument/calibrationfilenames.h"

SharedLinkText g_CalFileName{""};
SharedLinkText g_CtCalFileName{""};
SharedLinkText g_DcoFileName{""};
SharedLinkText g_VgfFileName{""};

void ResetCalibrationFileNames() {
    for (SharedLinkText* name : {&g_CalFileName, &g_CtCalFileName, &g_DcoFileName, &g_VgfFileName})
        name->Set("");
}
