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

#include "forms/cxdialog.h"
#include "forms/dfetext.h"
#include "platform/api/image.h"
#include "platform/api/services.h"
#include "tests/common/testsupport.h"

namespace formuitest {

inline std::filesystem::path TempFolder() {
    return commontest::ProcessTempFolder("forms_ui");
}

/// Colour of the sample picture (0xAARRGGBB): pure green.
inline constexpr std::uint32_t kPictureColour = 0xFF00FF00;

/// The compiled sample form; empty when its source does not compile.
inline std::vector<std::uint8_t> SampleFormBytes() {
    const char* source = std::getenv("WINKYR_SOURCE_DIR");
    std::ifstream in(std::filesystem::path(source != nullptr ? source : ".") /
                     "tests/forms_ui/SAMPLE_ALL.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!forms::CompileDfeText(text.str(), bytes, error))
        return {};
    return bytes;
}

/// Writes the sample form's picture into the temporary folder.
inline void WriteSamplePicture() {
    platform::Image picture;
    picture.width = 8;
    picture.height = 8;
    picture.pixels.assign(64, kPictureColour);
    platform::GetImageCodec().Save(picture, (TempFolder() / "SAMPLE_ALL.png").string());
}

/// Form file bytes written into the temporary folder under `name`, loaded with every item's sample
/// contents; null when the form does not load.
inline std::unique_ptr<CxDialog> LoadFormWithSamples(const std::vector<std::uint8_t>& bytes,
                                                     const std::string& name) {
    const auto path = TempFolder() / name;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = path.string();
    form->m_programName = "WinKYR";
    if (!form->LoadForm())
        return nullptr;
    for (const auto& item : form->Items())
        item->FillSample();
    return form;
}

/// Compiles the sample form, writes its picture, and loads it with every item's sample contents.
inline std::unique_ptr<CxDialog> LoadSampleForm() {
    const std::vector<std::uint8_t> bytes = SampleFormBytes();
    if (bytes.empty())
        return nullptr;
    WriteSamplePicture();
    return LoadFormWithSamples(bytes, "SAMPLE_ALL.DFE");
}

}  // namespace formuitest
