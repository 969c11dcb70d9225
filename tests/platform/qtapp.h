#pragma once

#include "tests/platform/qtapplication.h"

namespace platform_test {

/// Makes sure the test program's one QApplication exists (tests run offscreen).
inline void EnsureQtApp() { winkyr_test::TestApplication(); }

}  // namespace platform_test
