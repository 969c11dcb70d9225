/*
 * Draws a horizontal needle meter into an off-screen image held by the control; painting merely
 * copies that image to the screen. DcMeter draws the scale once and moves the needle by putting
 * back the strip saved under its old position. The order is Attach, DrawScale, SetValue. A new
 * scale needs a fresh Attach, because DrawScale keeps the saved strip and the next SetValue would
 * paste a piece of the old scale.
 */
#include "instrument/calibration/ui/dcmeter.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "common/cformat.h"

namespace {

void DrawSolidLine(QPainter& p, int x1, int y1, int x2, int y2, QColor colour) {
    p.setPen(QPen(colour, 0));
    p.drawLine(x1, y1, x2, y2);
}

}  // namespace

MeterControl::MeterControl(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 40);
}

void MeterControl::Erase() {
    if (m_surface.size() != size())
        m_surface = QImage(size(), QImage::Format_RGB32);
    m_surface.fill(Qt::white);
}

void MeterControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_surface.isNull())
        p.drawImage(0, 0, m_surface);
}

void MeterControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The old image no longer fits, so the control is blank until the handler redraws scale and
    // needle.
    Erase();
    if (m_onResize)
        m_onResize();
}

std::string DcMeter::Label(double max, double value) {
    // The decimals follow the upper end alone: a maximum of 0.1 gives "0.05", 1 gives "0.5" and
    // 100 gives "50".
    const char* format = max < 1 ? "%.2f" : max < 10 ? "%.1f" : "%.0f";
    // "-0.00" reads as a sign where there is none.
    return common::CFormat(format, std::abs(value) < 1e-12 ? 0.0 : value);
}

void DcMeter::Attach(MeterControl* control) {
    m_saved = QImage();
    m_control = control;
    if (control != nullptr) {
        if (control->Surface().size() != control->size())
            control->Erase();
        m_left = 0, m_top = 0;
        m_right = control->width(), m_bottom = control->height();
    }
}

void DcMeter::DrawScale(double min, double max) {
    m_min = min, m_max = max;
    if (m_control == nullptr)
        return;
    m_control->Erase();
    QPainter p(&m_control->Surface());
    const int l = m_left, t = m_top, r = m_right, b = m_bottom;
    // Heights count in eighths from the bottom: the base line at one, small ticks up to two, large
    // ticks up to three, labels above.
    const int h8 = (b - t) / 8;
    for (int i = 0; i < 16; ++i) {
        const int g = 126 + 8 * i;
        DrawSolidLine(p, l + i, t, l + i, b, QColor(g, g, g));
        DrawSolidLine(p, r - 2 - i, t, r - 2 - i, b, QColor(g, g, g));
    }
    const int x0 = l + 35, x1 = r - 35, y = b - h8;
    QFont font;
    font.setPixelSize(std::max(6, b - 4 * h8 - t));
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::SansSerif);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawLine(x0, y, x1, y);
    const QFontMetrics metrics(font);
    for (int k = 0; k <= 4; ++k) {
        // Adding 0.5 rounds to the nearest pixel. A control 270 wide has its five marks at 35, 85,
        // 135, 185 and 235.
        const int xk = static_cast<int>(x0 + 0.5 + k * (x1 - x0) / 4.0);
        p.drawLine(xk, y, xk, b - 3 * h8);
        const QString label = QString::fromStdString(Label(max, min + (max - min) * k / 4.0));
        const int w = metrics.horizontalAdvance(label);
        p.drawText(xk - w / 2, b - 3 * h8 - metrics.descent(), label);
    }
    p.drawLine(x0, y, x1, y);
    for (int i = 0; i <= 20; ++i) {
        const int xi = static_cast<int>(x0 + 0.5 + i * (x1 - x0) / 20.0);
        p.drawLine(xi, y, xi, b - 2 * h8);
    }
    p.end();
    m_control->update();
}

int DcMeter::NeedleX(double value) const {
    const double span = m_max - m_min;
    // The 35 pixel margins must match DrawScale. With a width of 270 and a scale of -10 to 10, 5
    // lands at 200 * 15 / 20 + 35 = 185, while 50 would give 635 and stops at 240, just past the
    // last mark. An empty span puts the needle at the left end.
    const double x = span != 0 ? (m_right - m_left - 70) * (value - m_min) / span + m_left + 35 : m_left + 35;
    // Clamped as a double first: a huge value must not overflow the conversion.
    return static_cast<int>(
        std::clamp(x, static_cast<double>(m_left + 30), static_cast<double>(m_right - 30)));
}

void DcMeter::SaveBackground(int x, int y, int width, int height) {
    m_saved = m_control->Surface().copy(x, y, width, height);
    m_savedX = x, m_savedY = y;
}

void DcMeter::RestoreBackground() {
    if (m_saved.isNull() || m_control == nullptr)
        return;
    QPainter p(&m_control->Surface());
    p.drawImage(m_savedX, m_savedY, m_saved);
}

void DcMeter::SetValue(double value) {
    if (m_control == nullptr)
        return;
    const int t = m_top, e = m_bottom - 8;
    // The old strip goes back before the new one is copied; otherwise a short move would save part
    // of the old needle as background. The copy covers x - 4 to x + 3, enough for the needle's
    // columns x - 1 to x + 2.
    RestoreBackground();
    const int x = NeedleX(value);
    SaveBackground(x - 4, t, 8, e - t + 1);
    QPainter p(&m_control->Surface());
    DrawSolidLine(p, x - 1, t, x - 1, e, QColor(255, 0, 0));
    DrawSolidLine(p, x + 1, t, x + 1, e, QColor(255, 0, 0));
    DrawSolidLine(p, x + 2, t, x + 2, e, Qt::black);
    DrawSolidLine(p, x, e, x + 2, e, Qt::black);
    DrawSolidLine(p, x, t, x, e, Qt::white);
    p.end();
    m_control->update();
}
