#include "app/ui/kyrview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/commandids.h"
#include "instrument/kyrdaq.h"
#include "app/kyrdoc.h"
#include "app/ui/ckyrapp.h"
#include "common/appdefaults.h"
#include "common/statustext.h"
#include "platform/api/clipboard.h"
#include "platform/api/printing.h"
#include "platform/api/services.h"
#include "platform/impl/qtdc.h"
#include "platform/impl/qtpictures.h"
#include "platform/impl/qttext.h"

namespace {

std::string FunctionName() {
    return iKyrFunction >= 0 && iKyrFunction < g_FunctionCount ? g_FunctionNames[iKyrFunction]
                                                               : std::string();
}

}  // namespace

KYRView::KYRView(KYRDoc& document, QWidget* parent) : QWidget(parent), m_document(document) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 120);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setRange(0, CaseView::kScrollRange);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
        using Code = CaseView::ScrollCode;
        Code code = Code::Other;
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
                code = Code::LineLeft;
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                code = Code::LineRight;
                break;
            case QAbstractSlider::SliderMove:
                code = Code::ThumbTrack;
                break;
            default:
                break;  // a page step changes nothing
        }
        const bool changed = m_state.Scroll(code, m_scrollBar->sliderPosition());
        m_scrollBar->setSliderPosition(m_state.scrollPosition);
        if (changed)
            UpdateZoom();
    });
}

QString KYRView::GetTitleText() const {
    return platform::ToQString(m_state.TitleText(m_document.GetTitle(), false));
}

void KYRView::OnDocumentMessage(int code, int /*value*/) {
    if (code == kDocRedrawViews)
        repaint();
}

void KYRView::UpdateZoom() {
    const CaseView::ZoomUpdate update = m_state.UpdateZoom();
    m_scrollBar->setVisible(update.showScrollBar);
    m_scrollBar->setValue(m_state.scrollPosition);
    if (update.redrawFrame)
        m_scrollBar->setGeometry(0, height() - m_scrollBar->sizeHint().height(), width(),
                                 m_scrollBar->sizeHint().height());
    repaint();
}

QRect KYRView::PlotArea() const {
    QRect area = rect();
    if (m_scrollBar->isVisible())
        area.setBottom(area.bottom() - m_scrollBar->height());
    return area;
}

void KYRView::DrawPicture(platform::Dc& dc, const platform::IntRect& rect) const {
    const KyrDaq* daq = m_document.pKyrDaq;
    std::string title = daq->TITLE.empty() ? daq->sCaseName : daq->TITLE;
    m_state.Draw(dc, rect, title, FunctionName(), g_LightScopeBackground != 0);
}

platform::Image KYRView::RenderImage(int width, int height) const {
    return platform::PaintImage(width, height, platform::Rgb(255, 255, 255), [&](platform::Dc& dc) {
        DrawPicture(dc, {0, 0, width, height});
    });
}

void KYRView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::QtDc dc(painter);
    const QRect area = PlotArea();
    // The drawing rectangle reaches one pixel past the client area, as the plot expects.
    DrawPicture(dc, {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    m_state.erase = 0;
}

void KYRView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int bar = m_scrollBar->sizeHint().height();
    m_scrollBar->setGeometry(0, height() - bar, width(), bar);
    m_state.erase = 1;
}

void KYRView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (iKyrFunction >= 0)
        SetFunctionText(FunctionName());
}

void KYRView::mousePressEvent(QMouseEvent* event) {
    const QRect area = PlotArea();
    if (event->button() == Qt::LeftButton) {
        UpdateZoom();
    } else if (event->button() == Qt::RightButton) {
        m_rightDrag = m_state.BeginDrag(event->position().toPoint().x(), area.left(), area.right());
        if (m_rightDrag)
            setCursor(Qt::ClosedHandCursor);
    }
}

void KYRView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_rightDrag || (event->buttons() & Qt::LeftButton))
        return;
    const QRect area = PlotArea();
    if (m_state.Drag(event->position().toPoint().x(), area.left(), area.right())) {
        UpdateZoom();
        m_scrollBar->setValue(m_state.scrollPosition);
    }
}

void KYRView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        SetCoordinatesText("");
    if (event->button() == Qt::RightButton) {
        m_rightDrag = false;
        unsetCursor();
    }
}

void KYRView::wheelEvent(QWheelEvent* event) {
    // Qt counts 120 per notch, as the wheel units of the zoom factor do.
    m_state.Wheel(event->angleDelta().y(), (event->modifiers() & Qt::ControlModifier) != 0);
    UpdateZoom();
    event->accept();
}

void KYRView::CopyToClipboard() {
    const int width = CaseView::kCopyWidth;
    const int height = CaseView::kCopyHeight;
    const std::string svg = platform::PaintSvg(width, height, [&](platform::Dc& dc) {
        DrawPicture(dc, {0, 0, width, height});
    });
    const QRect area = PlotArea();
    const platform::Image image = RenderImage(area.width(), area.height());
    platform::Clipboard& clipboard = platform::GetClipboard();
    clipboard.SetVectorPicture(svg);
    clipboard.SetImage(image);
    update();
}

void KYRView::Print(bool preview) {
    const QRect area = PlotArea();
    const int clientWidth = area.width();
    const int clientHeight = area.height();
    const auto painter = [this, clientWidth, clientHeight](platform::Dc& dc, int) {
        const platform::DeviceCaps caps = dc.GetDeviceCaps();
        const CaseView::PrintLayout layout =
            CaseView::PrintRectangle(caps.horzRes, caps.vertRes, clientWidth, clientHeight);
        DrawPicture(dc, layout.rect);
        return false;  // one page
    };
    const std::string job = m_document.GetTitle();
    platform::Printing& printing = platform::GetPrinting();
    if (preview)
        printing.Preview(job, AppPageSetup(), painter);
    else
        printing.Print(job, AppPageSetup(), painter);
}

std::optional<CommandState> KYRView::QueryCommand(int id) {
    switch (id) {
        case cmd::kCopy:
        case cmd::kChangeBackgroundColor:
        case cmd::kPrint:
        case cmd::kPrintDirect:
        case cmd::kPrintPreview:
            return CommandState{};
        default:
            return std::nullopt;
    }
}

void KYRView::RunCommand(int id) {
    switch (id) {
        case cmd::kCopy:
            CopyToClipboard();
            break;
        case cmd::kChangeBackgroundColor:
            g_LightScopeBackground = g_LightScopeBackground == 0 ? 1 : 0;
            m_document.BroadcastToViews(nullptr, kDocRedrawViews, 0);
            break;
        case cmd::kPrint:
        case cmd::kPrintDirect:
            Print(false);
            break;
        case cmd::kPrintPreview:
            Print(true);
            break;
        default:
            break;
    }
}
