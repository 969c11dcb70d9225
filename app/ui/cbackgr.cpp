#include "app/ui/cbackgr.h"

#include <QPainter>

#include "app/ui/bitmaps.h"

namespace {
constexpr int kBackgroundBitmap = 250;
}

CBackgr::CBackgr(QWidget* parent) : QMdiArea(parent) {
    setBackground(QColor(0x5a, 0x6e, 0x8c));
    m_picture = ResourceBitmap(kBackgroundBitmap, ResourceBitmapSize(kBackgroundBitmap));
}

void CBackgr::paintEvent(QPaintEvent* event) {
    QMdiArea::paintEvent(event);
    QPainter painter(viewport());
    const QSize area = viewport()->size();
    painter.drawPixmap((area.width() - m_picture.width()) / 2, (area.height() - m_picture.height()) / 2,
                       m_picture);
}

void CBackgr::resizeEvent(QResizeEvent* event) {
    QMdiArea::resizeEvent(event);
    viewport()->update();  // the picture stays centred
}
