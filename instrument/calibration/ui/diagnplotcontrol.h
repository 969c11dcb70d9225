#pragma once

#include <QWidget>

#include <functional>

class QPainter;
struct DiagnPlot;

/// The black plot area of a diagnostics window, clipped to its face less 3 pixels on every side.
/// It draws either a plot given to it (grid, traces and texts) or whatever the window's paint
/// handler draws; with neither it stays black.
class DiagnPlotControl final : public QWidget {
    Q_OBJECT
public:
    using PaintHandler = std::function<void(QPainter&, const QRect& client)>;

    explicit DiagnPlotControl(QWidget* parent = nullptr);
    void SetPaintHandler(PaintHandler handler) { m_paint = std::move(handler); }
    /// The plot to draw (owned by the window), or none.
    void SetPlot(DiagnPlot* plot) { m_plot = plot; }
    DiagnPlot* Plot() const { return m_plot; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintHandler m_paint;
    DiagnPlot* m_plot = nullptr;
};
