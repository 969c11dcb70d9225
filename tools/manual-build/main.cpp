// Builds the user manual: reads the manual's text source and writes the PDF and its page index
// (one "KEY page" line per index key of a heading).
//
//   manual-build SOURCE.txt OUT.pdf OUT.idx
//
// Source markup: "# Title {KEY} {KEY2}" starts a chapter on a new page, "## Title {KEY}" a
// section; "- " starts a list item; blank lines end paragraphs; "@title" and "@subtitle" lines
// fill the title page; "@picture FILE Caption" shows a picture (FILE relative to the source's
// folder) across the page with its caption below. The second page lists the chapters.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextStream>
#include <QUrl>

#include "tools/toolsupport/commandline.h"

namespace {

struct Heading {
    int level = 1;
    QString title;
    QStringList keys;
    int page = 0;
};

struct Manual {
    QString title;
    QString subtitle;
    QString bodyHtml;  // with one anchor marker per heading and per picture
    std::vector<Heading> headings;
    std::vector<QString> pictures;  // file paths; picture i is the resource "picture:i"
};

/// The width a picture of the manual is laid out with, in the page's pixels: across the page.
constexpr double kPictureShare = 0.9;

QString Escape(const QString& text) {
    return text.toHtmlEscaped();
}

bool Parse(const QString& path, Manual& manual) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    const QRegularExpression keyPattern(QStringLiteral("\\{([^}]+)\\}"));
    QString paragraph;
    bool inList = false;
    const auto flush = [&] {
        if (!paragraph.isEmpty())
            manual.bodyHtml += QStringLiteral("<p>%1</p>\n").arg(Escape(paragraph.trimmed()));
        paragraph.clear();
    };
    const auto endList = [&] {
        if (inList)
            manual.bodyHtml += QStringLiteral("</ul>\n");
        inList = false;
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("@title "))) {
            manual.title = line.mid(7).trimmed();
        } else if (line.startsWith(QLatin1String("@subtitle "))) {
            manual.subtitle = line.mid(10).trimmed();
        } else if (line.startsWith(QLatin1String("@picture "))) {
            flush();
            endList();
            const QString rest = line.mid(9).trimmed();
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            const QString file = blank < 0 ? rest : rest.left(blank);
            const QString caption = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
            // The size is known once the picture is read and the page laid out (see main).
            manual.bodyHtml += QStringLiteral(
                                   "<p align=\"center\"><img src=\"picture:%1\" width=\"@W%1@\" "
                                   "height=\"@H%1@\"><br><i>%2</i></p>\n")
                                   .arg(manual.pictures.size())
                                   .arg(Escape(caption));
            manual.pictures.push_back(QFileInfo(path).dir().filePath(file));
        } else if (line.startsWith(QLatin1Char('#'))) {
            flush();
            endList();
            Heading heading;
            heading.level = line.startsWith(QLatin1String("##")) ? 2 : 1;
            QString title = line.mid(heading.level).trimmed();
            for (const auto& match : keyPattern.globalMatch(title))
                heading.keys << match.captured(1).trimmed();
            title.remove(keyPattern);
            heading.title = title.trimmed();
            const int index = static_cast<int>(manual.headings.size());
            const QString style =
                heading.level == 1 ? QStringLiteral(" style=\"page-break-before: always\"") : QString();
            manual.bodyHtml += QStringLiteral("<h%1%2><a name=\"h%3\"></a>%4</h%1>\n")
                                   .arg(heading.level)
                                   .arg(style)
                                   .arg(index)
                                   .arg(Escape(heading.title));
            manual.headings.push_back(heading);
        } else if (line.startsWith(QLatin1String("- "))) {
            flush();
            if (!inList)
                manual.bodyHtml += QStringLiteral("<ul>\n");
            inList = true;
            manual.bodyHtml += QStringLiteral("<li>%1</li>\n").arg(Escape(line.mid(2).trimmed()));
        } else if (line.trimmed().isEmpty()) {
            flush();
            endList();
        } else {
            if (inList && line.startsWith(QLatin1String("  "))) {
                // A continued list item: append to the last one.
                manual.bodyHtml.chop(6);
                manual.bodyHtml += QLatin1Char(' ') + Escape(line.trimmed()) + QStringLiteral("</li>\n");
                continue;
            }
            endList();
            paragraph += QLatin1Char(' ') + line.trimmed();
        }
    }
    flush();
    endList();
    return true;
}

