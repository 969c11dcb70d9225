#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>

#include "app/ui/cgetcorrectedvalue.h"
#include "tests/common/testsupport.h"
#include "tests/platform/qtapplication.h"

namespace {

/// Answers the dialog that opens next: types each text in turn and accepts it (a text the dialog
/// refuses keeps it open for the next), or types the first and rejects.
void AnswerNextDialog(const QStringList& texts, bool accept) {
    QTimer::singleShot(0, [texts, accept] {
        auto* dialog = qobject_cast<CGetCorrectedValue*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>("ctl1075");
        EXPECT_EQ(dialog->windowTitle(), "Corrected Value");
        if (const char* data = std::getenv("XDG_DATA_HOME"))
            dialog->grab().save(QString(data) + "/correctedvalue.png");
        EXPECT_EQ(field->text(), "1.00");
        for (const QString& text : texts) {
            field->setText(text);
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->accept();
        }
    });
}

TEST(CorrectedValue, OkGivesTheEnteredNumberAndCancelZero) {
    winkyr_test::TestApplication();
    commontest::RecordedUser user;
    // A number with a word after it is refused, not read as its number; the dialog stays open.
    AnswerNextDialog({"0.975 ohm", "0.975"}, true);
    EXPECT_DOUBLE_EQ(GetCorrectedValue(), 0.975);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "ERROR: Corrected value must be a number (\"0.975 ohm\")");
    AnswerNextDialog({"2.5"}, false);
    EXPECT_EQ(GetCorrectedValue(), 0.0);
}

}  // namespace
