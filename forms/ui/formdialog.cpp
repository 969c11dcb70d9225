/*
 * Puts a CxDialog form on screen as a Qt dialog: real widgets for its buttons, fields, lists and
 * scroll bars, and a canvas on which the form paints the rest. User input goes from the widgets to
 * the form's On... handlers, and the form answers through RedrawItem, InvalidateForm and
 * EndDialog. The canvas paints into an image buffer, either completely when marked dirty or at
 * once through PaintNow, and paint events only copy that buffer. The form's items hold plain
 * pointers to controls owned by the dialog, so the destructor clears them.
 */
#include "forms/ui/formdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxlistbox.h"
#include "forms/cxoglbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/helplauncher.h"
#include "forms/ui/formcontrols.h"
#include "platform/api/clipboard.h"
#include "platform/api/services.h"
#include "platform/impl/qtdc.h"
#include "platform/impl/qtpictures.h"
#include "platform/impl/qttext.h"

namespace forms::ui {

namespace {

/// Room between a several-line field's edge and its text, in pixels.
constexpr int kFieldMargin = 2;

// The values are added together: left and middle held give 1 + 16 = 17. No button held gives 0.
int KeyFlags(Qt::MouseButtons buttons) {
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= 1;
    if (buttons & Qt::RightButton)
        flags |= 2;
    if (buttons & Qt::MiddleButton)
        flags |= 16;
    return flags;
}

// Fractions are cut off towards zero, so 10.9 becomes 10.
platform::IntPoint PointOf(const QPointF& p) {
    return {static_cast<int>(p.x()), static_cast<int>(p.y())};
}

// The main Enter key and the one on the keypad count as the same key. Whatever maps to Other is
// left to the control that has the focus.
FormKey KeyOf(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return FormKey::Enter;
        case Qt::Key_Down:
            return FormKey::Down;
        case Qt::Key_Up:
            return FormKey::Up;
        case Qt::Key_Tab:
            return FormKey::Tab;
        case Qt::Key_Delete:
            return FormKey::Delete;
        case Qt::Key_F5:
            return FormKey::F5;
        case Qt::Key_F6:
            return FormKey::F6;
        default:
            return FormKey::Other;
    }
}

// An OpenGL box's window: mouse motion turns and moves the owner's scene.
class GlBoxWidget final : public QWidget {
public:
    GlBoxWidget(CxOglBox& box, QWidget* parent) : QWidget(parent), m_box(box) {
        // Without this Qt would not paint the palette's window colour, and the box would not show
        // the scene's clear colour as its background.
        setAutoFillBackground(true);
        QPalette p = palette();
        float rgb[3];
        box.ClearColour(rgb);
        p.setColor(QPalette::Window, QColor::fromRgbF(rgb[0], rgb[1], rgb[2]));
        setPalette(p);
    }

protected:
    // Mouse tracking stays off for this widget, so Qt sends moves only while a button is held.
    void mouseMoveEvent(QMouseEvent* e) override {
        m_box.MouseMove(KeyFlags(e->buttons()), static_cast<int>(e->position().x()),
                        static_cast<int>(e->position().y()));
    }
    // Sets the point a drag starts from; otherwise m_lastMouse would still hold a position from
    // before the press.
    void mousePressEvent(QMouseEvent* e) override { m_box.m_lastMouse = PointOf(e->position()); }

private:
    CxOglBox& m_box;
};

}  // namespace

// m_initialising is 1 for the whole construction, so form code called from here can tell set-up
// from user input. The window is attached before the controls are made, and the placement comes
// after FitToVisibleItems.
FormDialog::FormDialog(CxDialog& form, QWidget* parent) : QDialog(parent), m_form(form) {
    m_form.m_initialising = 1;
    setWindowTitle(platform::ToQString(m_form.WindowTitle()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("Copy"), this, [this] { m_form.OnCopyForm(); });
    menu->addAction(QStringLiteral("Print"), this, [this] { m_form.OnPrintForm(); });
    menu->addAction(QStringLiteral("Help"), this, [this] { m_form.OnHelp(); });
    // The bar is handed to the layout as its menu bar rather than as an ordinary item, which is
    // how PlaceWindow finds it again to add its height.
    layout->setMenuBar(menu);
    m_canvas = new FormCanvas(m_form, this);
    layout->addWidget(m_canvas);

    // Needs both a positive interval and a handler. The ticks come from the event loop, and
    // m_timerId is 1 while the timer runs and -1 once StopTimer has been called.
    if (m_form.m_timerInterval > 0 && m_form.m_onTimer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, [this] { m_form.OnTimer(); });
        m_timer->start(m_form.m_timerInterval);
        m_form.m_timerId = 1;
    }
    m_form.AttachWindow(this);
    CreateControls();
    m_form.FitToVisibleItems();
    PlaceWindow(true);
    m_form.m_onHelp = forms::GetHelpLauncher();
    m_form.m_initialising = 0;
    if (m_form.m_startHidden)
        hide();
}

