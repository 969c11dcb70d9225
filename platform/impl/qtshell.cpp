#include "platform/impl/qtshell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "platform/impl/documentviewer.h"
#include "platform/impl/qttext.h"

namespace platform {

bool QtShell::OpenDocumentAtPage(const std::string& path, int page) {
    const QFileInfo file(ToQString(path));
    if (!file.isFile())
        return false;
    // An absolute path never starts with '-', so no viewer takes it for an option.
    const ViewerLaunch launch =
        ChooseDocumentViewer(file.absoluteFilePath().toStdString(), page, [](const std::string& program) {
            return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
        });
    QStringList arguments;
    for (const std::string& argument : launch.arguments)
        arguments << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(launch.program), arguments);
}

bool QtShell::OpenLink(const std::string& url) {
    const QUrl target = QUrl::fromUserInput(ToQString(url));
    if (!target.isValid())
        return false;
    return QDesktopServices::openUrl(target);
}

}  // namespace platform
