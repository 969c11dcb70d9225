/*
 * Fills a small modal box once, in the constructor: a picture, a read-only style text built by
 * AboutText, and two picture links with their web pages. Nothing is read back from the controls,
 * so closing the box changes no program state.
 */
#include "app/ui/caboutdlg.h"

#include "app/appstartup.h"
#include "app/ui/bitmaps.h"
#include "ui_caboutdlg.h"

namespace {

constexpr int kAboutBitmap = 233;
// The resource numbers run against the order on screen: the first link shows 642 and the second
// 641.
constexpr int kFirstLinkBitmap = 642;
constexpr int kSecondLinkBitmap = 641;
constexpr char kFullName[] = "WinKYR, ground impedance and soil resistivity measurement and analysis";
// The pages of the two links (the string resources of the controls' ids).
constexpr char kFirstLinkPage[] = "https://www.winkyr.example/";
constexpr char kSecondLinkPage[] = "https://www.winkyr.example/support/";

}  // namespace

// An empty g_AppTitle falls back to kAppTitle, so the version line has a title even before the
// global is set.
QString CAboutDlg::AboutText() {
    return QString::fromLatin1(kFullName) + QStringLiteral(".\r\n\r\n\r\nVersion: ") +
           QString::fromStdString(g_AppTitle.empty() ? std::string(kAppTitle) : g_AppTitle) +
           QStringLiteral(".\r\n\r\n\r\n");
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CAboutDlg>()) {
    m_ui->setupUi(this);
    m_ui->picture->setPixmap(ResourceBitmap(kAboutBitmap, ResourceBitmapSize(kAboutBitmap)));
    m_ui->ctl1286->setPlainText(AboutText());
    m_ui->ctl61447->setPixmap(ResourceBitmap(kFirstLinkBitmap, ResourceBitmapSize(kFirstLinkBitmap)));
    m_ui->ctl61448->setPixmap(ResourceBitmap(kSecondLinkBitmap, ResourceBitmapSize(kSecondLinkBitmap)));
    // The link text is emptied and the page goes in as the fallback link; the tool tip shows that
    // same address.
    m_ui->ctl61447->SetLinkText({});
    m_ui->ctl61448->SetLinkText({});
    m_ui->ctl61447->SetFallbackLink(kFirstLinkPage);
    m_ui->ctl61448->SetFallbackLink(kSecondLinkPage);
    m_ui->ctl61447->setToolTip(QString::fromLatin1(kFirstLinkPage));
    m_ui->ctl61448->setToolTip(QString::fromLatin1(kSecondLinkPage));
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

CAboutDlg::~CAboutDlg() = default;
