/*
 * Checks that CompileDfeText and DumpDfeText are inverses of each other and that the compiler
 * explains what it rejects. Most tests start from kButtonForm, replace a piece of it and compile
 * the result; the words are compared with an image from DfeImage or inspected directly, then
 * dumped back. The last test applies the same round trip to the form sources of the project,
 * compares the results with the staged files and loads them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/dfetext.h"
#include "forms/formpreview.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/forms/dfeimage.h"

namespace {

// Reads in binary mode so that line ends are not translated and comparisons are byte for byte. A
// file that cannot be opened gives an empty string, which then fails the caller's comparison.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* kButtonForm =
    "DFE form\n"
    "first_record 10\n"
    "form_colour #C0C0C0\n"
    "scaling_mode 0\n"
    "footer_mode 1\n"
    "size_fraction 500\n"
    "reserved 0 0 0\n"
    "max_width 800\n"
    "\n"
    "button\n"
    "group 1\n"
    "id 0\n"
    "version 2\n"
    "rect 10 10 110 40\n"
    "background #C0C0C0\n"
    "text_colour #000000\n"
    "type 4\n"
    "frame 2\n"
    "face 0\n"
    "weight 1\n"
    "align 1\n"
    "flags 2\n"
    "caption \"OK\"\n"
    "\n"
    "end\n";

TEST(DfeText, CompilesToTheWordsOfTheLayout) {
    // The reference is built word by word, not through the compiler.
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(forms::CompileDfeText(kButtonForm, bytes, error)) << error;
    EXPECT_EQ(bytes, formtest::DfeImage().Button(1, 0, CxButton::kOk, "OK").Bytes());
    EXPECT_EQ(forms::DumpDfeText(bytes), kButtonForm);
}

TEST(DfeText, TextsKeepWindows1252BytesSignExtended) {
    std::string text = kButtonForm;
    // The caption becomes 50 \xB5F \"A\\B\" between its quotes. The escape takes exactly two hex
    // digits, so the F after B5 is a character of its own.
    text.replace(text.find("\"OK\""), 4, "\"50 \\xB5F \\\"A\\\\B\\\"\"");
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(forms::CompileDfeText(text, bytes, error)) << error;
    const auto words = bytes.size() / 2;
    // 0xB5 (micro sign) is written as the sign-extended word 0xFFB5.
    bool found = false;
    // Words are stored low byte first, so 0xFFB5 appears as B5 followed by FF. Stepping by whole
    // words avoids a match across two neighbours.
    for (std::size_t i = 0; i + 1 < words; ++i)
        found = found || (bytes[2 * i] == 0xB5 && bytes[2 * i + 1] == 0xFF);
    EXPECT_TRUE(found);
    EXPECT_EQ(forms::DumpDfeText(bytes), text);
}

TEST(DfeText, GroupsHiddenAtOpeningLiveInTheFirstReservedWord) {
    std::string text = kButtonForm;
    // 14 is the length of "max_width 800" with its line end. The new line belongs to the header
    // block, before the blank line.
    text.replace(text.find("max_width 800\n"), 14, "max_width 800\nhidden_at_opening 1 3 15\n");
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(forms::CompileDfeText(text, bytes, error)) << error;
    // Group g sets bit g, so groups 1, 3 and 15 give 2 + 8 + 32768 = 32778. Word 6 is at bytes 12
    // and 13.
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), (1 << 1) | (1 << 3) | (1 << 15)) << "header word 6";
    EXPECT_EQ(forms::DumpDfeText(bytes), text);

    CxDialog form;
    form.m_formFilePath = formtest::WriteTempFile("HIDDEN.DFE", bytes);
    ASSERT_TRUE(form.LoadForm());
    // Read as a signed word, bit 15 would make the value negative; the result must be the positive
    // 32778.
    EXPECT_EQ(forms::GroupsHiddenAtOpening(form), (1 << 1) | (1 << 3) | (1 << 15));
    forms::PrepareForPreview(form);
    EXPECT_EQ(form.Button(0)->m_visible, 0) << "the OK button is in group 1";
}

struct BadText {
    const char* name;
    // Must occur in kButtonForm; its first occurrence is the one replaced.
    const char* from;
    const char* to;
    // Only a part of the message, so the wording around it may vary.
    const char* error;
};

// Each row makes one fault. A missing field is reported at the line that opens its block, 10, as
// it has no line of its own; a repeated field at its second appearance. The overlong text has 128
// digits, one too many. The last row clashes because hidden groups are stored in the first
// reserved word, so both cannot set it.
const BadText kBadTexts[] = {
    {"MissingField", "flags 2\n", "", "line 10: \"flags\" is missing"},
    {"UnknownField", "flags 2\n", "flags 2\nshade 3\n", "line 23: unknown field \"shade\""},
    {"DuplicatedField", "face 0\n", "face 0\nface 1\n", "line 20: \"face\" given twice"},
    {"BadColour", "#C0C0C0\nscaling", "C0C0C0\nscaling", "line 1: \"C0C0C0\" is not a colour"},
    {"WordOutOfRange", "weight 1", "weight 40000", "line 20: \"40000\" is not a whole number"},
    {"TextTooLong", "\"OK\"",
     "\"0123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567\"",
     "line 23: a text holds at most 127 characters"},
    {"NoEnd", "\nend\n", "\n", "lacks its \"end\" line"},
    {"UnknownBlock", "button\n", "knob\n", "line 10: unknown block \"knob\""},
    {"NotAForm", "DFE form", "DXF form", "line 1: a form text starts with"},
    {"HiddenGroupZero", "max_width 800\n", "max_width 800\nhidden_at_opening 0\n",
     "line 9: \"0\" is not a whole number from 1 to 15"},
    {"HiddenGroupsAndReservedWord", "reserved 0 0 0\nmax_width 800\n",
     "reserved 4 0 0\nmax_width 800\nhidden_at_opening 2\n", "needs the first reserved word to be 0"},
};

class DfeTextErrors : public ::testing::TestWithParam<BadText> {};

void PrintTo(const BadText& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(DfeTextErrors, NameTheLineAndTheFault) {
    const auto& c = GetParam();
    std::string text = kButtonForm;
    const auto at = text.find(c.from);
    // Stops a row whose snippet is no longer in the base text, which would otherwise make replace
    // throw.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(c.from), c.to);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(forms::CompileDfeText(text, bytes, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Texts, DfeTextErrors, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DfeText, EveryAuthoredFormRoundTripsAndLoadsWhole) {
    // Each source under data/forms compiles, dumps back to itself byte for byte, and is the very file
    // the build staged; every item of it loads.
    const char* home = std::getenv("KYR_HOME");
    // The environment must name the folder with the staged forms; a null pointer could not be made
    // into a path below.
    ASSERT_NE(home, nullptr);
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> ui;
    const std::filesystem::path root = WINKYR_FORM_SOURCES;
    // The counter shares its name with the namespace, but a name before :: is looked up only among
    // namespaces and types, so forms::CompileDfeText still resolves.
    int forms = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".txt")
            continue;
        ++forms;
        const std::string text = ReadText(entry.path());
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(forms::CompileDfeText(text, bytes, error)) << entry.path() << ":" << error;
        EXPECT_EQ(forms::DumpDfeText(bytes), text) << entry.path() << " is not in the canonical form";

        const auto relative = std::filesystem::relative(entry.path(), root);
        // Keeps the subfolder and changes the extension: DATAF/SAVE_AS.txt under the root maps to
        // DATAF/SAVE_AS.DFE under the home folder.
        const auto staged =
            std::filesystem::path(home) / relative.parent_path() / (relative.stem().string() + ".DFE");
        EXPECT_EQ(ReadText(staged), std::string(bytes.begin(), bytes.end())) << staged;

        CxDialog form;
        form.m_formFilePath = staged.string();
        ASSERT_TRUE(form.LoadForm()) << staged;
        // LoadForm can succeed while an item stays unloaded, for example through a wrong version,
        // so each item is asked.
        for (const auto& item : form.Items()) {
            EXPECT_TRUE(item->IsLoaded())
                << staged << ": " << forms::ItemKindName(item->Kind()) << " id " << item->m_id;
        }
    }
    // Without this, an empty or wrong source folder would let the test pass unchecked.
    EXPECT_GT(forms, 0);
}

}  // namespace
