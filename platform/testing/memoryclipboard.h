#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/clipboard.h"

namespace platform::testing {

/// A clipboard in memory, empty at the start: texts and named formats are kept, pictures dropped.
class MemoryClipboard final : public platform::Clipboard {
public:
    void SetText(const std::string& text) override { m_text = text; }
    std::optional<std::string> Text() override { return m_text; }
    void SetImage(const platform::Image&) override {}
    std::optional<platform::Image> GetImage() override { return std::nullopt; }
    void SetVectorPicture(const std::string&) override {}
    void SetData(const std::string& format, const std::vector<std::uint8_t>& data) override {
        m_data[format] = data;
    }
    std::optional<std::vector<std::uint8_t>> Data(const std::string& format) override {
        auto it = m_data.find(format);
        return it == m_data.end() ? std::nullopt : std::optional(it->second);
    }

private:
    std::optional<std::string> m_text;
    std::map<std::string, std::vector<std::uint8_t>> m_data;
};

}  // namespace platform::testing
