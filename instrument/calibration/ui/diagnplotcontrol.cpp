/*
 * Paints a black background, then hands the unclipped client rectangle to the handler.
 */
#include "instrument/calibration/ui/diagnplotcontrol.h"

#include <QPainter>

DiagnPlotControl::DiagnPlotControl(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DiagnPlotControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, Qt::black);
    if (!m_paint)
        return;
    painter.setClipRect(client.adjusted(3, 3, -3, -3));
    m_paint(painter, client);
}
