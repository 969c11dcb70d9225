/*
 * Builds the measurement bar and keeps its controls in maps keyed by control id, through which the
 * other methods reach them. The constructor makes the four button columns, the link picture and
 * the status area, and registers each label in m_fields before anything looks it up. A click
 * passes the button's id to the handler in m_onButton. The coordinates field and the progress bar
 * share one grid cell, and ShowProgress decides which of them is visible.
 */
#include "app/ui/dialogbar.h"

#include <algorithm>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/commandids.h"
#include "app/frameindicators.h"
#include "app/ui/bitmaps.h"

namespace {

constexpr int kLinkPicture = 1161;
constexpr int kStatusArea = 1193;

QString ControlName(int id) {
    return QStringLiteral("ctl%1").arg(id);
}

}  // namespace

DialogBar::DialogBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(6);

    // Each button with its lamp above it.
    struct ButtonSpec {
        int id;
        const char* text;
        int lamp;
        const char* tip;
    };
    const ButtonSpec buttons[] = {
        {cmd::kMeasure, "Measure", kLampMeasureControl, "Start a measurement of the active case"},
        {cmd::kPlayBack, "PlayBack", kLampPlayBackControl,
         "Play back the stored measurement of the active case"},
        {cmd::kStop, "STOP", kLampStopControl, "Stop the running measurement or computation"},
        {cmd::kPause, "Pause", kLampPauseControl, "Hold or resume the running measurement"},
    };
    for (const ButtonSpec& spec : buttons) {
        auto* column = new QGridLayout;
        column->setVerticalSpacing(2);
        auto* lamp = new QLabel(this);
        lamp->setObjectName(ControlName(spec.lamp));
        lamp->setAlignment(Qt::AlignCenter);
        lamp->setFixedHeight(16);
        // Registered before SetPicture runs at the end of this pass: SetPicture finds the lamp
        // through Field and returns silently when it is not in the map.
        m_fields[spec.lamp] = lamp;
        auto* button = new QPushButton(CommandIcon(spec.id), QString::fromLatin1(spec.text), this);
        button->setObjectName(ControlName(spec.id));
        button->setToolTip(QString::fromLatin1(spec.tip));
        button->setMinimumWidth(92);
        // The id is copied into the closure because spec refers to an array that ends with the
        // constructor. m_onButton is read at click time, so the handler may be set later; without
        // one a click does nothing.
        connect(button, &QPushButton::clicked, this, [this, id = spec.id] {
            if (m_onButton)
                m_onButton(id);
        });
        m_buttons[spec.id] = button;
        column->addWidget(lamp, 0, 0);
        column->addWidget(button, 1, 0);
        layout->addLayout(column);
        SetPicture(spec.lamp, kLampOff);
    }

    auto* link = new QLabel(this);
    link->setObjectName(ControlName(kLinkPicture));
    link->setFixedSize(36, 36);
    link->setAlignment(Qt::AlignCenter);
    link->setToolTip(QStringLiteral("State of the link to the unit"));
    m_fields[kLinkPicture] = link;
    layout->addSpacing(4);
    layout->addWidget(link);
    SetPicture(kLinkPicture, kLinkNoUnit);

    // The status area: a sunken panel holding the text fields.
    auto* area = new QFrame(this);
    area->setObjectName(ControlName(kStatusArea));
    area->setFrameShape(QFrame::StyledPanel);
    area->setFrameShadow(QFrame::Sunken);
    area->setAutoFillBackground(true);
    area->setBackgroundRole(QPalette::AlternateBase);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // The fields are created as children of the bar; this moves them into the sunken panel before
    // the grid places them.
    const auto place = [&](QLabel* field, int row, int column, int span = 1) {
        field->setParent(area);
        grid->addWidget(field, row, column, 1, span);
    };
    place(AddField(1287, "N/A", "Gain of the voltage channels"), 0, 0);
    place(AddField(1026, "N/A", "Gain of the current channel"), 0, 1);
    place(AddField(1191, "N/A", "Gain of the third channel"), 0, 2);
    place(AddField(1098, "Function", "Instrument function of the active case"), 0, 3);
    place(AddField(1099, "Probe Status", "Status of the probes"), 0, 4);
    // The span of 4 covers columns 0 to 3, below the gains and the function, so the status line
    // lands below the probe status in column 4.
    place(AddField(1040, "Coordinates", "Cursor values of the case view, progress of the acquisition"), 1, 0,
          4);
    place(AddField(1242, "Status", "Status of the running operation"), 1, 4);
    // The measurement's overall progress shares the coordinates' place, shown while one runs.
    m_progress = new QProgressBar(area);
    m_progress->setObjectName(QStringLiteral("measurementProgress"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(true);
    m_progress->setToolTip(QStringLiteral("Progress of the measurement"));
    // Ignoring the width hint keeps a long progress text from widening the bar, as AddField does
    // for the text fields.
    m_progress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Taking the field's height keeps the row from jumping when the two swap places. Field 1040
    // must therefore exist by now.
    m_progress->setFixedHeight(m_fields[1040]->sizeHint().height());
    m_progress->hide();
    grid->addWidget(m_progress, 1, 0, 1, 4);
    // The gain fields give up the stretching policy from AddField for a fixed width of 52 pixels.
    for (int id : {1287, 1026, 1191}) {
        m_fields[id]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_fields[id]->setFixedWidth(52);
        m_fields[id]->setAlignment(Qt::AlignCenter);
    }
    // Columns 3 and 4 share the width that the fixed gain columns leave, in a ratio of about 2 to
    // 3.
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(4, 3);
    layout->addWidget(area, 1);
}

// Creates a sunken text field and enters it in m_fields. Its first text is also kept in
// m_emptyTexts, so the text passed here is what ResetCaseFields later restores.
QLabel* DialogBar::AddField(int id, const char* text, const char* tooltip) {
    auto* field = new QLabel(QString::fromLatin1(text), this);
    field->setObjectName(ControlName(id));
    field->setFrameShape(QFrame::Panel);
    field->setFrameShadow(QFrame::Sunken);
    field->setAutoFillBackground(true);
    field->setBackgroundRole(QPalette::Base);
    field->setMargin(2);
    field->setToolTip(QString::fromLatin1(tooltip));
    field->setMinimumWidth(60);
    // With the width hint ignored, a long text is cut off rather than stretching the bar; the
    // minimum of 60 pixels still holds.
    field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_fields[id] = field;
    m_emptyTexts[id] = field->text();
    return field;
}

void DialogBar::ShowProgress(int percent, const QString& text) {
    // A negative percent only swaps the widgets back; the bar keeps its last value and format
    // while hidden.
    const bool running = percent >= 0;
    if (running) {
        // QProgressBar ignores a value outside its range, so 103 would leave the old position
        // standing; capped, it shows 100.
        m_progress->setValue(std::min(percent, 100));
        // QProgressBar replaces %p with the percentage: at 40 with the text "step 2" the bar reads
        // "40%  -  step 2". A %p, %v or %m inside the text would be replaced as well.
        m_progress->setFormat(QStringLiteral("%p%  -  ") + text);
    }
    m_progress->setVisible(running);
    m_fields[1040]->setVisible(!running);
}

void DialogBar::ResetCaseFields() {
    // The three gain fields are left out and keep their texts.
    for (int id : {1098, 1099, 1040, 1242})
        m_fields[id]->setText(m_emptyTexts[id]);
}

QLabel* DialogBar::Field(int id) const {
    const auto it = m_fields.find(id);
    // The lookup uses find because operator[] would add a null entry for an unknown id.
    return it == m_fields.end() ? nullptr : it->second;
}

QPushButton* DialogBar::Button(int id) const {
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void DialogBar::SetPicture(int control, int bitmap) {
    // An unknown control is skipped before m_pictures is written, so PictureOf keeps answering 0
    // for it.
    QLabel* label = Field(control);
    if (label == nullptr)
        return;
    const QSize size = ResourceBitmapSize(bitmap);
    label->setPixmap(ResourceBitmap(bitmap, size));
    m_pictures[control] = bitmap;
}

int DialogBar::PictureOf(int control) const {
    const auto it = m_pictures.find(control);
    return it == m_pictures.end() ? 0 : it->second;
}
