#include "instrument/calibration/ui/diagnplotcontrol.h"

#include <QPainter>

#include "instrument/calibration/diagnplot.h"
#include "instrument/calibration/ui/diagnplotdrawing.h"

DiagnPlotControl::DiagnPlotControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DiagnPlotControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_plot == nullptr)
        return;
    painter.setClipRect(rect().adjusted(3, 3, -3, -3));
    DrawDiagnGrid(painter, rect(), *m_plot);
    DrawDiagnTraces(painter, *m_plot);
    DrawDiagnTexts(painter, *m_plot);
}
