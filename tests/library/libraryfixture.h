#pragma once

// A throw-away installation root with an empty data library folder (APPS/LBE/datalib), made the
// program's installation root through KYR_HOME for the test's lifetime, and a recording
// user-interaction backend that collects the library's messages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "library/clbe.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/winkyr-lbe-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        if (const char* old = std::getenv("KYR_HOME"))
            m_oldHome = old;
        setenv("KYR_HOME", m_root.c_str(), 1);
    }

    void TearDown() override {
        if (m_oldHome.empty())
            unsetenv("KYR_HOME");
        else
            setenv("KYR_HOME", m_oldHome.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    /// The root's data folder, created on first use; ends with '/'.
    std::string DataDir() {
        const std::string dir = m_root + "/APPS/LBE/datalib/";
        std::filesystem::create_directories(dir);
        return dir;
    }

    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    void WriteData(const std::string& name, const std::string& text) { WriteFile(DataDir() + name, text); }

    std::string ReadData(const std::string& name) {
        std::ifstream in(DataDir() + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    bool DataExists(const std::string& name) { return std::filesystem::exists(DataDir() + name); }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : m_ui->Messages())
            texts.push_back(m.text);
        return texts;
    }

    std::string m_root;
    std::string m_oldHome;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
};
