#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

namespace platform {

/// The property through which the application numbers the windows of a document that has several;
/// 0 or unset on a document's only window.
inline constexpr char kDocumentWindowNumber[] = "documentWindowNumber";

/// `title` as the frame of a view shows it: a document's second and further windows are told apart
/// by their number, as "Title:2".
inline QString NumberedFrameTitle(const QWidget& frame, const QString& title) {
    const int number = frame.property(kDocumentWindowNumber).toInt();
    return number > 0 ? title + QStringLiteral(":%1").arg(number) : title;
}

}  // namespace platform
