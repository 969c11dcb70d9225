#include "common/resourceloader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testsupport.h"

namespace {

TEST(NumberedResources, AreReadOnceFromTheInstallationTree) {
    commontest::TempFolder install("resources");
    std::filesystem::create_directories(install.Path() / "Resources");
    commontest::WriteBytes(install.File("Resources/key_9514.TXT"), "DEVICE 1\r\nDEVICE 2\r\n");
    const std::string saved = std::getenv("KYR_HOME") ? std::getenv("KYR_HOME") : "";
    ::setenv("KYR_HOME", install.Path().c_str(), 1);

    unsigned int size = 77;
    const char* bytes = LoadNumberedResource(9514, "KEY", size);
    ASSERT_NE(bytes, nullptr) << "found without regard to case";
    EXPECT_EQ(std::string(bytes, size), "DEVICE 1\r\nDEVICE 2\r\n");

    unsigned int again = 0;
    EXPECT_EQ(LoadNumberedResource(9514, "KEY", again), bytes)
        << "the same bytes, kept for the program's life";
    EXPECT_EQ(again, size);

    unsigned int untouched = 77;
    EXPECT_EQ(LoadNumberedResource(9515, "KEY", untouched), nullptr);
    EXPECT_EQ(untouched, 77u);
    EXPECT_EQ(LoadNumberedResource(9514, "../KEY", untouched), nullptr) << "a type cannot leave the folder";

    if (saved.empty())
        ::unsetenv("KYR_HOME");
    else
        ::setenv("KYR_HOME", saved.c_str(), 1);
}

}  // namespace
