/*
 * Shows Qt's open or save dialog through the UiThread and hands the chosen path back as file
 * system bytes. The request's filter text is first rewritten into Qt's form, then one dialog runs,
 * and a name chosen for saving gets the default extension last. A cancelled dialog gives no value.
 */
#include "platform/impl/qtfiledialogs.h"

#include <filesystem>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "platform/api/uithread.h"
#include "platform/impl/qttext.h"

namespace platform {

QString QtNameFilters(const std::string& filter) {
    // "Text (*.txt)|*.txt;*.log||" splits into "Text (*.txt)", "*.txt;*.log", "" and "": the first
    // pair gives "Text (*.txt *.log)" and the empty second pair ends the loop.
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Pairs of description and patterns; the empty entries of the closing "||" end the list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (description.isEmpty() || patterns.isEmpty())
            break;
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Qt takes the patterns from the parentheses: the description's own are replaced.
        QString name = description;
        // A description that begins with a parenthesis is kept whole, since a cut at position 0
        // would leave no name.
        if (const qsizetype open = name.indexOf(QLatin1Char('(')); open > 0)
            name = name.left(open).trimmed();
        filters << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

// The extension comes without its dot: "plan" with "txt" becomes "plan.txt". Whatever follows a
// dot inside the file name counts as an extension, so "plan.v2" stays as it is.
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    if (path.empty() || extension.empty() || std::filesystem::path(path).has_extension())
        return path;
    return path + "." + extension;
}

std::optional<std::string> QtFileDialogs::ChooseFile(const FileDialogRequest& request) {
    std::optional<std::string> chosen;
    // The lambda works on this call's locals by reference and `chosen` is read right after, so Run
    // must not return before the lambda has ended.
    m_ui.Run([&] {
        // Captions and filters are the program's texts; paths are the file system's bytes.
        const QString title = ToQString(request.title);
        const QString start = QFile::decodeName(QByteArray::fromStdString(request.start));
        const QString filters = QtNameFilters(request.filter);
        QWidget* parent = QApplication::activeWindow();
        QString path;
        if (request.save) {
            const QFileDialog::Options options =
                request.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
            path = QFileDialog::getSaveFileName(parent, title, start, filters, nullptr, options);
        } else {
            path = QFileDialog::getOpenFileName(parent, title, start, filters);
        }
        if (path.isEmpty())
            return;
        const std::string local = QFile::encodeName(path).toStdString();
        chosen = request.save ? WithDefaultExtension(local, request.defaultExtension) : local;
    });
    return chosen;
}

}  // namespace platform
