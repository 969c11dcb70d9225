#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "app/ui/cgetcorrectedvalue.h"
#include "tests/platform/qtapplication.h"

namespace {

/// Answers the dialog that opens next: types `text` and accepts, or rejects without typing.
void AnswerNextDialog(const QString& text, bool accept) {
    QTimer::singleShot(0, [text, accept] {
        auto* dialog = qobject_cast<CGetCorrectedValue*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>("ctl1075");
        EXPECT_EQ(dialog->windowTitle(), "Corrected Value");
        if (const char* data = std::getenv("XDG_DATA_HOME"))
            dialog->grab().save(QString(data) + "/correctedvalue.png");
        EXPECT_EQ(field->text(), "1.00");
        field->setText(text);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

TEST(CorrectedValue, OkGivesTheEnteredNumberAndCancelZero) {
    winkyr_test::TestApplication();
    AnswerNextDialog("0.975 ohm", true);
    EXPECT_DOUBLE_EQ(GetCorrectedValue(), 0.975);
    AnswerNextDialog("2.5", false);
    EXPECT_EQ(GetCorrectedValue(), 0.0);
    AnswerNextDialog("none", true);
    EXPECT_EQ(GetCorrectedValue(), 0.0) << "a text without a number reads 0";
}

}  // namespace
