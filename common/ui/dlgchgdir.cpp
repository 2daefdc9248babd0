#include "common/ui/dlgchgdir.h"

#include "common/io/paths.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/folderbrowser.h"
#include "common/ui/unstorablepath.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Room for a dozen folders and a folder name of some length.
constexpr int kFolderListWidthPx = 250;
constexpr int kFolderListHeightPx = 200;

} // namespace

DlgChgDir::DlgChgDir(const QString &startFolder, ToolTips toolTips, QWidget *parent)
    : QDialog(parent)
    , m_browser(new FolderBrowser(this))
    , m_ok(DialogButtons::make(QStringLiteral("OK"), QStringLiteral("OKButton"), DialogButtons::Enter::Presses, this))
    , m_cancel(DialogButtons::make(QStringLiteral("Cancel"), QStringLiteral("CancelButton"),
                                   DialogButtons::Enter::PressesWhenFocused, this))
{
    setObjectName(QStringLiteral("DlgChgDir"));
    setWindowTitle(QStringLiteral("Change Dir"));
    if (toolTips == ToolTips::On) {
        m_ok->setToolTip(QStringLiteral("Change Directory"));
        m_cancel->setToolTip(QStringLiteral("Cancel Changing Directory"));
    }
    m_browser->folderList()->setFixedSize(kFolderListWidthPx, kFolderListHeightPx);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(m_browser);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &DlgChgDir::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A stored folder may have been removed since it was chosen; the
    // chooser must open all the same.
    if (!m_browser->openFolder(startFolder))
        m_browser->openFolder(Paths::programFolder());

    DialogStyle::makeFixed(*this);
}

QString DlgChgDir::folder() const
{
    return m_browser->folder();
}

void DlgChgDir::accept()
{
    // The folder ends up in the settings file; one it would save as "?" is
    // refused here, while the user can still choose another.
    if (UnstorablePath::refuses(folder(), this))
        return;
    QDialog::accept();
}
