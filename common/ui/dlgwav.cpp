/*
 * Lets the user browse folders, try out sounds and accept one. Opening a folder in the browser
 * refills the file list, and choosing a file there writes its full path into the m_selected label.
 * That label is the only store of the choice: playing, accepting and soundFile() all read its
 * text. m_settingFile keeps the path given at the start, for reject() to hand back to the player.
 */
#include "common/ui/dlgwav.h"

#include "common/core/waveplayer.h"
#include "common/io/paths.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/dlgnofile.h"
#include "common/ui/filelistview.h"
#include "common/ui/folderbrowser.h"
#include "common/ui/unstorablepath.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kListWidthPx = 190;
constexpr int kListHeightPx = 190;
// The selected path wraps inside this width instead of widening the window.
constexpr int kSelectedFileWidthPx = 2 * kListWidthPx;

// Enter presses the button the caller chose (the server's chooser plays,
// the client's takes the file); the others take it only while focused.
DialogButtons::Enter enterFor(DlgWav::DefaultButton defaultButton, DlgWav::DefaultButton button)
{
    // With Play as the caller's default, Play gets Presses and OK gets PressesWhenFocused; with Ok
    // it is the other way round.
    return defaultButton == button ? DialogButtons::Enter::Presses : DialogButtons::Enter::PressesWhenFocused;
}

} // namespace

// The player is held by reference and must outlive the dialog.
DlgWav::DlgWav(const QString &soundFile, WavePlayer &player, DefaultButton defaultButton, QWidget *parent)
    : QDialog(parent)
    , m_player(player)
    , m_settingFile(soundFile)
    , m_browser(new FolderBrowser(this))
    , m_files(new FileListView(this))
    , m_selected(new QLabel(soundFile, this))
    , m_play(DialogButtons::make(QStringLiteral("Play"), QStringLiteral("playbutton"),
                                 enterFor(defaultButton, DefaultButton::Play), this))
    , m_ok(DialogButtons::make(QStringLiteral("OK"), QStringLiteral("OKButton"),
                               enterFor(defaultButton, DefaultButton::Ok), this))
    , m_cancel(DialogButtons::make(QStringLiteral("Cancel"), QStringLiteral("CancelButton"),
                                   DialogButtons::Enter::PressesWhenFocused, this))
{
    setObjectName(QStringLiteral("dlgwav"));
    setWindowTitle(QStringLiteral("Wake Up Sound Select"));
    m_selected->setObjectName(QStringLiteral("Label2"));

    m_files->setNameFilters({QStringLiteral("*.wav")});
    m_browser->folderList()->setFixedSize(kListWidthPx, kListHeightPx);
    m_files->setFixedSize(kListWidthPx, kListHeightPx);

    auto *caption = new QLabel(QStringLiteral("Selected File"), this);
    DialogStyle::makeBold(*caption);
    // The text is a path and is read back as one, so nothing in a file name may be taken for
    // markup.
    m_selected->setTextFormat(Qt::PlainText);
    m_selected->setWordWrap(true);
    m_selected->setFixedWidth(kSelectedFileWidthPx);
    m_selected->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_play);
    buttons->addSpacing(8);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);
    layout->addWidget(m_browser, 0, 0);
    // The browser stacks its drive box and path above its folder list. Both lists have the same
    // fixed height, so aligning this one to the bottom puts them side by side.
    layout->addWidget(m_files, 0, 1, Qt::AlignBottom);
    layout->addLayout(buttons, 0, 2);
    auto *selectedRow = new QHBoxLayout;
    selectedRow->setSpacing(8);
    selectedRow->addWidget(caption, 0, Qt::AlignTop);
    selectedRow->addWidget(m_selected, 1, Qt::AlignTop);
    layout->addLayout(selectedRow, 1, 0, 1, 3);

    // This must be connected before the first openFolder() below, whose folderOpened signal gives
    // the file list its starting folder.
    connect(m_browser, &FolderBrowser::folderOpened, m_files, &FileListView::setFolder);
    connect(m_files, &FileListView::fileSelected, this, &DlgWav::selectFile);
    connect(m_files, &FileListView::fileDoubleClicked, this, [this](const QString &name) {
        // Selecting first makes sure that the file played is the one double-clicked, since
        // playSelected() reads only the label.
        selectFile(name);
        playSelected();
    });
    connect(m_play, &QPushButton::clicked, this, &DlgWav::playSelected);
    connect(m_ok, &QPushButton::clicked, this, &DlgWav::accept);
    connect(m_cancel, &QPushButton::clicked, this, &DlgWav::reject);

    // The current directory may be gone or unreadable; openFolder() then returns false and changes
    // nothing, and the program folder is tried instead.
    if (!m_browser->openFolder(QDir::currentPath()))
        m_browser->openFolder(Paths::programFolder());

    // Comes last because the fixed size is worked out from the finished layout.
    DialogStyle::makeFixed(*this);
}

QString DlgWav::soundFile() const
{
    return m_selected->text();
}

void DlgWav::selectFile(const QString &name)
{
    // The list reports bare names. The folder comes from the list itself, as that is where the
    // name was read.
    m_selected->setText(Paths::withSeparator(m_files->folder()) + name);
}

void DlgWav::playSelected()
{
    if (!m_selected->text().isEmpty())
        m_player.playFile(m_selected->text());
}

void DlgWav::accept()
{
    if (m_selected->text().isEmpty()) {
        // The message is modal; returning after it without calling QDialog::accept() keeps the
        // chooser open.
        DlgNoFile message(this);
        message.exec();
        return;
    }
    // Checked before accepting, while the user can still pick another file.
    if (UnstorablePath::refuses(m_selected->text(), this))
        return;
    QDialog::accept();
}

void DlgWav::reject()
{
    // Done whether or not anything was played, so no record of earlier playing is needed.
    m_player.setFileName(m_settingFile);
    QDialog::reject();
}
