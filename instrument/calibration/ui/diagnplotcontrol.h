#pragma once

#include <QWidget>

#include <functional>

class QPainter;

/// The plot area of a diagnostics window: a black rectangle on which the window draws its grid,
/// traces and texts through the paint handler, clipped to the area less 3 pixels on every side.
class DiagnPlotControl final : public QWidget {
    Q_OBJECT
public:
    using PaintHandler = std::function<void(QPainter&, const QRect& client)>;

    explicit DiagnPlotControl(QWidget* parent = nullptr);
    void SetPaintHandler(PaintHandler handler) { m_paint = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintHandler m_paint;
};
