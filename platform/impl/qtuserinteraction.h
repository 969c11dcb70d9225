#pragma once

#include <QPointer>

#include "platform/api/userinteraction.h"
#include "platform/impl/statussink.h"

namespace platform {

class UiThread;

/// Message boxes, status texts, wait cursor and beep through Qt Widgets. Message boxes run on the UI
/// thread while a calling worker waits; status texts and indicators go to a StatusSink without
/// waiting. Without a QApplication a message is written to stderr and answered with the default
/// button.
class QtUserInteraction final : public UserInteraction {
public:
    /// `ui` must outlive this object; `sink` may be deleted first (texts then go nowhere).
    QtUserInteraction(UiThread& ui, StatusSink* sink);

    MessageResult ShowMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                              MessageIcon icon) override;
    void SetStatus(StatusTarget target, std::string_view text) override;
    void SetIndicator(Indicator indicator, int state) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void Beep() override;

private:
    void OnUiThreadSoon(std::function<void()> fn);

    UiThread& m_ui;
    QPointer<StatusSink> m_sink;
};

}  // namespace platform
