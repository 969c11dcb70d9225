#include "platform/impl/qtsettings.h"

#include <array>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "platform/impl/qttext.h"

namespace platform {
namespace {

const QString kRecentGroup = QStringLiteral("Recent File List");

QString ProfileFile(const char* organisation) {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(organisation),
                     QString::fromLatin1(QtSettings::kApplication))
        .fileName();
}

QSettings OpenProfile() {
    QtSettings::TakeOverProfile(FromQString(ProfileFile(QtSettings::kOldOrganisation)),
                                FromQString(ProfileFile(QtSettings::kOrganisation)));
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(QtSettings::kOrganisation),
                     QString::fromLatin1(QtSettings::kApplication));
}

QString RecentKey(int slot) {
    return QStringLiteral("File%1").arg(slot + 1);
}

// Window names become group names; '/' would open a subgroup.
QString PlacementGroup(const std::string& window) {
    QString name = ToQString(window);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("Window") : name;
}

}  // namespace

void QtSettings::TakeOverProfile(const std::string& oldFile, const std::string& newFile) {
    const QString from = ToQString(oldFile), to = ToQString(newFile);
    if (QFileInfo::exists(to) || !QFileInfo::exists(from))
        return;
    const QSettings old(from, QSettings::IniFormat);
    QSettings profile(to, QSettings::IniFormat);
    for (const QString& key : old.allKeys())
        profile.setValue(key, old.value(key));
    profile.sync();
}

std::string QtSettings::FilePath() {
    return OpenProfile().fileName().toStdString();
}

std::vector<std::string> QtSettings::RecentFiles() {
    std::lock_guard lock(m_mutex);
    QSettings profile = OpenProfile();
    profile.beginGroup(kRecentGroup);
    std::vector<std::string> files;
    for (int slot = 0; slot < kMaxRecentFiles; ++slot) {
        // The path's bytes as the file system has them; an entry of an older profile is a text.
        const QVariant value = profile.value(RecentKey(slot));
        const QByteArray file = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                        : QFile::encodeName(value.toString());
        if (!file.isEmpty())
            files.push_back(file.toStdString());
    }
    return files;
}

void QtSettings::SetRecentFiles(const std::vector<std::string>& files) {
    std::lock_guard lock(m_mutex);
    QSettings profile = OpenProfile();
    profile.beginGroup(kRecentGroup);
    int slot = 0;
    for (const std::string& file : KeptRecentFiles(files))
        profile.setValue(RecentKey(slot++), QByteArray::fromStdString(file));
    for (; slot < kMaxRecentFiles; ++slot)
        profile.remove(RecentKey(slot));
    profile.endGroup();
    profile.sync();
}

std::optional<WindowPlacement> QtSettings::Placement(const std::string& window) {
    std::lock_guard lock(m_mutex);
    QSettings profile = OpenProfile();
    profile.beginGroup(PlacementGroup(window));
    const QList<QVariant> rect = profile.value(QStringLiteral("Rect")).toList();
    if (rect.size() != 4)
        return std::nullopt;
    std::array<int, 4> values{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[static_cast<std::size_t>(i)] = rect[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    WindowPlacement placement;
    placement.normalRect = {values[0], values[1], values[2], values[3]};
    if (placement.normalRect.Width() <= 0 || placement.normalRect.Height() <= 0)
        return std::nullopt;
    placement.maximized = profile.value(QStringLiteral("Maximized"), false).toBool();
    return placement;
}

void QtSettings::SetPlacement(const std::string& window, const WindowPlacement& placement) {
    std::lock_guard lock(m_mutex);
    QSettings profile = OpenProfile();
    profile.beginGroup(PlacementGroup(window));
    const IntRect& r = placement.normalRect;
    profile.setValue(QStringLiteral("Rect"), QList<QVariant>{r.left, r.top, r.right, r.bottom});
    profile.setValue(QStringLiteral("Maximized"), placement.maximized);
    profile.endGroup();
    profile.sync();
}

}  // namespace platform
