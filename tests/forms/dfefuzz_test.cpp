#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/dfetext.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/forms/dfeimage.h"

namespace {

using formtest::DfeImage;

// A form with a record of every kind, the seed of the damaged images below.
std::vector<std::uint8_t> SeedImage() {
    DfeImage image;
    image.Button(1, 0, CxButton::kOk, "OK").Button(1, 1, CxButton::kCancel, "Cancel");
    image.Begin(2, 0, 0).Words({0, 0, 100, 80, 1, 3, 17}).Text("logo.jpg").Words({1}).End();
    image.Begin(4, 1, 0).Words({5, 5, 95, 25}).Colour(0xFF).Colour(0xC0C0C0).Words({4, 9, 2, 1, 2, 1}).End();
    image.EditBox(0, 0, {12, 3, 1, 0, 1, 1});
    image.Begin(6, 0, 0)
        .Words({0, 0, 50, 20})
        .Colour(0)
        .Colour(0xFFFFFF)
        .Words({1, 1, 2, 0, 0})
        .Text("Case:")
        .End();
    image.Begin(7, 0, 0).Words({0, 100, 400, 300}).Colour(1).Colour(2).Colour(3).Colour(4);
    image.Words({3, 0, 2, 4, 1, 1, 0, 2, 1, 0, 1, 0, 2, -1, -1}).Text("f").Text("y").Text("").Text("t");
    image.Words({2, 3}).Colour(0x3DCCCCCD).Colour(0).Colour(0x3F800000).Words({1}).End();
    image.Begin(9, 0, 0, 4)
        .Words({0, 0, 40, 40, 40, 20, 0, 20})
        .Colour(0xFFFFFF)
        .Colour(0)
        .Words({0, 1, 1})
        .End();
    image.Begin(10, 5, 0, 3)
        .Words({0, 0, 30, -5, 10, 40})
        .Colour(0x808080)
        .Colour(0x404040)
        .Words({2, 1, 0})
        .End();
    image.Begin(11, 0, 0).Words({0, 300, 400, 500}).Colour(1).Colour(2).Colour(3).Colour(4);
    image.Words({3, 0, 2, 0, 1, 0, 0, 0, 2, 1, 1, 0, 1, 12, 60, 1, 2}).End();
    image.Begin(13, 0, 0).Words({0, 0, 200, 100}).Colour(1).Colour(2).Colour(3).Colour(4);
    image.Words({0, 2, 0, 1, 0, 0, 0, 2, 3, 1, 1, 1, 8, 3, 40, 20, 100, 200, 100, 50}).End();
    image.Begin(14, 0, 0).Words({0, 0, 100, 20}).Colour(0).Colour(0xC0C0C0).Words({0, 1, 0, 2}).End();
    image.Begin(15, 0, 0).Words({0, 0, 300, 300}).Words({2}).Colour(0x203040).End();
    return image.Bytes();
}

// Damages an image the ways real files break: overwritten words (counts, lengths, kinds and texts
// taking hostile values), a cut, a stray odd byte, or a repeated stretch.
std::vector<std::uint8_t> Damage(std::vector<std::uint8_t> bytes, std::mt19937& rng) {
    static const int kHostile[] = {-32768, -1, 0, 1, 2, 3, 127, 128, 255, 4096, 32767};
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && bytes.size() >= 2; ++e) {
        const std::size_t word = rng() % (bytes.size() / 2);
        switch (rng() % 5) {
            case 0:
            case 1: {
                const int v = kHostile[rng() % std::size(kHostile)];
                bytes[2 * word] = static_cast<std::uint8_t>(v & 0xFF);
                bytes[2 * word + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
                break;
            }
            case 2:
                bytes[2 * word + rng() % 2] = static_cast<std::uint8_t>(rng());
                break;
            case 3:
                bytes.resize(rng() % bytes.size());
                break;
            case 4: {
                const std::size_t length = std::min<std::size_t>(rng() % 40, bytes.size() - 2 * word);
                std::vector<std::uint8_t> chunk(bytes.begin() + static_cast<long>(2 * word),
                                                bytes.begin() + static_cast<long>(2 * word + length));
                bytes.insert(bytes.begin() + static_cast<long>(rng() % bytes.size()), chunk.begin(),
                             chunk.end());
                break;
            }
        }
    }
    return bytes;
}

TEST(DfeFuzz, DamagedFilesNeverCrashAndAlwaysDumpBack) {
    // Runs under the address and undefined-behaviour sanitizers in CI: any read outside the word
    // array fails the run.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> messages;
    const auto seed = SeedImage();
    const unsigned firstSeed = 20261217;
    int failed = 0;
    for (unsigned s = firstSeed; s < firstSeed + 400; ++s) {
        std::mt19937 rng(s);
        const auto damaged = Damage(seed, rng);
        messages->Clear();
        CxDialog form;
        form.m_formFilePath = formtest::WriteTempFile("fuzz.DFE", damaged);
        const bool loaded = form.LoadForm();
        if (!loaded) {
            ++failed;
            ASSERT_EQ(messages->Messages().size(), 1u) << "seed " << s << ": a failed load says why";
        }
        for (const auto& item : form.Items())
            ASSERT_EQ(item->m_form, &form) << "seed " << s;

        const std::string text = forms::DumpDfeText(damaged);
        std::vector<std::uint8_t> back;
        std::string error;
        ASSERT_TRUE(forms::CompileDfeText(text, back, error)) << "seed " << s << ": " << error << "\n"
                                                              << text;
        ASSERT_EQ(back, damaged) << "seed " << s << "\n" << text;
    }
    EXPECT_GT(failed, 0) << "the damage should break some files outright";
}

}  // namespace
