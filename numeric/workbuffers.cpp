#include "numeric/workbuffers.h"

WorkBuffers g_WorkBuffers;
