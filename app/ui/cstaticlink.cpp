/*
 * Draws a label as an underlined link and, on a left press, offers up to three addresses to the
 * platform shell until one opens. Follow keeps the outcome in m_link, m_colour and m_broken, and
 * paintEvent draws from the last two.
 */
#include "app/ui/cstaticlink.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/messagebox.h"
#include "common/statustext.h"
#include "platform/api/services.h"
#include "platform/api/shell.h"
#include "platform/api/userinteraction.h"

CStaticLink::CStaticLink(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void CStaticLink::Follow() {
    if (m_broken)
        return;
    platform::Shell& shell = platform::GetShell();
    // An empty candidate counts as not opened without asking the shell, so an unset link falls
    // through to the next one.
    const auto open = [&shell](const std::string& link) { return !link.empty() && shell.OpenLink(link); };
    bool opened = open(m_link);
    if (!opened) {
        // m_link takes each candidate as it is tried, so LinkText() and the next click use the one
        // that opened.
        m_link = text().toStdString();
        opened = open(m_link);
    }
    if (!opened) {
        m_link = m_fallback;
        opened = open(m_link);
    }
    if (!opened) {
        platform::GetUserInteraction().Beep();
        m_broken = true;
        unsetCursor();
        if (!m_fallback.empty())
            KyrMessageBox("No web browser could open " + m_fallback + "\r\nOpen that page by hand.");
        return;
    }
    // The browser may take a while to show: say that the click was taken.
    SetStatusText("Opening " + m_link + " in the web browser");
    m_colour = QColor(128, 0, 128);
    update();
}

void CStaticLink::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Follow();
}

void CStaticLink::paintEvent(QPaintEvent* event) {
    // A broken text link is painted as a plain label, without underline or link colour.
    if (m_broken || !pixmap().isNull() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QFont underlined = font();
    underlined.setUnderline(true);
    painter.setFont(underlined);
    painter.setPen(m_colour);
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}