FormDialog::~FormDialog() {
    StopTimer();
    // Values are collected while the controls still exist: the dialog's members go after this
    // body, and the child widgets later still in QWidget's destructor. Moving this below the
    // clearing of the pointers would leave the items with no control to read.
    m_form.CollectValues();
    m_form.AttachWindow(nullptr);
    for (CxEditTable* grid : [this] {
             std::vector<CxEditTable*> grids;
             for (int i = 0; CxEditTable* g = m_form.EditTable(i); ++i)
                 grids.push_back(g);
             return grids;
         }()) {
        // The items belong to the form, which can outlive this window, while their controls are
        // destroyed with it; a pointer left here would dangle.
        grid->m_editor = nullptr;
        grid->m_scrollBar = nullptr;
    }
    for (int i = 0; CxPinax* table = m_form.Table(i); ++i)
        table->m_hBar = table->m_vBar = nullptr;
    for (int i = 0; CxOglBox* box = m_form.OglBox(i); ++i)
        box->m_control = nullptr;
}

// Each kind of item follows the same pattern: make the widget as a child of the canvas, wrap it in
// a control, give the item a plain pointer and move the ownership into m_controls. Moving the
// unique_ptr does not move the control, so the item's pointer stays good. Items that are not
// loaded get no control.
void FormDialog::CreateControls() {
    QButtonGroup* group = nullptr;
    for (int i = 0; CxButton* item = m_form.Button(i); ++i) {
        if (!item->IsLoaded())
            continue;
        const int id = item->ControlId();
        if (item->m_buttonType == CxButton::kCheckBox || item->m_buttonType == CxButton::kRadioFirst ||
            item->m_buttonType == CxButton::kRadio) {
            QAbstractButton* widget = item->m_buttonType == CxButton::kCheckBox
                                          ? static_cast<QAbstractButton*>(new QCheckBox(m_canvas))
                                          : new QRadioButton(m_canvas);
            if (item->m_buttonType != CxButton::kCheckBox) {
                // All radio buttons share the canvas as parent, and Qt's automatic exclusion would
                // make them one single set. The button groups take over that job.
                widget->setAutoExclusive(false);
                // The sequence first, radio, radio, first, radio gives two groups, of three and of
                // two buttons. A plain radio button with no group before it opens one, and a check
                // box in between does not end a group.
                if (item->m_buttonType == CxButton::kRadioFirst || group == nullptr) {
                    group = new QButtonGroup(this);
                    group->setExclusive(true);
                }
                group->addButton(widget);
            }
            auto control = std::make_unique<FormButton>(widget);
            control->SetCheck(item->m_checked);
            control->SetCaption(item->m_caption);
            item->m_control = control.get();
            // Qt emits clicked for a user's click and not for setChecked, so setting the state
            // from code does not run the button's command.
            connect(widget, &QAbstractButton::clicked, this, [this, id] { m_form.OnButtonCommand(id); });
            m_controls.push_back(std::move(control));
        } else {
            auto* widget = new OwnerDrawnButton(*item, m_canvas);
            auto control = std::make_unique<FormButton>(widget);
            control->SetCaption(item->m_caption);
            item->m_control = control.get();
            connect(widget, &QAbstractButton::clicked, this, [this, id] { m_form.OnButtonCommand(id); });
            // With the filter, Enter on a focused push button goes through eventFilter and counts
            // as the form's Enter or OK, not as a press of that button.
            widget->installEventFilter(this);
            m_controls.push_back(std::move(control));
        }
    }
    for (int i = 0; CxEditBox* item = m_form.EditBox(i); ++i) {
        if (!item->IsLoaded())
            continue;
        const int id = item->ControlId();
        std::unique_ptr<FormEdit> control;
        if (item->m_lineCount > 1) {
            // Without horizontal scrolling the lines wrap at the field's width; each scroll bar
            // is shown only when asked for and only in a direction the field scrolls in.
            // The item draws the field's edge itself; the control fills the inside.
            auto* widget = new QPlainTextEdit(m_canvas);
            widget->setFrameShape(QFrame::NoFrame);
            widget->document()->setDocumentMargin(kFieldMargin);
            widget->setLineWrapMode(item->m_autoHScroll != 0 ? QPlainTextEdit::NoWrap
                                                             : QPlainTextEdit::WidgetWidth);
            // With bars asked for, m_autoHScroll 0 and m_autoVScroll 1, only the vertical bar
            // appears.
            const bool bars = item->m_scrollBars != 0;
            widget->setHorizontalScrollBarPolicy(bars && item->m_autoHScroll != 0 ? Qt::ScrollBarAlwaysOn
                                                                                  : Qt::ScrollBarAlwaysOff);
            widget->setVerticalScrollBarPolicy(bars && item->m_autoVScroll != 0 ? Qt::ScrollBarAlwaysOn
                                                                                : Qt::ScrollBarAlwaysOff);
            // FormEdit takes either a line edit or a text edit and tells them apart by which
            // pointer is null, so exactly one must be given.
            control = std::make_unique<FormEdit>(nullptr, widget);
            if (item->m_upperCase != 0)
                control->ConvertInputToCapitals();
            // Qt calls slots in the order they were connected. Since the conversion to capitals
            // connects first, OnEditChange finds the text already converted.
            connect(widget, &QPlainTextEdit::textChanged, this, [this, id] { m_form.OnEditChange(id); });
        } else {
            auto* widget = new QLineEdit(m_canvas);
            widget->setFrame(false);
            // Zero or less means that no limit is given, and Qt's own default stays.
            if (item->m_maxLength > 0)
                widget->setMaxLength(item->m_maxLength);
            // Standing on the field's bottom, a line that is taller than the field (its font just
            // fits the letters) gives up the empty room for accents, never its descenders.
            widget->setAlignment(Qt::AlignBottom | (item->m_alignment == 1   ? Qt::AlignHCenter
                                                    : item->m_alignment == 2 ? Qt::AlignRight
                                                                             : Qt::AlignLeft));
            // textEdited is emitted for the user's edits only, so a text set from code does not
            // come back as a change.
            connect(widget, &QLineEdit::textEdited, this, [this, id] { m_form.OnEditChange(id); });
            control = std::make_unique<FormEdit>(widget, nullptr);
            if (item->m_upperCase != 0)
                control->ConvertInputToCapitals();
        }
        control->Widget()->installEventFilter(this);
        // A field without area (a form may keep an item only for its position) takes no input.
        if (item->m_design.x1 == item->m_design.x2 || item->m_design.y1 == item->m_design.y2)
            control->Widget()->setFocusPolicy(Qt::NoFocus);
        // For a several-line field this call can trigger OnEditChange, because textChanged also
        // reports changes made by code; m_initialising is still 1 at that time.
        control->SetText(item->m_text);
        control->SetEnabled(item->m_enabled != 0);
        control->SetColours(item->m_textColour, item->CurrentBackColour(forms::kButtonFaceColour));
        item->m_control = control.get();
        m_controls.push_back(std::move(control));
    }
    for (int i = 0; CxListBox* item = m_form.ListBox(i); ++i) {
        if (!item->IsLoaded())
            continue;
        const int id = item->ControlId();
        auto* widget = new QComboBox(m_canvas);
        auto control = std::make_unique<FormList>(widget);
        control->Fill(item->ShownEntries());
        control->SetCurSel(item->m_curSel);
        control->SetEnabled(item->m_enabled != 0);
        // This signal also fires when code changes the index. FormList blocks signals in Fill and
        // SetCurSel, so selections made through it do not reach OnListChange.
        connect(widget, &QComboBox::currentIndexChanged, this, [this, id] { m_form.OnListChange(id); });
        widget->installEventFilter(this);
        item->m_control = control.get();
        m_controls.push_back(std::move(control));
    }
    for (int i = 0; CxPinax* table = m_form.Table(i); ++i) {
        // A table that has not been sized gets no scroll bars, and its pointers to them are left
        // alone.
        if (!table->IsLoaded() || !table->m_sized)
            continue;
        const auto bar = [&](Qt::Orientation orientation) {
            auto* widget = new QScrollBar(orientation, m_canvas);
            const bool vertical = orientation == Qt::Vertical;
            // Dragging, arrow clicks and page clicks all arrive here as a new value and are passed
            // on as ThumbPosition. FormScrollBar::SetScroll blocks signals, so a position set by
            // the table does not return as a scroll.
            connect(widget, &QScrollBar::valueChanged, this,
                    [table, vertical](int v) { table->OnScroll(vertical, ScrollCode::ThumbPosition, v); });
            auto control = std::make_unique<FormScrollBar>(widget);
            ScrollBarControl* raw = control.get();
            m_controls.push_back(std::move(control));
            return raw;
        };
        if (table->m_hScrollBar)
            table->m_hBar = bar(Qt::Horizontal);
        if (table->m_vScrollBar)
            table->m_vBar = bar(Qt::Vertical);
        // Comes after both bars have been made, so that one call can set them up together.
        table->UpdateScrollBars();
    }
    for (int i = 0; CxEditTable* grid = m_form.EditTable(i); ++i) {
        if (!grid->IsLoaded())
            continue;
        // One line edit serves all cells of a grid. It starts hidden, since no cell is being
        // edited yet.
        auto* editor = new QLineEdit(m_canvas);
        editor->setAlignment(grid->m_cellAlignment == 1   ? Qt::AlignHCenter
                             : grid->m_cellAlignment == 2 ? Qt::AlignRight
                                                          : Qt::AlignLeft);
        editor->hide();
        editor->installEventFilter(this);
        // The grid takes over the text with each edit the user makes, not when the editor is left.
        // Loading a cell's text from code does not emit textEdited and so commits nothing.
        connect(editor, &QLineEdit::textEdited, this, [grid] { grid->CommitEdit(); });
        auto control = std::make_unique<FormEdit>(editor, nullptr);
        grid->m_editor = control.get();
        // Pairs each grid with its editor so that GridWithFocus can get from the focused widget
        // back to the grid.
        m_cellEditors.emplace_back(grid, control.get());
        m_controls.push_back(std::move(control));
        if (grid->m_scrollBarShown) {
            auto* widget = new QScrollBar(Qt::Vertical, m_canvas);
            connect(widget, &QScrollBar::valueChanged, this,
                    [grid](int v) { grid->OnScroll(ScrollCode::ThumbPosition, v); });
            auto bar = std::make_unique<FormScrollBar>(widget);
            grid->m_scrollBar = bar.get();
            m_controls.push_back(std::move(bar));
            grid->UpdateScrollBar();
            // With 20 rows of which 8 are visible, SetScroll makes the range 0 to 12, so the last
            // position shows rows 12 to 19 counted from 0.
            grid->m_scrollBar->SetScroll(0, grid->m_rows, grid->m_visibleRows, grid->m_firstVisibleRow);
        }
    }
    for (int i = 0; CxOglBox* box = m_form.OglBox(i); ++i) {
        if (!box->IsLoaded())
            continue;
        auto control = std::make_unique<FormChild>(new GlBoxWidget(*box, m_canvas));
        box->m_control = control.get();
        m_controls.push_back(std::move(control));
    }
}

