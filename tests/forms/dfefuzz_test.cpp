/*
 * Feeds damaged copies of one form image to the form reader and to the text dumper and compiler.
 * SeedImage builds the undamaged bytes with DfeImage, readerfuzz::Run hands damaged copies to the
 * lambda, and the lambda writes each copy to disc, loads it into a fresh CxDialog and then turns
 * the same bytes into text and back. The message recorder outlives the single inputs, so it is
 * emptied before each load.
 */
#include <gtest/gtest.h>

#include <memory>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/dfetext.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/common/readerfuzz.h"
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
    // Colour splits a 32-bit value into two words, low word first, so it can also carry the bits
    // of a float: 0x3DCCCCCD is 0.1f. The record begun two statements earlier stays open until End
    // fills in its length.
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

TEST(DfeFuzz, DamagedFilesNeverCrashAndAlwaysDumpBack) {
    // Runs under the address and undefined-behaviour sanitizers in CI: any read outside the word
    // array fails the run.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> messages;
    int failed = 0;
    readerfuzz::Run({.name = "form file", .inputs = 500}, SeedImage(), [&](const readerfuzz::Bytes& damaged) {
        messages->Clear();
        CxDialog form;
        form.m_formFilePath = formtest::WriteTempFile("fuzz.DFE", damaged);
        if (!form.LoadForm()) {
            ++failed;
            ASSERT_EQ(messages->Messages().size(), 1u) << "a failed load says why";
        }
        // Checked after a failed load too, because items read before the fault stay in the form.
        for (const auto& item : form.Items())
            ASSERT_EQ(item->m_form, &form);

        // The round trip takes the raw bytes whatever the load returned, so the text must be able
        // to express broken headers and record lengths as well.
        const std::string text = forms::DumpDfeText(damaged);
        std::vector<std::uint8_t> back;
        std::string error;
        ASSERT_TRUE(forms::CompileDfeText(text, back, error)) << error << "\n" << text;
        ASSERT_EQ(back, damaged) << text;
    });
    EXPECT_GT(failed, 0) << "the damage should break some files outright";
}

}  // namespace
