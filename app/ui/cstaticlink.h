#pragma once

#include <QColor>
#include <QLabel>
#include <string>

/// A text or picture that opens a web page when clicked. The page is the link text; when that is
/// empty or cannot be opened, the control's own text; then the page of the control's id. An opened
/// page is announced in the status field; a link that cannot be opened beeps once, names the page
/// it could not open and stays inert; a text link turns purple once visited.
class CStaticLink final : public QLabel {
    Q_OBJECT
public:
    explicit CStaticLink(QWidget* parent = nullptr);

    void SetLinkText(std::string text) { m_link = std::move(text); }
    const std::string& LinkText() const { return m_link; }
    /// The page opened when neither the link text nor the control's text opens (by control id).
    void SetFallbackLink(std::string text) { m_fallback = std::move(text); }
    bool IsBroken() const { return m_broken; }
    QColor LinkColour() const { return m_colour; }

    /// What a left click does; public so that the behaviour can be driven without a mouse.
    void Follow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_link;
    std::string m_fallback;
    QColor m_colour = QColor(0, 0, 255);
    bool m_broken = false;
};
