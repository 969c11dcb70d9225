#include "platform/impl/qttext.h"

#include "common/codepage.h"

namespace platform {

QString ToQString(std::string_view text) {
    QString result = QString::fromStdString(common::Cp1252ToUtf8(text));
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

QString MessageToQString(std::string_view text) {
    QString result = QString::fromStdString(common::TextToUtf8(text));
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

std::string FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return common::Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace platform
