/*
 * Puts several formats on the Qt clipboard and reads them back through the same object. An image,
 * a vector picture and a named byte block set in a row form one copy; after the event loop has
 * run, the next Set call starts another copy and the earlier formats are gone. The fixture creates
 * the Qt application and drains pending events before each test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include "platform/impl/qtclipboard.h"
#include "tests/platform/qtapplication.h"

namespace {

using platform::Image;
using platform::QtClipboard;

class QtClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        QCoreApplication::processEvents();
    }
    QtClipboard m_clipboard;
};

TEST_F(QtClipboardTest, KeepsTheFormatsOfOneCopyTogetherAndANewCopyReplacesThem) {
    Image picture;
    picture.width = 2;
    picture.height = 1;
    picture.pixels = {0xFFFF0000, 0xFF0000FF};
    const std::vector<std::uint8_t> element = {0, 1, 2, 255};
    m_clipboard.SetImage(picture);
    m_clipboard.SetVectorPicture("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    m_clipboard.SetData("ZIV_M139_ELECTRODE_OBJECT", element);

    ASSERT_TRUE(m_clipboard.GetImage().has_value());
    EXPECT_EQ(m_clipboard.GetImage()->pixels, picture.pixels);
    EXPECT_EQ(m_clipboard.Data("ZIV_M139_ELECTRODE_OBJECT"), element);
    EXPECT_FALSE(m_clipboard.Data("OTHER").has_value());

    // The event loop has to run here, so that SetText below begins a new copy instead of joining
    // the three formats set above.
    QCoreApplication::processEvents();  // the copy operation ends
    m_clipboard.SetText("Resistivity \x96 80 \xB5S");
    EXPECT_EQ(m_clipboard.Text(), "Resistivity \x96 80 \xB5S") << "Windows-1252 text round trip";
    EXPECT_FALSE(m_clipboard.Data("ZIV_M139_ELECTRODE_OBJECT").has_value()) << "replaced by the new copy";
    EXPECT_FALSE(m_clipboard.GetImage().has_value());
}

TEST(QtClipboardMime, NamesCustomFormatsAsSafeMimeTypes) {
    EXPECT_EQ(QtClipboard::MimeTypeOf("ZIV_M139_ELECTRODE_OBJECT"),
              "application/x-winkyr-ZIV_M139_ELECTRODE_OBJECT");
    // The space and the slash each become an underscore; a slash kept as it is would add a second
    // separator to the MIME type.
    EXPECT_EQ(QtClipboard::MimeTypeOf("a b/c"), "application/x-winkyr-a_b_c");
}

}  // namespace
