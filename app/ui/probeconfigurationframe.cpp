#include "app/ui/probeconfigurationframe.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "app/probeconfiguration.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "elements/electrode.h"
#include "ground/m139data.h"
#include "platform/impl/qtdc.h"
#include "platform/impl/qttext.h"
#include "render/viewtransform.h"
#include "solver/elementtype.h"

namespace {

constexpr int kMargin = 14;
// Room under the drawing for the scale bar and the two texts.
constexpr int kLegendLines = 2;

}  // namespace

ProbeConfigurationFrame::ProbeConfigurationFrame(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setMinimumSize(320, 210);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ProbeConfigurationFrame::SetCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void ProbeConfigurationFrame::SetModel(const M139Data* model) {
    m_model = model;
    update();
}

void ProbeConfigurationFrame::SetSelected(bool selected) {
    m_selected = selected;
    update();
}

void ProbeConfigurationFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QFrame::mousePressEvent(event);
}

void ProbeConfigurationFrame::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (m_selected) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 4));
        painter.drawRect(inside.adjusted(2, 2, -2, -2));
    }
    const int lineHeight = fontMetrics().height();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(inside.adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignTop, m_caption);
    if (m_model == nullptr)
        return;

    const ProbeConfiguration shape = DescribeProbeConfiguration(*m_model);
    // Probe labels stand right of their markers.
    const int labelRoom = fontMetrics().horizontalAdvance(QStringLiteral("CR")) + 10;
    const QRect area = inside.adjusted(kMargin, kMargin + lineHeight, -kMargin - labelRoom,
                                       -kMargin - kLegendLines * lineHeight - 8);
    if (!shape.hasElements || area.width() <= 0 || area.height() <= 0)
        return;
    // Fitted in feet; a configuration along one line keeps a scale from its length alone.
    const double spanX = std::max(shape.maxX - shape.minX, 1.0);
    const double spanY = std::max(shape.maxY - shape.minY, 1.0);
    const double pixelsPerFoot = std::min(area.width() / spanX, area.height() / spanY);
    ViewTransform view;
    view.iProjection = 1;
    view.rcClient = {inside.left(), inside.top(), inside.right(), inside.bottom()};
    view.SetClipRect();
    view.dScale = pixelsPerFoot * kFeetPerMetre;
    view.dOriginX = area.center().x();
    view.dOriginY = area.center().y();
    view.dCentreX = 0.5 * (shape.minX + shape.maxX) * kMetresPerFoot;
    view.dCentreY = 0.5 * (shape.minY + shape.maxY) * kMetresPerFoot;
    {
        platform::QtDc dc(painter);
        for (Electrode* element : m_model->Elements())
            if (element->iType != ElementType::kMeterPosition)
                element->Draw2D(dc, view);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (shape.hasMeter) {
        double x = 0, y = 0;
        view.ProjectXYZ(shape.meterX * kMetresPerFoot, shape.meterY * kMetresPerFoot, 0.0, x, y);
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(x, y), 5.0, 5.0);
    }

    // Scale bar of a round length, at most a third of the drawing's width.
    const int barFeet = ScaleBarFeet(area.width() / 3.0 / pixelsPerFoot);
    const int barPixels = static_cast<int>(std::lround(barFeet * pixelsPerFoot));
    const int legendTop = area.bottom() + 8;
    const int barY = legendTop + lineHeight / 2;
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
    painter.drawLine(area.left(), barY, area.left() + barPixels, barY);
    painter.drawLine(area.left(), barY - 4, area.left(), barY + 4);
    painter.drawLine(area.left() + barPixels, barY - 4, area.left() + barPixels, barY + 4);
    const QRect textRow(area.left() + barPixels + 8, legendTop,
                        inside.right() - kMargin - area.left() - barPixels - 8, lineHeight);
    painter.drawText(textRow, Qt::AlignLeft | Qt::AlignVCenter,
                     platform::ToQString(common::CFormat("Scale: %d feet", barFeet)));
    const QRect spacingRow(area.left(), legendTop + lineHeight, area.width(), lineHeight);
    painter.drawText(spacingRow, Qt::AlignLeft | Qt::AlignVCenter,
                     platform::ToQString(common::CFormat("Probe Spacing: %d feet",
                                                         static_cast<int>(std::lround(shape.probeSpacing)))));
}