QString Html(const Manual& manual) {
    QString html =
        QStringLiteral(
            "<html><body style=\"font-family: 'Liberation Sans'; font-size: 11pt\">"
            "<div align=\"center\"><p style=\"font-size: 30pt; font-weight: bold; margin-top: 220px\">%1</p>"
            "<p style=\"font-size: 15pt\">%2</p></div>")
            .arg(Escape(manual.title), Escape(manual.subtitle));
    html += QStringLiteral("<h1 style=\"page-break-before: always\">Contents</h1><table width=\"100%\">");
    for (const Heading& heading : manual.headings) {
        if (heading.level != 1)
            continue;
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>")
                    .arg(Escape(heading.title))
                    .arg(heading.page > 0 ? QString::number(heading.page) : QStringLiteral("00"));
    }
    html += QStringLiteral("</table>") + manual.bodyHtml + QStringLiteral("</body></html>");
    return html;
}

/// Lays the document out on the writer's pages and notes each heading's page (1-based).
void FindPages(QTextDocument& document, std::vector<Heading>& headings) {
    const double pageHeight = document.pageSize().height();
    int index = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        bool isHeading = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QStringList names = it.fragment().charFormat().anchorNames();
            for (const QString& name : names) {
                if (name.startsWith(QLatin1Char('h')))
                    isHeading = true;
            }
        }
        if (!isHeading || index >= static_cast<int>(headings.size()))
            continue;
        const double top = document.documentLayout()->blockBoundingRect(block).top();
        headings[static_cast<std::size_t>(index++)].page = static_cast<int>(top / pageHeight) + 1;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    static constexpr char kUsage[] =
        "usage: manual-build SOURCE.txt OUT.pdf OUT.idx\n"
        "  Lays out the user manual's text into the PDF and the page index that Help opens.\n";
    std::vector<std::string> files;
    if (const int status = toolsupport::ReadFileArguments(argc, argv, "manual-build", kUsage, 3, 3, files);
        status >= 0)
        return status;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Manual manual;
    if (!Parse(QString::fromLocal8Bit(files[0].c_str()), manual)) {
        std::fprintf(stderr, "manual-build: cannot read %s\n", files[0].c_str());
        return 1;
    }

    QPdfWriter writer(QString::fromLocal8Bit(files[1].c_str()));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setTitle(manual.title);
    writer.setCreator(QStringLiteral("manual-build"));
    QTextDocument document;
    QPainter measure(&writer);  // fixes the writer's resolution for the layout
    document.documentLayout()->setPaintDevice(&writer);
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());

    // The pictures as the document's resources, laid out across the page in their proportions.
    // HTML sizes are pixels of 96 per inch; the page is laid out in the writer's resolution.
    const double pictureWidth = kPictureShare * document.pageSize().width() * 96.0 / writer.resolution();
    for (std::size_t i = 0; i < manual.pictures.size(); ++i) {
        const QImage picture(manual.pictures[i]);
        if (picture.isNull()) {
            std::fprintf(stderr, "manual-build: cannot read the picture %s\n",
                         manual.pictures[i].toLocal8Bit().constData());
            return 1;
        }
        const QString n = QString::number(i);
        manual.bodyHtml.replace(QStringLiteral("@W%1@").arg(n),
                                QString::number(static_cast<int>(pictureWidth)));
        manual.bodyHtml.replace(
            QStringLiteral("@H%1@").arg(n),
            QString::number(static_cast<int>(pictureWidth * picture.height() / picture.width())));
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:%1").arg(i)),
                             picture);
    }

    // Two passes: the contents page shows the page numbers the first layout found.
    document.setHtml(Html(manual));
    FindPages(document, manual.headings);
    document.setHtml(Html(manual));
    FindPages(document, manual.headings);

    const int pageCount = document.pageCount();
    const QSizeF page = document.pageSize();
    for (int p = 0; p < pageCount; ++p) {
        if (p > 0)
            writer.newPage();
        measure.save();
        measure.translate(0, -p * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, p * page.height(), page.width(), page.height());
        measure.setClipRect(context.clip);
        document.documentLayout()->draw(&measure, context);
        measure.restore();
        if (p > 0) {
            measure.save();
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPointSize(9);
            measure.setFont(font);
            measure.drawText(QRectF(0, page.height() - 2 * QFontMetricsF(font, &writer).height(),
                                    page.width(), QFontMetricsF(font, &writer).height() * 2),
                             Qt::AlignHCenter | Qt::AlignBottom, QString::number(p + 1));
            measure.restore();
        }
    }
    measure.end();

    QFile index(QString::fromLocal8Bit(files[2].c_str()));
    if (!index.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "manual-build: cannot write %s\n", files[2].c_str());
        return 1;
    }
    for (const Heading& heading : manual.headings) {
        for (const QString& key : heading.keys)
            index.write(QStringLiteral("%1 %2\r\n").arg(key).arg(heading.page).toLatin1());
    }
    return 0;
}
