/*
 * Puts a folder browser, a file list, a recipient row and two buttons into one dialog and wires
 * them together. Control runs from the browser to the file list: opening a folder there tells the
 * list which folder to show. Both ways of confirming end in accept(), which refuses while no file
 * is selected. No result is stored; folder(), selectedFileName() and recipient() read the widgets
 * when called, so the caller must ask before the dialog is destroyed.
 */
#include "client/transfer/ui/dlgsend.h"

#include "common/io/paths.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/dlgnofile.h"
#include "common/ui/filelistview.h"
#include "common/ui/folderbrowser.h"
#include "common/ui/keypressfilter.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

constexpr int kListWidthPx = 190;
constexpr int kListHeightPx = 190;

} // namespace

DlgSend::DlgSend(const QString &sendDirectory, bool multiSession, const QString &proposedRecipient, QWidget *parent)
    : QDialog(parent)
    , m_browser(new FolderBrowser(this))
    , m_files(new FileListView(this))
    , m_toLabel(new QLabel(QStringLiteral("Send To :"), this))
    , m_to(new QLineEdit(this))
    , m_ok(DialogButtons::make(QStringLiteral("OK"), QStringLiteral("OKButton"), DialogButtons::Enter::Presses, this))
    , m_cancel(DialogButtons::make(QStringLiteral("Cancel"), QStringLiteral("CancelButton"),
                                   DialogButtons::Enter::PressesWhenFocused, this))
{
    setObjectName(QStringLiteral("dlgsend"));
    setWindowTitle(QStringLiteral("Send Which File?"));
    m_toLabel->setObjectName(QStringLiteral("Label1"));
    m_to->setObjectName(QStringLiteral("Text1"));

    m_browser->folderList()->setFixedSize(kListWidthPx, kListHeightPx);
    m_files->setFixedSize(kListWidthPx, kListHeightPx);

    m_to->setText(proposedRecipient);
    // Nicknames have no spaces.
    new KeyPressFilter(KeyPressFilter::Rule::DropSpaces, *m_to);
    m_toLabel->setBuddy(m_to);
    // Hidden, not left out: outside a many-user session the box still holds the proposed text, and
    // recipient() still returns it.
    m_toLabel->setVisible(multiSession);
    m_to->setVisible(multiSession);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto *recipientRow = new QHBoxLayout;
    recipientRow->setSpacing(8);
    recipientRow->addWidget(m_toLabel);
    recipientRow->addWidget(m_to, 1);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);
    layout->addWidget(m_browser, 0, 0);
    // When the browser is taller than the folder list inside it, bottom alignment puts this
    // equally high list at the foot of the row.
    layout->addWidget(m_files, 0, 1, Qt::AlignBottom);
    layout->addLayout(buttons, 0, 2);
    // Row 1, column 0, one row high and two columns wide: the recipient row runs under both lists
    // but not under the buttons.
    layout->addLayout(recipientRow, 1, 0, 1, 2);

    // Connected before the first openFolder() below, so that the folder opened there can reach the
    // file list too.
    connect(m_browser, &FolderBrowser::folderOpened, m_files, &FileListView::setFolder);
    connect(m_files, &FileListView::fileDoubleClicked, this, &DlgSend::accept);
    connect(m_ok, &QPushButton::clicked, this, &DlgSend::accept);
    connect(m_cancel, &QPushButton::clicked, this, &DlgSend::reject);

    // A send folder that is gone (or was never set) opens the lists on the
    // working folder, or failing that on the program's own.
    if (!m_browser->openFolder(sendDirectory) && !m_browser->openFolder(QDir::currentPath()))
        m_browser->openFolder(Paths::programFolder());

    DialogStyle::makeFixed(*this);
}

QString DlgSend::folder() const
{
    return m_browser->folder();
}

QString DlgSend::selectedFileName() const
{
    const QModelIndexList selected = m_files->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    // Asks the model for the file name itself, not the text the view displays. Only the first
    // selected index counts.
    return selected.first().data(QFileSystemModel::FileNameRole).toString();
}

void DlgSend::selectFile(const QString &name)
{
    m_files->selectFile(name);
}

QString DlgSend::recipient() const
{
    return m_to->text();
}

// Overrides QDialog's slot so that the check also covers a double click. Returning early leaves
// the dialog running with its selection and recipient untouched.
void DlgSend::accept()
{
    if (selectedFileName().isEmpty()) {
        DlgNoFile message(this);
        message.exec();
        return;
    }
    QDialog::accept();
}

} // namespace ClientUi
