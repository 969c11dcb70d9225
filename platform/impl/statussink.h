#pragma once

#include <QObject>
#include <QString>

#include "platform/api/userinteraction.h"

namespace platform {

/// Where the user-interaction backend sends status texts and indicator changes. It lives on the UI
/// thread; the main window connects to its signals, which reach it queued when a worker emits them.
class StatusSink final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void StatusChanged(platform::StatusTarget target, const QString& text);
    void IndicatorChanged(platform::Indicator indicator, int state);
};

}  // namespace platform
