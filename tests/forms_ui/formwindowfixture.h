#pragma once

// The fixture of the form window tests: the sample form loaded, the desktop drawing services, and a
// clipboard and user interaction that record what the form hands them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/cxdialog.h"
#include "platform/api/clipboard.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/forms_ui/sampleform.h"
#include "tests/platform/scopeddrawingservices.h"

namespace formuitest {

// Keeps what the form puts on the clipboard.
struct MemoryClipboard : platform::Clipboard {
    std::optional<std::string> text;
    std::optional<platform::Image> image;
    void SetText(const std::string& t) override { text = t; }
    std::optional<std::string> Text() override { return text; }
    void SetImage(const platform::Image& i) override { image = i; }
    std::optional<platform::Image> GetImage() override { return image; }
    void SetVectorPicture(const std::string&) override {}
    void SetData(const std::string&, const std::vector<std::uint8_t>&) override {}
    std::optional<std::vector<std::uint8_t>> Data(const std::string&) override { return std::nullopt; }
};

class FormWindow : public ::testing::Test {
protected:
    void SetUp() override {
        m_form = formuitest::LoadSampleForm();
        ASSERT_NE(m_form, nullptr);
    }
    static platform::IntPoint Centre(const platform::IntRect& r) {
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // The desktop's drawing services, installed before the fixture's own backends replace some.
    winkyr_test::ScopedDrawingServices m_drawingServices;
    platform::testing::ScopedService<MemoryClipboard> m_clipboard;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
    std::unique_ptr<CxDialog> m_form;
};

}  // namespace formuitest
