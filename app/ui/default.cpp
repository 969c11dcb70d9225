/*
 * Fills a dialog with the four prepared configurations of the chosen function and, on OK, reads
 * the selected one into the case. exec() runs OnInitDialog, which sets the fields and calls
 * LoadConfigurations; a change of function calls it again. The models it reads belong to
 * m_configurations, and the frames only point at them, so a frame must let go before its model is
 * destroyed. The drawn models never enter the case: accept reads the file again through KyrDaq.
 */
#include "app/ui/default.h"

#include "app/casefiles.h"
#include "app/ui/pathtext.h"
#include "app/ui/probeconfigurationframe.h"
#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/functiontables.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "ground/m139data.h"
#include "instrument/kyrdaq.h"
#include "platform/impl/qttext.h"
#include "ui_default.h"

Default::Default(KyrDaq& daq, QWidget* parent)
    : QDialog(parent), m_daq(daq), m_ui(std::make_unique<Ui::Default>()) {
    m_ui->setupUi(this);
    // The order here ties a frame to its configuration: frame n shows the file numbered n + 1 and
    // reports clicks as n.
    m_frames = {m_ui->ctl1064, m_ui->ctl1065, m_ui->ctl1066, m_ui->ctl1067};
    for (int n = 0; n < kConfigurations; ++n) {
        m_frames[n]->SetCaption(QString::number(n + 1));
        connect(m_frames[n], &ProbeConfigurationFrame::clicked, this, [this, n] { OnClickFrame(n); });
    }
    connect(m_ui->ctl1, &QPushButton::clicked, this, &Default::accept);
    connect(m_ui->ctl2, &QPushButton::clicked, this, &Default::reject);
    connect(m_ui->ctl1016, &QPushButton::clicked, this, &Default::OnBrowse);
    connect(m_ui->ctl1098, &QComboBox::activated, this, &Default::OnSelChangeFunction);
}

Default::~Default() {
    // The frames point at the configurations, which go first.
    for (ProbeConfigurationFrame* frame : m_frames)
        frame->SetModel(nullptr);
}

// Builds the path from a zero-based n, so n = 2 gives the standard name followed by "3.PRM". A
// file that is not found still yields a path in the factory folder. The function indexes
// g_StandardNames unchecked, so callers rule out a negative one first.
std::string Default::ConfigurationPath(int function, int n) {
    const std::string name = common::CFormat("%s%d.PRM", g_StandardNames[function].c_str(), n + 1);
    return common::FindFactoryFile(name).value_or(GetFactoryDataDir() + name);
}

void Default::OnInitDialog() {
    m_ui->ctl1024->setText(PathToQString(m_daq.sCaseName));
    m_ui->ctl1023->setText(PathToQString(GetUserDataDir()));
    m_ui->ctl1098->clear();
    for (const std::string& name : g_FunctionNames)
        m_ui->ctl1098->addItem(platform::ToQString(name));
    // Index -1 leaves the list without a choice, which LoadConfigurations takes as having nothing
    // to read.
    m_ui->ctl1098->setCurrentIndex(iKyrFunction >= 0 && iKyrFunction < g_FunctionCount ? iKyrFunction : -1);
    LoadConfigurations();
}

int Default::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void Default::LoadConfigurations() {
    const int function = m_ui->ctl1098->currentIndex();
    for (int n = 0; n < kConfigurations; ++n) {
        // The frame drops its pointer before reset() destroys the model it points at.
        m_frames[n]->SetModel(nullptr);
        m_configurations[n].reset();
        if (function < 0)
            continue;
        auto model = std::make_unique<M139Data>();
        // A file that does not read leaves this slot null, and IsDrawn tests just that.
        if (KyrDaq::ReadFileDTElectrodes(ConfigurationPath(function, n), *model))
            m_configurations[n] = std::move(model);
        m_frames[n]->SetModel(m_configurations[n].get());
    }
    // Index 0 is selected even when its file did not read; ShowSelection then highlights no frame.
    m_selected = 0;
    ShowSelection();
    // Said plainly, or the four empty frames would look like a fault of the drawing.
    bool any = false;
    for (int n = 0; n < kConfigurations; ++n)
        any = any || IsDrawn(n);
    m_ui->noConfigurations->setVisible(!any && function >= 0);
    if (!any && function >= 0)
        m_ui->noConfigurations->setText(platform::ToQString(common::CFormat(
            "No probe configuration parameter files are installed for %s: the factory data folder "
            "holds none of %s1.PRM to %s%d.PRM.",
            g_FunctionNames[function].c_str(), g_StandardNames[function].c_str(),
            g_StandardNames[function].c_str(), kConfigurations)));
}

void Default::ShowSelection() {
    for (int n = 0; n < kConfigurations; ++n)
        m_frames[n]->SetSelected(n == m_selected && IsDrawn(n));
}

// isHidden() reports the label's own flag. isVisible() would also be false while the dialog itself
// is not on screen.
std::string Default::MissingConfigurationsText() const {
    return m_ui->noConfigurations->isHidden() ? std::string()
                                              : platform::FromQString(m_ui->noConfigurations->text());
}

bool Default::IsDrawn(int n) const {
    return n >= 0 && n < kConfigurations && m_configurations[n] != nullptr;
}

void Default::OnClickFrame(int n) {
    if (!IsDrawn(n))
        return;
    m_selected = n;
    ShowSelection();
}

void Default::OnSelChangeFunction(int) {
    LoadConfigurations();
}

void Default::OnBrowse() {
    // The chooser works on these local strings, so a cancelled choice leaves both fields as typed.
    std::string folder = QStringToPath(m_ui->ctl1023->text());
    std::string name = QStringToPath(m_ui->ctl1024->text());
    if (!ChooseCaseLocation("Select case directory...", folder, name))
        return;
    m_ui->ctl1023->setText(PathToQString(folder));
    m_ui->ctl1024->setText(PathToQString(name));
}

void Default::accept() {
    const int function = m_ui->ctl1098->currentIndex();
    if (function < 0 || function >= g_FunctionCount) {
        KyrMessageBox("Undefined Function");
        return;
    }
    const std::string name = common::TrimWhite(QStringToPath(m_ui->ctl1024->text()));
    if (name.empty()) {
        KyrMessageBox("Undefined Case Name");
        return;
    }
    std::string folder = QStringToPath(m_ui->ctl1023->text());
    if (!IsCaseNameValid(name) || !IsDirectoryNameValid(folder))
        return;
    // The reader works for the case's function; a file that does not read leaves the case, the
    // function and the folder as they were.
    const int previousFunction = iKyrFunction;
    iKyrFunction = function;
    // The names are rebuilt after iKyrFunction changes, and again when it is put back, so that
    // they match the function on both paths.
    BuildPlotQuantityNames();
    if (!m_daq.ReadFileDT(ConfigurationPath(function, m_selected), 0, 0)) {
        iKyrFunction = previousFunction;
        BuildPlotQuantityNames();
        KyrMessageBox("Undefined Default Parameters");
        return;
    }
    // Name and folder are stored only once the read has succeeded, which also lets the typed name
    // replace whatever name the read left in the case.
    m_daq.sCaseName = name;
    SetUserDataDir(folder);
    QDialog::accept();
}
