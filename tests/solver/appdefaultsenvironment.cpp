// The program's defaults are set once before the first solver test, so that a test that changes a
// default for its own run is never undone by a fixture built after the change.

#include <gtest/gtest.h>

#include "common/appdefaults.h"

namespace {

class AppDefaultsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InitAppDefaults(); }
};

[[maybe_unused]] ::testing::Environment* const kAppDefaults =
    ::testing::AddGlobalTestEnvironment(new AppDefaultsEnvironment);

}  // namespace
