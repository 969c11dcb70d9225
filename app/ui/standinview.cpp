#include "app/ui/standinview.h"

#include <QPainter>

#include "app/toolbarids.h"

StandInView::StandInView(KYRDoc& document, int resource, QWidget* parent)
    : QWidget(parent), m_document(document), m_resource(resource) {
    setMinimumSize(200, 120);
}

void StandInView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    const QString what = m_resource == kToolbarView3d ? QStringLiteral("3-D view of the ground model")
                                                      : QStringLiteral("2-D editor of the ground model");
    painter.drawText(rect(), Qt::AlignCenter, what + QStringLiteral("\n(not available in this version)"));
}
