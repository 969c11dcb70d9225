#include "elements/editorswitches.h"

int g_DrawingFrame = 1;
