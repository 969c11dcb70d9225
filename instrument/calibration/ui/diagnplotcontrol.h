#pragma once

#include <QWidget>

struct DiagnPlot;

/// The black plot area of a diagnostics window. While it is given a plot with something to draw it
/// shows its grid, traces and texts, clipped to its face less 3 pixels on every side; otherwise it
/// stays black.
class DiagnPlotControl final : public QWidget {
    Q_OBJECT
public:
    explicit DiagnPlotControl(QWidget* parent = nullptr);
    /// The plot to draw (owned by the window), or none.
    void SetPlot(DiagnPlot* plot) { m_plot = plot; }
    DiagnPlot* Plot() const { return m_plot; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DiagnPlot* m_plot = nullptr;
};
