#pragma once

#include <QMdiArea>
#include <QPixmap>

/// The frame's document area: the case windows over the program's picture, drawn unscaled in the
/// centre of the empty area.
class CBackgr final : public QMdiArea {
    Q_OBJECT
public:
    explicit CBackgr(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_picture;
};
