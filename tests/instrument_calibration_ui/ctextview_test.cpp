// The text report viewer on the off-screen platform: title and text arrive, long reports scroll,
// the font is fixed-pitch and the operator's edits never reach the caller's text.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "instrument/calibration/ui/ctextview.h"
#include "tests/platform/qtapplication.h"

namespace {

// The lookup goes by object name and type and gives null when either does not match, so the tests
// assert the result before using it.
QPlainTextEdit* Editor(CTextView& view) {
    return view.findChild<QPlainTextEdit*>(QStringLiteral("ctl1251"));
}

TEST(CTextView, ShowsTheTitleAndAnEmptyText) {
    // Qt needs its application object before the first widget is constructed.
    winkyr_test::TestApplication();
    CTextView view;
    view.sTitle = "Calibration Detailed Report";
    // The test calls the initialisation by hand, after the title is set, since this is the step
    // that brings the fields into the widgets.
    view.OnInitDialog();
    EXPECT_EQ(view.windowTitle().toStdString(), "Calibration Detailed Report");
    ASSERT_NE(Editor(view), nullptr);
    EXPECT_TRUE(Editor(view)->toPlainText().isEmpty());
    EXPECT_TRUE(QFontInfo(Editor(view)->font()).fixedPitch());
    auto* close = view.findChild<QPushButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isDefault());
}

TEST(CTextView, ScrollsALongReportAndDropsEdits) {
    winkyr_test::TestApplication();
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "Line " + std::to_string(i) + "\r\n";
    CTextView view;
    view.sTitle = "Report";
    view.sText = text;
    view.resize(600, 400);
    view.OnInitDialog();
    view.show();
    QPlainTextEdit* editor = Editor(view);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->blockCount(), 5001) << "one block per line and the empty one after the last";
    // Blocks count from 0, so 4999 is the last line with text. Its exact match also shows that a
    // CR LF pair makes one break and leaves no stray CR in the line.
    EXPECT_EQ(editor->document()->findBlockByNumber(4999).text().toStdString(), "Line 4999");
    EXPECT_GT(editor->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(editor->isReadOnly()) << "the box is editable, as the operator may mark it up";

    // The edit goes into the widget only; accepting the dialog then stores it in sEditText. Qt's
    // plain text separates lines with LF alone, so the search for CR LF checks that the line ends
    // are converted back.
    editor->appendPlainText(QStringLiteral("typed by the operator"));
    view.accept();
    EXPECT_EQ(view.sText, text) << "the caller's text is never changed";
    EXPECT_NE(view.sEditText.find("\r\ntyped by the operator"), std::string::npos);
}

}  // namespace