void FormDialog::LayoutWindow() {
    PlaceWindow(false);
}

// The form computes the outer rectangle from the screen size and the window's present position;
// this method turns it into window, canvas and client sizes. The flag tells the form whether this
// is the first placement or a later one from LayoutWindow.
void FormDialog::PlaceWindow(bool firstPlacement) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The fixed size is used only when Qt reports no screen.
    const QRect geometry = screen != nullptr ? screen->geometry() : QRect(0, 0, 1284, 1024);
    const platform::IntRect rect =
        m_form.Layout(geometry.width(), geometry.height(), firstPlacement, {x(), y()});
    // The height includes room for the title and menu bars; the title bar is the window frame's.
    const int menu = layout()->menuBar() != nullptr ? layout()->menuBar()->sizeHint().height() : 0;
    // A rectangle 650 high gives a client area of 600; with a menu bar of 22 the window is set to
    // 622, because setGeometry does not count the title bar.
    const int clientHeight = rect.Height() - 50;
    setGeometry(rect.left, rect.top, rect.Width(), clientHeight + menu);
    m_canvas->resize(rect.Width(), clientHeight);
    // Set here and not left to FormCanvas::resizeEvent, because Qt holds back resize events of a
    // window that is not visible, as during construction. The transform is computed from the new
    // sizes, so it comes last.
    m_form.m_clientRect = {0, 0, rect.Width(), clientHeight};
    m_form.ComputeWindowTransform();
}

