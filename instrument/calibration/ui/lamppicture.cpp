/*
 * Paints a 90 by 28 pixel lamp; any non-zero state counts as lit.
 */
#include "instrument/calibration/ui/lamppicture.h"

#include <QPainter>
#include <QString>

QPixmap LampPicture(const QString& word, int state) {
    QPixmap pixmap(90, 28);
    pixmap.fill(state ? QColor(0, 230, 0) : QColor(0, 90, 0));
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    // A one-pixel outline extends one pixel past the given size, reaching the edges.
    p.drawRect(0, 0, 89, 27);
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(state ? Qt::black : QColor(0, 160, 0));
    p.drawText(pixmap.rect(), Qt::AlignCenter, word);
    return pixmap;
}
