#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include "platform/impl/qtuithread.h"
#include "platform/impl/qtuserinteraction.h"
#include "platform/impl/statussink.h"
#include "tests/platform/qtapplication.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;
using namespace std::chrono_literals;

// What the user does with the box: press a button, or close it with Escape.
struct BoxCase {
    const char* name;
    MessageButtons buttons;
    QMessageBox::StandardButton press;  // NoButton: Escape
    MessageResult expected;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

const BoxCase kBoxCases[] = {
    {"OkPressed", MessageButtons::Ok, QMessageBox::Ok, MessageResult::Ok},
    {"CancelOfOkCancel", MessageButtons::OkCancel, QMessageBox::Cancel, MessageResult::Cancel},
    {"YesOfYesNo", MessageButtons::YesNo, QMessageBox::Yes, MessageResult::Yes},
    {"EscapeOnYesNoMeansNo", MessageButtons::YesNo, QMessageBox::NoButton, MessageResult::No},
    {"NoOfYesNoCancel", MessageButtons::YesNoCancel, QMessageBox::No, MessageResult::No},
    {"EscapeOnYesNoCancelMeansCancel", MessageButtons::YesNoCancel, QMessageBox::NoButton,
     MessageResult::Cancel},
};

class MessageFromWorker : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageFromWorker, IsShownOnTheUiThreadAndAnswersWithThePressedButton) {
    const BoxCase& c = GetParam();
    winkyr_test::TestApplication();
    platform::QtUiThread ui;
    platform::StatusSink sink;
    platform::QtUserInteraction interaction(ui, &sink);

    // The "user": a timer on the UI thread that answers the first message box it finds.
    struct Seen {
        bool onUiThread = false;
        QString text, caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    } seen;
    std::atomic<int> boxes{0};
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        ++boxes;
        seen = {QThread::currentThread() == box->thread() && ui.IsUiThread(), box->text(), box->windowTitle(),
                box->icon()};
        if (c.press == QMessageBox::NoButton) {
            box->reject();
        } else {
            box->button(c.press)->click();
        }
    });
    user.start();

    std::atomic<int> done{0};
    MessageResult answer{};
    std::thread worker([&] {
        answer = interaction.ShowMessage(
            "Temperature 25\xB0"
            "C\r\nCheck the \x93probe\x94",
            "WinKYR", c.buttons, MessageIcon::Warning);
        done = 1;
    });
    const bool finished = ui.WaitFor([&] { return done.load() == 1; }, 10s);
    worker.join();

    ASSERT_TRUE(finished) << "the worker's box must be answered while the UI thread waits";
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(boxes.load(), 1);
    EXPECT_TRUE(seen.onUiThread);
    EXPECT_EQ(seen.text, QString::fromUtf8("Temperature 25\u00B0C\nCheck the \u201Cprobe\u201D"))
        << "Windows-1252 text converted, CR LF shown as one line break";
    EXPECT_EQ(seen.caption, QStringLiteral("WinKYR"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MessageFromWorker, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtUiThread, WaitOnTheUiThreadKeepsWorkerCallsFlowingInOrder) {
    winkyr_test::TestApplication();
    platform::QtUiThread ui;
    ASSERT_TRUE(ui.IsUiThread());

    constexpr int kCalls = 200;
    std::mutex orderMutex;
    std::vector<int> order;
    std::atomic<int> offUiThread{0};
    std::atomic<int> workerDone{0};
    std::thread worker([&] {
        EXPECT_FALSE(ui.IsUiThread());
        for (int i = 0; i < kCalls; ++i) {
            auto record = [&, i] {
                if (!ui.IsUiThread())
                    ++offUiThread;
                std::lock_guard lock(orderMutex);
                order.push_back(i);
            };
            // Runs wait for the UI thread, posts do not; both keep their order.
            if (i % 2 == 0) {
                ui.Run(record);
            } else {
                ui.Post(record);
            }
        }
        ui.Run([] {});  // everything posted before is delivered before this returns
        workerDone = 1;
    });
    // Joining here instead would deadlock on the first Run.
    const bool finished = ui.WaitFor([&] { return workerDone.load() == 1; }, 10s);
    worker.join();

    ASSERT_TRUE(finished);
    EXPECT_EQ(offUiThread.load(), 0);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kCalls));
    for (int i = 0; i < kCalls; ++i)
        ASSERT_EQ(order[static_cast<std::size_t>(i)], i) << "call order kept";
}

TEST(QtUiThread, WaitGivesUpAfterItsTimeoutOnEitherThread) {
    winkyr_test::TestApplication();
    platform::QtUiThread ui;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ui.WaitFor([] { return false; }, 50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);

    bool fromWorker = true;
    std::thread worker([&] { fromWorker = ui.WaitFor([] { return false; }, 20ms); });
    worker.join();
    EXPECT_FALSE(fromWorker);
}

TEST(QtUserInteraction, StatusTextsAndIndicatorsFromWorkersReachTheSinkOnTheUiThread) {
    winkyr_test::TestApplication();
    platform::QtUiThread ui;
    platform::StatusSink sink;
    platform::QtUserInteraction interaction(ui, &sink);

    std::vector<std::pair<platform::StatusTarget, QString>> texts;
    std::vector<std::pair<platform::Indicator, int>> indicators;
    int offUiThread = 0;
    QObject context;
    QObject::connect(&sink, &platform::StatusSink::StatusChanged, &context,
                     [&](platform::StatusTarget target, const QString& text) {
                         if (!ui.IsUiThread())
                             ++offUiThread;
                         texts.emplace_back(target, text);
                     });
    QObject::connect(&sink, &platform::StatusSink::IndicatorChanged, &context,
                     [&](platform::Indicator indicator, int state) {
                         if (!ui.IsUiThread())
                             ++offUiThread;
                         indicators.emplace_back(indicator, state);
                     });

    std::thread worker([&] {
        interaction.SetStatus(platform::StatusTarget::StatusField, "Downloading channel \x93V1\x94");
        interaction.SetIndicator(platform::Indicator::ActivityLamps, 1);
        interaction.SetStatus(platform::StatusTarget::StatusBar, "Ready");
    });
    worker.join();
    ASSERT_TRUE(ui.WaitFor([&] { return texts.size() == 2 && indicators.size() == 1; }, 5s));

    EXPECT_EQ(offUiThread, 0);
    EXPECT_EQ(texts[0].first, platform::StatusTarget::StatusField);
    EXPECT_EQ(texts[0].second, QString::fromUtf8("Downloading channel \u201CV1\u201D"));
    EXPECT_EQ(texts[1].first, platform::StatusTarget::StatusBar);
    EXPECT_EQ(indicators[0], std::make_pair(platform::Indicator::ActivityLamps, 1));
}

TEST(QtUserInteraction, WaitCursorFromAWorkerIsSetAndRestoredOnTheUiThread) {
    winkyr_test::TestApplication();
    platform::QtUiThread ui;
    platform::QtUserInteraction interaction(ui, nullptr);

    std::thread([&] { interaction.BeginWaitCursor(); }).join();
    ASSERT_TRUE(ui.WaitFor([] { return QGuiApplication::overrideCursor() != nullptr; }, 5s));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    std::thread([&] { interaction.EndWaitCursor(); }).join();
    EXPECT_TRUE(ui.WaitFor([] { return QGuiApplication::overrideCursor() == nullptr; }, 5s));
    interaction.EndWaitCursor();  // an unmatched end leaves nothing to restore and does no harm
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