// Returns null when the focus is on anything but a cell editor; HandleFormKey passes the result
// on, so the form knows which grid a key is meant for.
CxEditTable* FormDialog::GridWithFocus() const {
    // The dialog's own focus child: the same whether or not the window is the active one.
    QWidget* focus = focusWidget();
    for (const auto& [grid, editor] : m_cellEditors) {
        if (editor->Widget() == focus)
            return grid;
    }
    return nullptr;
}

bool FormDialog::HandleFormKey(int qtKey) {
    const FormKey key = KeyOf(qtKey);
    if (key == FormKey::Other)
        return false;
    bool used = false;
    // PaintNow runs the lambda before it returns, so `used` is final on the next line. The form
    // gets a context because handling a key may draw.
    m_canvas->PaintNow([&](platform::Dc& dc) { used = m_form.PreTranslateKey(dc, key, GridWithFocus()); });
    return used;
}

bool FormDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The form has the first say on each key. What it does not use goes on to the control,
        // except Enter, which means OK outside a several-line field; inside one it must pass
        // through to start a new line.
        if (HandleFormKey(key->key()))
            return true;
        const bool multiLine = qobject_cast<QPlainTextEdit*>(watched) != nullptr;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !multiLine) {
            m_form.OnOK();
            // Returning true stops the event here, so the control does not act on the same Enter
            // as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
    // Keys that reach the window itself (no control took them) get the form's handling too.
    if (HandleFormKey(event->key()))
        return;
    // QDialog's own handling follows, in which Escape calls reject() and so ends up in the form's
    // OnCancel.
    QDialog::keyPressEvent(event);
}

