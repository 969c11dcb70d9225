#pragma once

#include <string>

#include <QFile>
#include <QString>

// File paths are the file system's bytes (UTF-8 here), not Windows-1252 texts: they cross the Qt
// boundary with the file system's own encoding.

inline QString PathToQString(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

inline std::string QStringToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
