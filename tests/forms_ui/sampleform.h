#pragma once

// The sample form with every item kind, compiled from its source beside these tests into this test
// process's temporary folder together with a picture for its picture item.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "forms/cxdialog.h"
#include "forms/dfetext.h"
#include "platform/api/image.h"
#include "platform/api/services.h"

namespace formuitest {

inline std::filesystem::path TempFolder() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("winkyr_forms_ui_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

/// Colour of the sample picture (0xAARRGGBB): pure green.
inline constexpr std::uint32_t kPictureColour = 0xFF00FF00;

/// Compiles the sample form, writes its picture, and loads it with every item's sample contents.
inline std::unique_ptr<CxDialog> LoadSampleForm() {
    const char* source = std::getenv("WINKYR_SOURCE_DIR");
    std::ifstream in(std::filesystem::path(source != nullptr ? source : ".") /
                     "tests/forms_ui/SAMPLE_ALL.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!forms::CompileDfeText(text.str(), bytes, error))
        return nullptr;
    const auto folder = TempFolder();
    {
        std::ofstream out(folder / "SAMPLE_ALL.DFE", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    platform::Image picture;
    picture.width = 8;
    picture.height = 8;
    picture.pixels.assign(64, kPictureColour);
    platform::GetImageCodec().Save(picture, (folder / "SAMPLE_ALL.png").string());
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = (folder / "SAMPLE_ALL.DFE").string();
    form->m_programName = "WinKYR";
    if (!form->LoadForm())
        return nullptr;
    for (const auto& item : form->Items())
        item->FillSample();
    return form;
}

}  // namespace formuitest