// The immediate way draws the item alone on top of the buffer, so whatever it does not cover stays
// as it was; the invalidating way repaints the complete form.
void FormDialog::RedrawItem(CxObject& item, bool invalidate) {
    // An invalidated item is painted with the next paint, as the state that follows the request
    // (a grid's editing flag, for instance) must show; otherwise it is painted at once.
    if (invalidate) {
        m_canvas->Invalidate();
        return;
    }
    m_canvas->PaintNow([&](platform::Dc& dc) { item.Draw(&dc, &m_form.m_transform); });
}

void FormDialog::InvalidateForm() {
    m_canvas->Invalidate();
}

void FormDialog::EndDialog(int result) {
    // Must be set before closing: until then closeEvent ignores the event and asks the form again
    // through OnClose, and the window would stay open.
    m_ended = true;
    StopTimer();
    if (m_form.m_modeless) {
        // A modeless dialog has no caller waiting to delete it, so closing does. Qt deletes it
        // later from the event loop, which lets the form code that called EndDialog return first.
        // A modal dialog is left to its owner.
        setAttribute(Qt::WA_DeleteOnClose, true);
        QDialog::done(result);
        close();
    } else {
        QDialog::done(result);
    }
}

// May be called repeatedly and without a timer; both EndDialog and the destructor do so.
void FormDialog::StopTimer() {
    if (m_timer != nullptr)
        m_timer->stop();
    m_form.m_timerId = -1;
}

void FormDialog::PaintNow(const std::function<void(platform::Dc&)>& paint) {
    m_canvas->PaintNow(paint);
}

void FormDialog::CopyForm() {
    const platform::IntRect client = m_form.m_clientRect;
    // The copy is painted afresh by PaintCopy at the client size, not taken from the canvas
    // buffer, so it can differ from what the screen shows.
    const platform::Image image = platform::PaintImage(client.Width(), client.Height(), m_form.m_formColour,
                                                       [this](platform::Dc& dc) { m_form.PaintCopy(dc); });
    // When no image could be made, the clipboard keeps its contents.
    if (!image.IsNull())
        platform::GetClipboard().SetImage(image);
    m_canvas->Invalidate();
}

// Qt's own ways of accepting a dialog land here and only ask the form. The window closes when
// EndDialog is called, so a form that refuses its input stays open.
void FormDialog::accept() {
    m_form.OnOK();
}

// Reached by Escape among others; as with accept, nothing closes until EndDialog is called.
void FormDialog::reject() {
    m_form.OnCancel();
}

void FormDialog::closeEvent(QCloseEvent* event) {
    if (m_ended) {
        QDialog::closeEvent(event);
        return;
    }
    // The close button of the window frame is only a request: the event is refused and the form
    // decides in OnClose.
    event->ignore();
    m_form.OnClose();
}

