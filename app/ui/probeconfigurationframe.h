#pragma once

#include <QFrame>
#include <QString>

class M139Data;

/// One drawing of a default probe configuration: its electrodes fitted into the frame in plan, the
/// meter position as a small circle, a scale bar and the probe spacing, the frame's number in a
/// corner and a highlight while selected. An empty frame (no model) only shows its number. A left
/// click reports itself through clicked().
class ProbeConfigurationFrame final : public QFrame {
    Q_OBJECT
public:
    explicit ProbeConfigurationFrame(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    /// The configuration to draw (not owned; it must outlive the frame or be replaced); nullptr
    /// leaves the frame empty.
    void SetModel(const M139Data* model);
    const M139Data* Model() const { return m_model; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    const M139Data* m_model = nullptr;
    bool m_selected = false;
};
