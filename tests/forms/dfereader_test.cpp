/*
 * Checks how CxDialog::LoadForm turns the words of a form file into items, using images that
 * DfeImage builds without the form text compiler. The fixture writes an image to a temporary file,
 * loads it and records the messages shown to the user. One large test reads a field or more of
 * each item kind, a table of small images takes one reading rule per row, and the last tests cover
 * paths and the lifetime of the words read. A load that succeeds must be silent, and one that
 * fails must report exactly once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/folders.h"
#include "forms/cxbitmap.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxellipse.h"
#include "forms/cxlistbox.h"
#include "forms/cxoglbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxpolygon.h"
#include "forms/cxrectangle.h"
#include "forms/cxstatbox.h"
#include "forms/cxtextbox.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/forms/dfeimage.h"

namespace {

using forms::ItemKind;
using formtest::DfeImage;

// GoogleTest makes a new fixture object for each test, so the recorded messages start empty and
// can be counted without clearing them first.
class DfeReader : public ::testing::Test {
protected:
    // The file takes the running test's name, which keeps tests from sharing a file and lets them
    // predict m_formName. A parameterised name holds a slash, as in
    // "ReadsAsTheLayoutSays/OddByteIsIgnored"; it becomes an underscore, since it would otherwise
    // name a folder.
    bool Load(CxDialog& form, const std::vector<std::uint8_t>& bytes) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        form.m_formFilePath = formtest::WriteTempFile(name + ".DFE", bytes);
        return form.LoadForm();
    }

    // Stands in for the user interaction service while the fixture lives, so a failing load leaves
    // a message to inspect.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_messages;
};

TEST_F(DfeReader, ReadsEveryKindWithItsFields) {
    DfeImage image(1, 2, 750, 1024);
    image.Button(3, 0, CxButton::kCheckBox, "Use probe");
    image.Begin(2, 0, 0).Words({0, 0, 100, 80, 1, 3, 17}).Text("C:\\KYR\\DATAF\\logo.jpg").Words({1}).End();
    image.Begin(4, 1, 0)
        .Words({5, 5, 95, 25})
        .Colour(0x0000FF)
        .Colour(0xC0C0C0)
        .Words({4, 9, 2, 1, 2, 1})
        .End();
    image.EditBox(0, 0, {12, 3, 1, 0, 1, 1});
    image.Begin(6, 0, 0)
        .Words({0, 0, 50, 20})
        .Colour(0)
        .Colour(0xFFFFFF)
        .Words({1, 1, 2, 0, 0})
        .Text("Case:")
        .End();
    // The texts come in the order x, y1, y2 and plot title, so the title is the fourth. The two
    // words after them are the legend position and the reading box of the fifth curve, apart from
    // the boxes of the earlier curves, which end the block of fifteen words.
    image.Begin(7, 0, 0)
        .Words({0, 100, 400, 300})
        .Colour(0x111111)
        .Colour(0x222222)
        .Colour(0x333333)
        .Colour(0x444444)
        .Words({3, 0, 2, 4, 1, 1, 0, 2, 1, 0, 1, 0, 2, -1, -1})
        .Text("Frequency")
        .Text("Ohms")
        .Text("Degrees")
        .Text("Transfer impedance")
        .Words({2, 3})
        .Colour(0x3DCCCCCD)  // 0.1f
        .Colour(0x00000000)  // 0.0f, raised to 1e-8
        .Colour(0x3F800000)  // 1.0f
        .Words({1})
        .End();
    // The corners are given in reverse, (50, 60) before (10, 20), to show below that the reader
    // leaves them so.
    image.Begin(8, 0, 0).Words({50, 60, 10, 20}).Colour(0x00FF00).Colour(0x000080).Words({4, 1}).End();
    // The last argument is the version word. An ellipse needs 4 here, where the other kinds mostly
    // take the default of 2.
    image.Begin(9, 0, 0, 4)
        .Words({0, 0, 40, 40, 40, 20, 0, 20})
        .Colour(0xFFFFFF)
        .Colour(0)
        .Words({0, 1, 1})
        .End();
    // The last argument equals the number of vertices, 3, which matches the six coordinate words
    // that follow.
    image.Begin(10, 5, 0, 3)
        .Words({0, 0, 30, -5, 10, 40})
        .Colour(0x808080)
        .Colour(0x404040)
        .Words({2, 1, 0})
        .End();
    image.Begin(11, 0, 0)
        .Words({0, 300, 400, 500})
        .Colour(1)
        .Colour(2)
        .Colour(3)
        .Colour(4)
        .Words({3, 0, 2, 0, 1, 0, 0, 0, 2, 1, 1, 0, 1, 12, 60, 1, 2})
        .End();
    image.Begin(12, 0, 0).Words({0, 0, 10, 10}).Colour(0xABCDEF).Words({4, 0}).End();
    // The words end with 8 visible rows, 3 columns, the values 40 and 20, and four column weights:
    // 100, 200, 100 and 50.
    image.Begin(13, 0, 0)
        .Words({0, 0, 200, 100})
        .Colour(1)
        .Colour(2)
        .Colour(3)
        .Colour(4)
        .Words({0, 2, 0, 1, 0, 0, 0, 2, 3, 1, 1, 1, 8, 3, 40, 20, 100, 200, 100, 50})
        .End();
    image.Begin(14, 0, 0).Words({0, 0, 100, 20}).Colour(0).Colour(0xC0C0C0).Words({0, 1, 0, 2}).End();
    image.Begin(15, 0, 0).Words({0, 0, 300, 300}).Words({2}).Colour(0x203040).End();

    CxDialog form;
    ASSERT_TRUE(Load(form, image.Bytes()));
    EXPECT_EQ(form.m_scalingMode, 1);
    EXPECT_EQ(form.m_footerMode, 2);
    // The header stores the fraction in thousandths: 750 becomes 0.75.
    EXPECT_DOUBLE_EQ(form.m_sizeFraction, 0.75);
    EXPECT_EQ(form.m_maxWidth, 1024);
    EXPECT_EQ(form.m_formColour, forms::kButtonFaceColour) << "the form colour is always the button face";
    // Kinds 1, 2 and 4 to 15 appear once each, which makes 14.
    EXPECT_EQ(form.Items().size(), 14u);
    EXPECT_EQ(form.m_formName, "ReadsEveryKindWithItsFields")
        << "named after the file without folder and extension";

    const CxButton* button = form.Button(0);
    EXPECT_TRUE(button->IsLoaded());
    EXPECT_EQ(button->m_group, 3);
    EXPECT_EQ(button->m_buttonType, CxButton::kCheckBox);
    EXPECT_EQ(button->m_caption, "Use probe");
    EXPECT_TRUE(button->UsesButtonFace());

    const CxBitmap* picture = form.Picture(0);
    EXPECT_EQ(picture->m_placement, 3);
    EXPECT_EQ(picture->m_stretch, 17);
    EXPECT_EQ(picture->m_location, 1);
    EXPECT_EQ(picture->m_fileName, "C:\\KYR\\DATAF\\logo.jpg");

    const CxTextBox* text = form.TextBox(0);
    EXPECT_EQ(text->m_textColour, 0x0000FFu);
    EXPECT_EQ(text->m_frameStyle, 4);
    // A word without a known use is still kept as read, so the 9 must come through.
    EXPECT_EQ(text->m_reserved, 9);
    EXPECT_EQ(text->m_font.italic, 1);

    const CxEditBox* edit = form.EditBox(0);
    // The six optional words arrive in the order length limit, lines, horizontal scroll, vertical
    // scroll, scroll bars, upper case: 12, 3, 1, 0, 1, 1.
    EXPECT_EQ(edit->m_maxLength, 12);
    EXPECT_EQ(edit->m_lineCount, 3);
    EXPECT_EQ(edit->m_autoHScroll, 1);
    EXPECT_EQ(edit->m_scrollBars, 1);
    EXPECT_EQ(edit->m_upperCase, 1);

    EXPECT_EQ(form.StatusBox(0)->m_text, "Case:");

    const CxPlot* plot = form.Plot(0);
    EXPECT_EQ(plot->m_gridColour, 0x444444u);
    EXPECT_EQ(plot->m_textSizeClass, 4);
    EXPECT_EQ(plot->m_xScaleType, 2);
    EXPECT_EQ(plot->m_y2ScaleType, 0);
    EXPECT_EQ(plot->m_xReadingBox, 1);
    EXPECT_EQ(plot->m_curveReadingBox[1], 2);
    // Curve boxes are indexed from 0, and -1 passes through unchanged as a value of its own.
    EXPECT_EQ(plot->m_curveReadingBox[2], -1);
    EXPECT_EQ(plot->m_curveReadingBox[4], 3) << "curve 5's box follows the legend word";
    EXPECT_EQ(plot->m_curveReadingBox[5], -1);
    EXPECT_EQ(plot->m_title, "Transfer impedance");
    EXPECT_EQ(plot->m_y2Title, "Degrees");
    EXPECT_EQ(plot->m_legendPosition, 2);
    // The file holds a float, so the expected value is 0.1f widened to double. A plain 0.1 differs
    // from it by about 1.5e-9, far more than EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(plot->m_minXSpan, static_cast<double>(0.1f));
    EXPECT_DOUBLE_EQ(plot->m_minY1Span, 1e-8) << "a span below 1e-8 is raised";
    EXPECT_DOUBLE_EQ(plot->m_minY2Span, 1.0);
    EXPECT_EQ(plot->m_cursorAnyHeight, 1);

    // ItemAt returns the base type, so the cast relies on the kind asked for matching the class.
    const auto* rectangle = static_cast<const CxRectangle*>(form.ItemAt(ItemKind::Rectangle, 0));
    EXPECT_EQ(rectangle->m_design.x1, 50) << "shapes keep their corners as written";
    EXPECT_EQ(rectangle->m_design.x2, 10);
    EXPECT_EQ(rectangle->m_lineColour, 0x000080u);

    const auto* ellipse = static_cast<const CxEllipse*>(form.ItemAt(ItemKind::Ellipse, 0));
    EXPECT_TRUE(ellipse->IsLoaded()) << "the ellipse's version is 4";
    EXPECT_EQ(ellipse->m_arcStartX, 40);
    EXPECT_EQ(ellipse->m_arc, 1);

    const auto* polygon = static_cast<const CxPolygon*>(form.ItemAt(ItemKind::Polygon, 0));
    ASSERT_EQ(polygon->m_vertices.size(), 3u);
    // The vertices are (0, 0), (30, -5) and (10, 40), so y runs from -5 to 40 although the first
    // vertex has neither value.
    EXPECT_EQ(polygon->m_design.y1, -5) << "bounding box of the vertices";
    EXPECT_EQ(polygon->m_design.y2, 40);
    EXPECT_EQ(polygon->m_lineWidth, 2);
    EXPECT_EQ(polygon->m_group, 5);

    const CxPinax* table = form.Table(0);
    // The four colours were written as 1 to 4, so a reader that mixed up their order would show a
    // different number here.
    EXPECT_EQ(table->m_cellBackColour, 4u);
    EXPECT_EQ(table->m_rowHeight, 12);
    EXPECT_EQ(table->m_columnWidth, 60);
    EXPECT_EQ(table->m_widthMode, 1);
    EXPECT_EQ(table->m_selectionMode, 2);

    const CxDrawBox* drawBox = form.DrawBox(0);
    EXPECT_EQ(drawBox->m_backColour, 0xABCDEFu);
    EXPECT_EQ(drawBox->m_frameStyle, 4);

    const CxEditTable* grid = form.EditTable(0);
    EXPECT_EQ(grid->m_visibleRows, 8);
    EXPECT_EQ(grid->m_columns, 3);
    EXPECT_EQ(grid->ColumnWeight(1), 200);
    // The record carries only four weights, so index 7 lies beyond them and yields 100 instead of
    // a stored value.
    EXPECT_EQ(grid->ColumnWeight(7), 100);

    EXPECT_EQ(form.ListBox(0)->m_alignment, 2);
    EXPECT_EQ(form.OglBox(0)->m_clearColour, 0x203040u);
    EXPECT_TRUE(m_messages->Messages().empty());
}

// One form file per row: how the reader treats it, and what must hold afterwards.
struct ReaderCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // A function rather than ready bytes, so that an image is built when its test runs and not
    // during static initialisation.
    std::function<std::vector<std::uint8_t>()> image;
    bool loads;
    // Called after failed loads as well, to check what the form still holds.
    std::function<void(const CxDialog&)> check;
};

std::vector<std::uint8_t> OddByteFile() {
    auto bytes = DfeImage().Bytes();
    bytes.push_back(0x7F);
    return bytes;  // 21 bytes: ten words and an odd byte
}

// Each row isolates one rule. The rows with loads set to true include damaged files that the
// reader tolerates; a form can load as a whole while one of its items stays unloaded.
const ReaderCase kReaderCases[] = {
    {"OddByteIsIgnored", OddByteFile, true,
     [](const CxDialog& f) {
         // 21 bytes give ten whole words, just the header, so the file is neither too short nor
         // holds a record.
         EXPECT_EQ(f.Words().size(), 10u);
         EXPECT_TRUE(f.Items().empty());
     }},
    {"SkippedKindsMakeNoItem",
     [] {
         DfeImage image;
         // Kinds 0 and 16 lie on either side of the range in use and 3 is a gap within it. The
         // button after them is found only if the reader steps over each record by its length of 8
         // words.
         for (int kind : {0, 3, 16})
             image.Begin(kind, 0, 0).Words({1, 2, 3}).End();
         image.Button(0, 0, CxButton::kPush, "Next");
         return image.Bytes();
     },
     true,
     [](const CxDialog& f) {
         ASSERT_EQ(f.Items().size(), 1u);
         EXPECT_EQ(f.Button(0)->m_caption, "Next");
     }},
    {"OverlongTextCountReadsNoCharacters",
     [] {
         DfeImage image;
         // The two counts lie just outside the accepted range of 0 to 127. The text comes out
         // empty, yet the item still counts as loaded.
         for (int count : {128, -1}) {
             image.Begin(6, 0, count == 128 ? 0 : 1)
                 .Words({0, 0, 10, 10})
                 .Colour(0)
                 .Colour(0)
                 .Words({1, 2, 0, 1, 0});
             image.Words({count, 77}).End();  // the 77 is the next field's word, not a character
         }
         return image.Bytes();
     },
     true,
     [](const CxDialog& f) {
         ASSERT_EQ(f.ItemCount(ItemKind::StatusBox), 2);
         for (int p = 0; p < 2; ++p) {
             EXPECT_TRUE(f.StatusBox(p)->IsLoaded());
             EXPECT_EQ(f.StatusBox(p)->m_text, "");
         }
     }},
    {"WrongVersionKeepsItsPlace",
     [] {
         DfeImage image;
         // The first button has version 1 where 2 is expected. It must still take position 0, or
         // the OK button would move down and positions would no longer match the file.
         image.Button(4, 0, CxButton::kPush, "Old", 1).Button(0, 1, CxButton::kOk, "OK");
         return image.Bytes();
     },
     true,
     [](const CxDialog& f) {
         ASSERT_EQ(f.ItemCount(ItemKind::Button), 2);
         EXPECT_FALSE(f.Button(0)->IsLoaded());
         EXPECT_EQ(f.Button(0)->m_group, 4) << "group and id are read before the version";
         EXPECT_EQ(f.Button(0)->m_caption, "") << "an unloaded item keeps its defaults";
         EXPECT_EQ(f.Button(1)->m_caption, "OK");
     }},
    {"TypedListsSortByIdPicturesKeepFileOrder",
     [] {
         DfeImage image;
         // Both lists are written with id 1 before id 0, so sorting by id and keeping file order
         // give opposite results.
         image.EditBox(0, 1).EditBox(0, 0);
         for (int id : {1, 0})
             image.Begin(2, 0, id).Words({0, 0, 1, 1, 0, 0, 0}).Text(id ? "b.jpg" : "a.jpg").End();
         return image.Bytes();
     },
     true,
     [](const CxDialog& f) {
         EXPECT_EQ(f.EditBox(0)->m_id, 0);
         EXPECT_EQ(f.EditBox(1)->m_id, 1);
         EXPECT_EQ(f.Picture(0)->m_fileName, "b.jpg");
         EXPECT_EQ(f.Picture(0)->m_location, 0) << "no location word: the form file's folder";
         EXPECT_EQ(f.Items()[0]->m_id, 1) << "the all-items list keeps file order";
     }},
    {"SizeAndWidthClampLow", [] { return DfeImage(0, 1, 100, 10).Bytes(); }, true,
     [](const CxDialog& f) {
         // 100 thousandths would be 0.1, which is raised to 0.2, and a width of 10 is raised to
         // 64.
         EXPECT_DOUBLE_EQ(f.m_sizeFraction, 0.2);
         EXPECT_EQ(f.m_maxWidth, 64);
     }},
    {"SizeAndWidthClampHigh", [] { return DfeImage(0, 1, 2000, 10000).Bytes(); }, true,
     [](const CxDialog& f) {
         // 2000 thousandths would be 2.0, which is lowered to 1.0, and a width of 10000 is lowered
         // to 4096.
         EXPECT_DOUBLE_EQ(f.m_sizeFraction, 1.0);
         EXPECT_EQ(f.m_maxWidth, 4096);
     }},
    {"FirstRecordAtWordCountReadsNothing",
     [] {
         DfeImage image;
         // Ten words occupy indices 0 to 9, so a first record at 10 is exactly the end of the
         // file. That is a valid empty form, unlike a negative index, which fails.
         image.Raw()[0] = 10;
         return image.Bytes();
     },
     true, [](const CxDialog& f) { EXPECT_TRUE(f.Items().empty()); }},
    {"NineteenWordEditBoxTakesDefaults", [] { return DfeImage().EditBox(0, 0).Bytes(); }, true,
     [](const CxDialog& f) {
         // The record has 5 leading words, 4 for the rectangle, 4 for two colours and 6 more: 19
         // in all, with no optional word. The line count defaults to 1 and not to 0 like the
         // others.
         const CxEditBox* e = f.EditBox(0);
         EXPECT_TRUE(e->IsLoaded());
         EXPECT_EQ(e->m_maxLength, 0);
         EXPECT_EQ(e->m_lineCount, 1);
         EXPECT_EQ(e->m_autoHScroll + e->m_autoVScroll + e->m_scrollBars + e->m_upperCase, 0);
     }},
    {"LightGreyAndEtchedBackgroundsTakeTheButtonFace",
     [] {
         DfeImage image;
         image.EditBox(0, 0);  // white, sunken: kept
         // The first of the six words is the frame style. With 3 the frame plays no part, so only
         // the light grey colour can cause the change.
         image.Begin(5, 0, 1).Words({10, 50, 200, 70}).Colour(0).Colour(0xC0C0C0).Words({3, 0, 0, 0, 0, 0});
         image.End();
         // Here the colour is not grey, so only the etched frame style 1 can cause the change.
         image.Begin(5, 0, 2).Words({10, 50, 200, 70}).Colour(0).Colour(0x00FFFF).Words({1, 0, 0, 0, 0, 0});
         image.End();
         for (int id : {0, 1}) {
             // Both list boxes have the same words apart from the colour, which alone decides
             // between replacing and keeping it.
             image.Begin(14, 0, id)
                 .Words({0, 0, 100, 20})
                 .Colour(0)
                 .Colour(id == 0 ? 0xC0C0C0 : 0x00FFFF)
                 .Words({0, 1, 0, 2})
                 .End();
         }
         return image.Bytes();
     },
     true,
     [](const CxDialog& f) {
         EXPECT_EQ(f.EditBox(0)->m_backColour, 0xFFFFFFu);
         EXPECT_EQ(f.EditBox(1)->m_backColour, forms::kButtonFaceColour) << "light grey";
         EXPECT_EQ(f.EditBox(2)->m_backColour, forms::kButtonFaceColour) << "etched frame";
         EXPECT_EQ(f.ListBox(0)->m_backColour, forms::kButtonFaceColour) << "light grey";
         EXPECT_EQ(f.ListBox(1)->m_backColour, 0x00FFFFu);
     }},
    {"OneVertexPolygonStaysUnloaded",
     [] {
         DfeImage image;
         // A single vertex makes no polygon. The record still yields an item, which the check
         // finds in the list but unloaded.
         image.Begin(10, 0, 0, 1).Words({5, 5}).Colour(0).Colour(0).Words({1, 0, 0}).End();
         return image.Bytes();
     },
     true, [](const CxDialog& f) { EXPECT_FALSE(f.Items()[0]->IsLoaded()); }},
    {"ButtonRectangleIsOrdered",
     [] {
         DfeImage image;
         // Opposite corners are written with the larger values first. Buttons swap them, so x1
         // becomes 10 and y2 becomes 40, whereas a rectangle shape keeps them as written.
         image.Begin(1, 0, 0)
             .Words({110, 40, 10, 10})
             .Colour(0)
             .Colour(0)
             .Words({0, 0, 0, 0, 0, 0})
             .Text("x")
             .End();
         return image.Bytes();
     },
     true,
     [](const CxDialog& f) {
         EXPECT_EQ(f.Button(0)->m_design.x1, 10);
         EXPECT_EQ(f.Button(0)->m_design.y2, 40);
     }},
    {"ShortRecordLengthEndsReadingQuietly",
     [] {
         DfeImage image;
         image.Button(0, 0, CxButton::kOk, "OK");
         // A length of 2 cannot cover the five words that open a record, so there is no reliable
         // place for the next one. The Cancel button after it is never reached, but the load still
         // succeeds.
         image.Words({2, 1, 0, 0, 0});  // length 2: reading stops here
         image.Button(0, 1, CxButton::kCancel, "Cancel");
         return image.Bytes();
     },
     true, [](const CxDialog& f) { EXPECT_EQ(f.Items().size(), 1u); }},
    {"FieldsPastTheFileLeaveTheItemUnloaded",
     [] {
         DfeImage image;
         // The length agrees with the file, so the record itself is accepted. The record fills
         // words 10 to 28, and its 40 characters would need words up to 68, which spoils this item
         // alone.
         image.Begin(6, 0, 0)
             .Words({0, 0, 10, 10})
             .Colour(0)
             .Colour(0)
             .Words({1, 2, 0, 1, 0})
             .Words({40})
             .End();
         return image.Bytes();  // a 40-character text in a record that ends after its count
     },
     true, [](const CxDialog& f) { EXPECT_FALSE(f.StatusBox(0)->IsLoaded()); }},
    {"RecordPastTheEndFailsKeepingEarlierItems",
     [] {
         DfeImage image;
         image.Button(0, 0, CxButton::kOk, "OK");
         // The button takes 22 words, so this record starts at word 32 of a 37-word file. A length
         // of 300 runs past the end and fails the whole load, though the button already read
         // stays.
         image.Words({300, 1, 0, 1, 2});
         return image.Bytes();
     },
     false, [](const CxDialog& f) { EXPECT_EQ(f.Items().size(), 1u); }},
    {"FileShorterThanTheHeaderFails",
     [] {
         auto bytes = DfeImage().Bytes();
         // 12 bytes are six words, four fewer than the header needs.
         bytes.resize(12);
         return bytes;
     },
     false, [](const CxDialog& f) { EXPECT_TRUE(f.Items().empty()); }},
    {"NegativeFirstRecordFails",
     [] {
         DfeImage image;
         image.Raw()[0] = -4;
         return image.Bytes();
     },
     false, [](const CxDialog& f) { EXPECT_TRUE(f.Items().empty()); }},
};

// Joins the fixture with the table, so that the rows can use Load and the recorded messages.
class DfeReaderCases : public DfeReader, public ::testing::WithParamInterface<ReaderCase> {};

// GoogleTest finds this through the argument's namespace and prints the row's name instead of the
// raw bytes of the struct.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(DfeReaderCases, ReadsAsTheLayoutSays) {
    const auto& c = GetParam();
    CxDialog form;
    // EXPECT rather than ASSERT, so that the row's own check still runs when the result is wrong.
    EXPECT_EQ(Load(form, c.image()), c.loads);
    c.check(form);
    if (c.loads) {
        EXPECT_TRUE(m_messages->Messages().empty());
    } else {
        // ASSERT, because the next check indexes the first message.
        ASSERT_EQ(m_messages->Messages().size(), 1u) << "a damaged file is reported once";
        // rfind with position 0 returns 0 only if the text starts with the given words. The path
        // must follow at once, and a reason may come after it.
        EXPECT_EQ(
            m_messages->Messages()[0].text.rfind("Could not open DFE data file " + form.m_formFilePath, 0),
            0u)
            << m_messages->Messages()[0].text;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DfeReaderCases, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole text is compared here: for a file that cannot be found, nothing follows the path.
TEST_F(DfeReader, MissingFileIsReportedWithItsPath) {
    CxDialog form;
    form.m_formFilePath = "/nonexistent/Devices/M139/GRD_GE02.DFE";
    EXPECT_FALSE(form.LoadForm());
    ASSERT_EQ(m_messages->Messages().size(), 1u);
    EXPECT_EQ(m_messages->Messages()[0].text,
              "Could not open DFE data file /nonexistent/Devices/M139/GRD_GE02.DFE");
    EXPECT_EQ(m_messages->Messages()[0].buttons, platform::MessageButtons::Ok);
    EXPECT_TRUE(form.Items().empty());
}

TEST_F(DfeReader, KeepsTheFileForItsLife) {
    // The layout reads the header again; it must come from the kept words, not from the disc.
    CxDialog form;
    ASSERT_TRUE(Load(form, DfeImage(1, 3, 400, 600).Button(0, 0, CxButton::kOk, "OK").Bytes()));
    // With the file gone, a second read from disc could not supply the values below.
    std::filesystem::remove(form.m_formFilePath);
    const DfeHeader header = form.ReadHeader();
    EXPECT_EQ(header.scalingMode, 1);
    EXPECT_EQ(header.footerMode, 3);
    EXPECT_DOUBLE_EQ(header.sizeFraction, 0.4);
    EXPECT_EQ(header.maxWidth, 600);
}

TEST_F(DfeReader, FindsTheFormInAnyLetterCase) {
    // Owners name forms as the system does ("save_as.dfe", "Devices\\M139\\..."); the files are
    // installed with their canonical names.
    CxDialog form;
    // This test depends on the installed forms, not on an image of its own. Folder separator and
    // letter case both differ from a plain path on a case-sensitive system.
    form.m_formFilePath = common::InstallRoot() + "DATAF\\SAVE_AS.dfe";
    ASSERT_TRUE(form.LoadForm()) << m_messages->Messages().size();
    EXPECT_GT(form.ItemCount(ItemKind::Button), 14);
    EXPECT_EQ(form.m_formName, "SAVE_AS") << "the form is named as its owner wrote it";
}

TEST_F(DfeReader, AcceptsBackslashPaths) {
    CxDialog form;
    ASSERT_TRUE(Load(form, DfeImage().Bytes()));
    // Reuses the file that the first load wrote, so only the spelling of the path changes between
    // the two dialogs.
    std::string windowsPath = form.m_formFilePath;
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    CxDialog again;
    again.m_formFilePath = windowsPath;
    EXPECT_TRUE(again.LoadForm());
    EXPECT_EQ(again.m_formName, "AcceptsBackslashPaths");
}

}  // namespace
