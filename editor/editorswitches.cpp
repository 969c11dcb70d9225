/*
 * Defines the program-wide switch for the drawing frame, which starts on.
 */
#include "editor/editorswitches.h"

int g_DrawingFrame = 1;
