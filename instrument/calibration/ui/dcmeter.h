#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

/// The surface a DcMeter draws on: a white static area of a dialog that keeps what was drawn on it.
/// A new size gives a blank surface and calls the resize handler (the dialog draws its meters anew).
class MeterControl final : public QWidget {
    Q_OBJECT
public:
    explicit MeterControl(QWidget* parent = nullptr);
    QImage& Surface() { return m_surface; }
    const QImage& Surface() const { return m_surface; }
    /// Clears the surface to the control's own face (white).
    void Erase();
    void SetResizeHandler(std::function<void()> handler) { m_onResize = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_surface;
    std::function<void()> m_onResize;
};

/// A horizontal analogue meter: a shaded face with a scale from min to max (five labelled major
/// ticks, 21 minor ones) and a three-pixel needle that moves without redrawing the face: the strip
/// under the needle is saved before it is drawn and put back before the next one.
class DcMeter {
public:
    /// Drops a saved strip without putting it back and keeps the control.
    void Attach(MeterControl* control);
    /// Stores the scale and draws the face.
    void DrawScale(double min, double max);
    /// Draws the needle at `value` (beyond the scale: just past its end).
    void SetValue(double value);
    /// The needle's pixel column for `value` with the current rectangle and scale.
    int NeedleX(double value) const;

    /// Label text of the scale value `value` for a scale whose maximum is `max`.
    static std::string Label(double max, double value);

private:
    void SaveBackground(int x, int y, int width, int height);
    void RestoreBackground();

    MeterControl* m_control = nullptr;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    double m_min = 0, m_max = 1;
    QImage m_saved;  ///< the strip under the needle drawn last
    int m_savedX = 0, m_savedY = 0;
};
