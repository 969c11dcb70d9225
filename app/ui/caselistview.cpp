/*
 * Draws the case pictures and moves case rows and drives into Qt widgets. FillCaseList builds the
 * items from the rows and stamps each with its row index, and SelectedCaseRow reads that index
 * back, so a list is valid only until its rows are reordered or rescanned. The functions keep no
 * state of their own; the caller owns the rows and widgets.
 */
#include "app/ui/caselistview.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include "app/casebrowser.h"
#include "app/casefiles.h"
#include "app/caseheader.h"
#include "app/ui/pathtext.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "platform/impl/qttext.h"

QIcon CaseRowIcon(int picture) {
    return QIcon(CasePicture(picture, 16));
}

QPixmap CasePicture(int picture, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 16 x 16 grid, scaled to the size asked for.
    painter.scale(size / 16.0, size / 16.0);
    // The pen is 1 pixel wide at size 16 and 4 pixels at 96 (96 / 24).
    QPen outline(QColor(60, 60, 60), std::max(1.0, size / 24.0));
    // A cosmetic pen ignores the painter's scale; otherwise the 4 pixel line at size 96 would grow
    // sixfold to 24.
    outline.setCosmetic(true);
    painter.setPen(outline);
    if (picture == 0) {
        painter.setBrush(QColor(240, 200, 60));
        painter.drawRect(QRectF(1.5, 4.5, 13, 9));
        painter.drawRect(QRectF(1.5, 2.5, 5, 2));
    } else {
        const QColor colours[] = {QColor(200, 40, 40), QColor(40, 160, 60), QColor(150, 150, 150)};
        // Pictures 1, 2 and 3 take entries 0, 1 and 2, and 4 starts again at red. Picture 0 is the
        // folder drawn above.
        painter.setBrush(colours[(picture - 1) % 3]);
        painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(3.5, 4.5, 9, 4));
        painter.drawEllipse(QRectF(4, 10, 2, 2));
        painter.drawEllipse(QRectF(10, 10, 2, 2));
    }
    // Painting must be finished before the pixmap is handed out.
    painter.end();
    return pixmap;
}

void FillCaseList(QTreeWidget& list, const std::vector<CaseHeader>& rows, const CaseIconMap& icons,
                  int markedColumn) {
    list.clear();
    QStringList headings;
    // The null name after the last column ends the loop, so the number of columns follows
    // GetCaseColumnName.
    for (int c = 0; GetCaseColumnName(c) != nullptr; ++c) {
        QString heading = QString::fromLatin1(GetCaseColumnName(c));
        if (c == markedColumn)
            heading += QStringLiteral(" *");
        headings << heading;
    }
    list.setColumnCount(static_cast<int>(headings.size()));
    list.setHeaderLabels(headings);
    const QFontMetrics metrics(list.font());
    // Each width starts at its heading's and grows to the widest text in the column.
    std::vector<int> widths(headings.size());
    for (int c = 0; c < headings.size(); ++c)
        widths[c] = metrics.horizontalAdvance(headings[c]);
    QList<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < headings.size(); ++c) {
            const QString text = platform::ToQString(rows[i].GetColumnText(c));
            item->setText(c, text);
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(text));
        }
        const int kind = rows[i].kind;
        // An icon of -1 leaves the row bare; the test also keeps negative numbers out of
        // CasePicture's colour index.
        if (kind >= 0 && kind < 4 && icons[kind] >= 0)
            item->setIcon(0, CaseRowIcon(icons[kind]));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        items << item;
    }
    // The list takes ownership of the items, and clear() deletes them at the next fill.
    list.addTopLevelItems(items);
    // Each column gets 20 pixels of room, and the first 26 more for its 16 pixel icon and a gap: a
    // text of 50 pixels makes 96 there and 70 elsewhere.
    for (int c = 0; c < headings.size(); ++c)
        list.setColumnWidth(c, widths[c] + 20 + (c == 0 ? 10 + 16 : 0));
}

int SelectedCaseRow(const QTreeWidget& list) {
    const QTreeWidgetItem* item = list.currentItem();
    // An item can stay current after it has been deselected, so both conditions are tested.
    if (item == nullptr || !item->isSelected())
        return -1;
    return item->data(0, Qt::UserRole).toInt();
}

void FillDriveList(QComboBox& list, const std::vector<DriveRoot>& drives, int selected) {
    list.clear();
    for (const DriveRoot& drive : drives)
        list.addItem(PathToQString(drive.label));
    list.setCurrentIndex(selected);
}

bool AskAndDeleteCase(const std::string& casePath) {
    if (KyrMessageBox("Delete KYR Case " + RemoveExtension(casePath) + " ?",
                      platform::MessageButtons::YesNo) != platform::MessageResult::Yes)
        return false;
    // Failures are reported one by one but do not change the result: true means Yes was answered.
    for (const std::string& failed : DeleteCaseFiles(casePath))
        KyrMessageBox("Could not delete file " + failed);
    return true;
}
