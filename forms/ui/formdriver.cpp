/*
 * Simulates a user at a form window by finding widgets through the form's items or the focus and
 * handing them Qt events or direct widget calls. Form items are looked up by position, and a
 * missing item or one without a control makes the call a silent no-op. Mouse and wheel input goes
 * straight to the canvas in its own coordinates. Synthetic events are delivered synchronously,
 * while follow-up work that Qt queues runs in ProcessEvents, which Press, Drag and Wheel leave to
 * a later call.
 */
#include "forms/ui/formdriver.h"

#include <cctype>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/ui/formcontrols.h"
#include "forms/ui/formdialog.h"
#include "platform/impl/qtimageconvert.h"
#include "platform/impl/qttext.h"

namespace forms::ui {

namespace {

// `button` is the one that changed and `held` the set down after the event: a press passes the
// button in both, a release leaves `held` empty, a move has no changed button. sendEvent returns
// after delivery and takes no ownership, so the event can live on the stack.
void SendMouse(QWidget* target, QEvent::Type type, int x, int y, Qt::MouseButton button,
               Qt::MouseButtons held) {
    const QPointF local(x, y);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace

// m_window is read from m_owned, which works because the header declares m_owned first. show()
// returns at once, unlike exec(), so the caller keeps control.
FormDriver::FormDriver(CxDialog& form)
    : m_owned(std::make_unique<FormDialog>(form)), m_window(m_owned.get()) {
    m_window->show();
    ProcessEvents();
}

// m_owned stays empty here, so destroying the driver leaves the window open; the caller must keep
// the window alive for as long as the driver is used.
FormDriver::FormDriver(FormDialog& window) : m_window(&window) {}

// Defined here because the header only forward-declares FormDialog, and unique_ptr needs the
// complete type to delete it.
FormDriver::~FormDriver() = default;

FormDialog* FormDriver::FindOpenForm() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // FormDialog declares no Q_OBJECT, so the lookup uses dynamic_cast rather than
        // qobject_cast.
        if (auto* dialog = dynamic_cast<FormDialog*>(widget); dialog != nullptr && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void FormDriver::ProcessEvents() {
    QApplication::processEvents();
}

void FormDriver::Click(int buttonPosition) {
    CxButton* item = m_window->Form().Button(buttonPosition);
    if (item == nullptr || item->m_control == nullptr)
        return;
    if (auto* button = dynamic_cast<FormButton*>(item->m_control))
        button->Widget()->click();
    ProcessEvents();
}

void FormDriver::Type(int editPosition, const std::string& text) {
    CxEditBox* item = m_window->Form().EditBox(editPosition);
    if (item == nullptr || item->m_control == nullptr)
        return;
    auto* edit = static_cast<FormEdit*>(item->m_control);
    if (auto* line = qobject_cast<QLineEdit*>(edit->Widget())) {
        // Inserting over a full selection replaces the text and, unlike setText, passes through
        // the edit's validator. An empty string just clears the box.
        line->selectAll();
        line->insert(platform::ToQString(text));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit->Widget())) {
        plain->setPlainText(platform::ToQString(text));
    }
    ProcessEvents();
}

void FormDriver::TypeKeys(int editPosition, const std::string& text) {
    CxEditBox* item = m_window->Form().EditBox(editPosition);
    if (item == nullptr || item->m_control == nullptr)
        return;
    QWidget* edit = static_cast<FormEdit*>(item->m_control)->Widget();
    edit->setFocus();
    const auto send = [edit](int key, Qt::KeyboardModifiers modifiers, const QString& typed) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
        QApplication::sendEvent(edit, &release);
    };
    // The first typed character then replaces the old text. With an empty `text` the old content
    // stays, only selected, whereas Type would clear it.
    send(Qt::Key_A, Qt::ControlModifier, QString());
    for (char c : text) {
        // The key of a character is its upper-case code for letters and digits, as Qt numbers them.
        const int key = std::isalnum(static_cast<unsigned char>(c))
                            ? std::toupper(static_cast<unsigned char>(c))
                        : c == '.' ? int(Qt::Key_Period)
                        : c == '-' ? int(Qt::Key_Minus)
                        : c == ' ' ? int(Qt::Key_Space)
                                   : int(Qt::Key_unknown);
        // The edit inserts the event's text, not its key code: 'a' goes out as key 65 with the
        // text "a", so characters without a mapped key still arrive.
        send(key, Qt::NoModifier, QString(QChar::fromLatin1(c)));
    }
    ProcessEvents();
}

void FormDriver::Select(int listPosition, int index) {
    CxListBox* item = m_window->Form().ListBox(listPosition);
    if (item == nullptr || item->m_control == nullptr)
        return;
    static_cast<FormList*>(item->m_control)->Widget()->setCurrentIndex(index);
    ProcessEvents();
}

void FormDriver::Press(int x, int y, bool right) {
    const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    SendMouse(m_window->Canvas(), QEvent::MouseButtonPress, x, y, button, button);
}

void FormDriver::Drag(int x, int y) {
    // The left button is reported as held whichever button Press was given.
    SendMouse(m_window->Canvas(), QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
}

void FormDriver::Release(int x, int y, bool right) {
    const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    SendMouse(m_window->Canvas(), QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
    ProcessEvents();
}

void FormDriver::Wheel(int x, int y, int delta) {
    QWidget* canvas = m_window->Canvas();
    const QPointF local(x, y);
    // `delta` is the vertical angle in Qt's eighths of a degree, so 120 is one notch of a common
    // wheel; the pixel delta stays empty.
    QWheelEvent event(local, canvas->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
}

void FormDriver::Key(int qtKey) {
    // The window's own focusWidget() is used because it is known even while the window is not
    // active.
    QWidget* target = m_window->focusWidget();
    if (target == nullptr)
        target = m_window;
    // The press carries no text, so a letter key types nothing into a line edit; TypeIntoFocus
    // does that.
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    ProcessEvents();
}

void FormDriver::TypeIntoFocus(const std::string& text) {
    if (auto* line = qobject_cast<QLineEdit*>(m_window->focusWidget())) {
        line->selectAll();
        line->insert(platform::ToQString(text));
    }
    ProcessEvents();
}

platform::Image FormDriver::Snapshot() {
    return platform::FromQImage(m_window->Canvas()->Buffer());
}

}  // namespace forms::ui
