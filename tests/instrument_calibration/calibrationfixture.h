/*
 * Gives file and time tests a clean, known environment. SetUp changes the process-wide TZ variable
 * and creates a folder named after the process id and the test; TearDown removes the folder and
 * restores the zone. Path, Write and Read resolve names against that folder, so they are of use
 * only between the two calls.
 */
#pragma once

// A private folder per test, local time pinned to UTC (so calendar times have known values), and a
// recording user-interaction backend that collects message boxes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/common/testsupport.h"

namespace calibrationtest {

/// Seconds since 1970 of a UTC date and time: the expected value of a local time read under TZ=UTC.
inline std::int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    // struct tm counts years from 1900 and months from 0. timegm ignores TZ, so the expected value
    // does not depend on the zone setting.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&tm));
}

class CalibrationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied because setenv may invalidate the pointer that getenv returned.
        if (const char* tz = std::getenv("TZ"))
            m_oldTz = tz;
        setenv("TZ", "UTC0", 1);
        tzset();
        m_folder = std::filesystem::temp_directory_path() /
                   ("winkyr_calibration_" + std::to_string(::getpid()) + "_" +
                    commontest::TempFolder::FolderTag(
                        ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An earlier run with the same process id may have left files here.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override {
        // With an error code remove_all reports a failure without throwing, so the zone is still
        // restored.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
        if (m_oldTz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_oldTz.c_str(), 1);
        tzset();
    }

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    void Write(const std::string& name, const std::string& bytes) const {
        const auto path = m_folder / name;
        // name may contain subfolders, which must exist before the stream can create the file.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete when
        // Write returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(m_folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : m_ui->Messages())
            texts.push_back(m.text);
        return texts;
    }

    std::filesystem::path m_folder;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;

private:
    std::string m_oldTz;
};

}  // namespace calibrationtest
