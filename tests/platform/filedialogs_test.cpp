#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "platform/api/filedialogs.h"
#include "platform/api/services.h"
#include "platform/impl/qtfiledialogs.h"
#include "platform/impl/qtuithread.h"
#include "platform/testing/recordingfiledialogs.h"
#include "tests/platform/qtapplication.h"

namespace {

using platform::FileDialogRequest;

struct FilterCase {
    const char* name;
    std::string filter;
    const char* expected;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

const FilterCase kFilterCases[] = {
    {"TwoEntries", "ASCII Measurement File (*.txt)|*.txt|Any File (*.*)|*.*||",
     "ASCII Measurement File (*.txt);;Any File (*)"},
    {"SeveralPatternsOfOneEntry", "Ground Impedance Files (*.dt?)|*.dt?;*.DT?||",
     "Ground Impedance Files (*.dt? *.DT?)"},
    {"DescriptionWithoutPatterns", "Report Files|*.TXT||", "Report Files (*.TXT)"},
    {"NoClosingBars", "Cases (*.001)|*.001", "Cases (*.001)"},
    {"DanglingDescriptionIsDropped", "Cases (*.001)|*.001|Other", "Cases (*.001)"},
    {"Empty", "", ""},
};

class NameFilters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NameFilters, BecomeQtFilters) {
    EXPECT_EQ(platform::QtNameFilters(GetParam().filter).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(FileDialogs, NameFilters, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileDialogs, DefaultExtensionOnlyForNamesWithoutOne) {
    EXPECT_EQ(platform::WithDefaultExtension("/data/report", "txt"), "/data/report.txt");
    EXPECT_EQ(platform::WithDefaultExtension("/data/report.csv", "txt"), "/data/report.csv");
    EXPECT_EQ(platform::WithDefaultExtension("/data.v2/report", "txt"), "/data.v2/report.txt")
        << "a point in a folder name is no extension";
    EXPECT_EQ(platform::WithDefaultExtension("/data/report", ""), "/data/report");
}

TEST(FileDialogs, StandInCancelsAndRecorderAnswersInTurn) {
    EXPECT_FALSE(platform::GetFileDialogs().ChooseFile({}).has_value());
    platform::testing::RecordingFileDialogs recorder;
    recorder.QueueAnswer("/a.txt");
    recorder.QueueAnswer(std::nullopt);
    FileDialogRequest save;
    save.save = true;
    EXPECT_EQ(recorder.ChooseFile(save), "/a.txt");
    EXPECT_FALSE(recorder.ChooseFile({}).has_value());
    EXPECT_FALSE(recorder.ChooseFile({}).has_value()) << "nothing queued: cancelled";
    ASSERT_EQ(recorder.Requests().size(), 3u);
    EXPECT_TRUE(recorder.Requests()[0].save);
}

/// Answers the file dialog that the scope opens, typing "sag" and accepting, or cancelling it; it
/// tries again until the dialog has closed, since the dialog may not be up at the first try.
class DialogAnswer {
public:
    explicit DialogAnswer(bool accept) {
        QObject::connect(&m_timer, &QTimer::timeout, [accept] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            if (!accept) {
                dialog->reject();
                return;
            }
            // Typed into the name box: selectFile() leaves the box alone once it has the focus.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("sag"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        m_timer.start(50);
    }

private:
    QTimer m_timer;
};

/// The Qt dialog answers with the typed name, given the default extension on a save; a cancelled
/// dialog answers nothing.
TEST(FileDialogs, QtSaveDialogAddsTheDefaultExtension) {
    winkyr_test::TestApplication();
    // A folder of this process's own: the test programs of several build trees may run at once.
    const auto folder =
        std::filesystem::temp_directory_path() / ("winkyr_filedialogs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    platform::QtUiThread ui;
    platform::QtFileDialogs dialogs(ui);
    FileDialogRequest request;
    request.save = true;
    request.title = "Save Parameters";
    request.start = folder.string();
    request.filter = "ASCII Measurement File (*.txt)|*.txt||";
    request.defaultExtension = "txt";

    {
        DialogAnswer accept(true);
        EXPECT_EQ(dialogs.ChooseFile(request), (folder / "sag.txt").string());
    }
    {
        DialogAnswer cancel(false);
        EXPECT_FALSE(dialogs.ChooseFile(request).has_value());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
