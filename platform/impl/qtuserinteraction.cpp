#include "platform/impl/qtuserinteraction.h"

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include "platform/api/uithread.h"
#include "platform/impl/qttext.h"

namespace platform {
namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons QtButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// The answer when the box was closed without a button: what Escape means for these buttons.
MessageResult ClosedAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
            return MessageResult::Cancel;
        case MessageButtons::YesNo:
            return MessageResult::No;
        case MessageButtons::Ok:
            break;
    }
    return MessageResult::Ok;
}

MessageResult RunBox(const QString& text, const QString& caption, MessageButtons buttons, MessageIcon icon) {
    QMessageBox box(QtIcon(icon), caption, text, QtButtons(buttons), QApplication::activeWindow());
    box.setDefaultButton(DefaultAnswer(buttons) == MessageResult::Yes ? QMessageBox::Yes : QMessageBox::Ok);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok:
            return MessageResult::Ok;
        case QMessageBox::Cancel:
            return MessageResult::Cancel;
        case QMessageBox::Yes:
            return MessageResult::Yes;
        case QMessageBox::No:
            return MessageResult::No;
        default:
            return ClosedAnswer(buttons);
    }
}

bool HasWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

QtUserInteraction::QtUserInteraction(UiThread& ui, StatusSink* sink) : m_ui(ui), m_sink(sink) {}

MessageResult QtUserInteraction::ShowMessage(std::string_view text, std::string_view caption,
                                             MessageButtons buttons, MessageIcon icon) {
    if (!HasWidgets()) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        return DefaultAnswer(buttons);
    }
    const QString qtText = MessageToQString(text);
    const QString qtCaption = ToQString(caption);
    MessageResult answer = DefaultAnswer(buttons);
    m_ui.Run([&] { answer = RunBox(qtText, qtCaption, buttons, icon); });
    return answer;
}

void QtUserInteraction::SetStatus(StatusTarget target, std::string_view text) {
    // The sink lives on the UI thread, so connected windows receive the signal queued.
    if (StatusSink* sink = m_sink.data())
        emit sink->StatusChanged(target, MessageToQString(text));
}

void QtUserInteraction::SetIndicator(Indicator indicator, int state) {
    if (StatusSink* sink = m_sink.data())
        emit sink->IndicatorChanged(indicator, state);
}

void QtUserInteraction::OnUiThreadSoon(std::function<void()> fn) {
    if (!HasWidgets())
        return;
    if (m_ui.IsUiThread()) {
        fn();
    } else {
        m_ui.Post(std::move(fn));
    }
}

void QtUserInteraction::BeginWaitCursor() {
    OnUiThreadSoon([] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); });
}

void QtUserInteraction::EndWaitCursor() {
    OnUiThreadSoon([] {
        if (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
    });
}

void QtUserInteraction::Beep() {
    OnUiThreadSoon([] { QApplication::beep(); });
}

}  // namespace platform
