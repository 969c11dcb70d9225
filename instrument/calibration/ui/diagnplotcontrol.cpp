#include "instrument/calibration/ui/diagnplotcontrol.h"

#include <QPainter>

#include "instrument/calibration/diagnplot.h"
#include "instrument/calibration/ui/diagnplotdrawing.h"

DiagnPlotControl::DiagnPlotControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DiagnPlotControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, Qt::black);
    if (!m_paint && m_plot == nullptr)
        return;
    painter.setClipRect(client.adjusted(3, 3, -3, -3));
    if (m_paint) {
        m_paint(painter, client);
        return;
    }
    DrawDiagnGrid(painter, client, *m_plot);
    DrawDiagnTraces(painter, *m_plot);
    DrawDiagnTexts(painter, *m_plot);
}
