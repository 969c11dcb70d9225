#include <gtest/gtest.h>

#include "tests/instrument/linkfixture.h"

namespace {

TEST_F(LinkTest, SmokeReset) {
    StartUnit();
    OpenLink();
    int ok = 0;
    EXPECT_EQ(Reply("RESET", kSendOnce, &ok), "OK");
    EXPECT_EQ(ok, 1);
}

}  // namespace