FormCanvas::FormCanvas(CxDialog& form, QWidget* parent) : PointerWidget(parent), m_form(form) {
    // paintEvent covers the canvas with the buffer, so Qt need not clear the background first,
    // which avoids flicker. Mouse tracking makes moves arrive with no button held, too.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

// Only marks and schedules; several calls before the next paint cost a single rendering.
void FormCanvas::Invalidate() {
    m_dirty = true;
    update();
}

void FormCanvas::RenderIfDirty() {
    // While a context is active the buffer already has a painter, and Qt allows only one at a time
    // on an image.
    if (m_activeDc != nullptr)
        return;
    const QSize size = this->size();
    if (m_buffer.size() != size) {
        // A width or height of 0 is raised to 1, because a QPainter cannot work on a null image.
        m_buffer = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        m_dirty = true;
    }
    if (!m_dirty)
        return;
    // Cleared before painting, so that an Invalidate made by an item while it paints is kept for
    // the next rendering.
    m_dirty = false;
    const std::uint32_t c = m_form.m_formColour;
    // The lowest byte is red: 0x00C0D0E0 gives red 224, green 208 and blue 192.
    m_buffer.fill(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    QPainter painter(&m_buffer);
    platform::QtDc dc(painter);
    m_activeDc = &dc;
    m_form.PaintItems(dc);
    // Drawn after the items so that the cursors lie over the plots.
    if (m_form.m_plotCursorOn)
        m_form.DrawPlotCursors(dc);
    m_activeDc = nullptr;
}

void FormCanvas::PaintNow(const std::function<void(platform::Dc&)>& paint) {
    // A redraw asked for while painting (a plot redrawn by a mouse move) uses the same context.
    if (m_activeDc != nullptr) {
        paint(*m_activeDc);
        return;
    }
    // Brings the buffer up to date first; otherwise a later full rendering of a dirty form would
    // wipe out what `paint` is about to draw.
    RenderIfDirty();
    {
        // The inner block ends this painter before the update is requested. m_activeDc is set only
        // while the context lives, and reset before it goes.
        QPainter painter(&m_buffer);
        platform::QtDc dc(painter);
        m_activeDc = &dc;
        paint(dc);
        m_activeDc = nullptr;
    }
    update();
}

// The reference stays tied to the canvas: later painting changes the image behind it, so copy it
// to keep a picture.
const QImage& FormCanvas::Buffer() {
    RenderIfDirty();
    return m_buffer;
}

void FormCanvas::paintEvent(QPaintEvent*) {
    RenderIfDirty();
    QPainter painter(this);
    painter.drawImage(0, 0, m_buffer);
}

void FormCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The client rectangle and the transform are renewed before the canvas is marked dirty, so the
    // next rendering uses the new size.
    m_form.m_clientRect = {0, 0, width(), height()};
    m_form.ComputeWindowTransform();
    Invalidate();
}

void FormCanvas::OnPointer(const platform::PointerInput& input) {
    using Handler = void (CxDialog::*)(platform::Dc&, int, platform::IntPoint);
    CxDialog& form = m_form;
    const platform::IntPoint p = PointOf(input.position);
    // The forms are told the buttons held, not the Shift and Ctrl keys.
    const int flags = input.keys & platform::MouseKeys::kButtons;
    // A press, release or double click goes to the form's handler of the left or right button.
    const auto of = [&input](Handler left, Handler right) {
        // Any other button, the middle one for instance, yields null and calls no handler.
        return input.button == Qt::LeftButton ? left : input.button == Qt::RightButton ? right : nullptr;
    };
    Handler button = nullptr;
    if (input.action == platform::PointerAction::Press)
        button = of(&CxDialog::OnLButtonDown, &CxDialog::OnRButtonDown);
    else if (input.action == platform::PointerAction::Release)
        button = of(&CxDialog::OnLButtonUp, &CxDialog::OnRButtonUp);
    else if (input.action == platform::PointerAction::DoubleClick)
        button = of(&CxDialog::OnLButtonDblClk, &CxDialog::OnRButtonDblClk);
    // The handler runs inside PaintNow, so it can draw with the context it is given, and redraws
    // it asks for through RedrawItem share that context. The screen is updated once when it
    // returns.
    PaintNow([&](platform::Dc& dc) {
        if (input.action == platform::PointerAction::Move)
            form.OnMouseMove(dc, flags, p);
        else if (input.action == platform::PointerAction::Wheel)
            form.OnMouseWheel(dc, flags, input.wheelDelta, p);
        else if (button != nullptr)
            (form.*button)(dc, flags, p);
    });
}

}  // namespace forms::ui
