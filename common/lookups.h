#pragma once

// The former collection of small look-ups, now each in the header named after what it holds;
// include those directly.

#include "common/convolution.h"
#include "common/cubicspline.h"
#include "common/digitcodes.h"
#include "common/folderfiles.h"
#include "common/mathlib.h"
#include "common/numberformat.h"
#include "common/signalroutines.h"
#include "common/statistics.h"
#include "common/textpieces.h"
#include "common/vectorlookup.h"
