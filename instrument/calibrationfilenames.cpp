#include "instrument/calibrationfilenames.h"

SharedLinkText g_CalFileName{""};
SharedLinkText g_CtCalFileName{""};
SharedLinkText g_DcoFileName{""};
SharedLinkText g_VgfFileName{""};
