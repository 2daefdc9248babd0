#include "common/ui/folderbrowser.h"

#include "common/ui/choosermodel.h"
#include "common/ui/nodrive.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Characters of a volume's name the drive list makes room for.
constexpr int kDriveListChars = 14;

// The form the choosers hand out: native separators, no trailing separator
// but a root's.
QString normalFolder(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

bool isReadableFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

bool isReadableDrive(const QString &root)
{
    const QStorageInfo volume(root);
    return volume.isValid() && volume.isReady() && isReadableFolder(root);
}

QString volumeRootOf(const QString &folder)
{
    const QStorageInfo volume(folder);
    return volume.isValid() ? normalFolder(volume.rootPath()) : normalFolder(QDir::rootPath());
}

QStringList mountedVolumeRoots()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid())
            roots.append(normalFolder(volume.rootPath()));
    }
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end());
    return roots;
}

} // namespace

FolderBrowser::FolderBrowser(QWidget *parent)
    : QWidget(parent)
    , m_drives(new QComboBox(this))
    , m_path(new QLabel(this))
    , m_folders(new QListView(this))
    , m_model(new ChooserModel(this))
{
    m_drives->setObjectName(QStringLiteral("Drive1"));
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_drives->setAccessibleName(QStringLiteral("Drive"));
    // The drop-down list is read as a list of its own.
    m_drives->view()->setAccessibleName(QStringLiteral("Drives"));
    m_folders->setAccessibleName(QStringLiteral("Folders"));
    m_path->setAccessibleName(QStringLiteral("Folder"));

    m_folders->setModel(m_model);
    m_folders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_folders->setUniformItemSizes(true);
    m_path->setTextFormat(Qt::PlainText);
    // The list decides the width; the path is elided to fit it.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Some volumes have long mount paths; they must not widen the window.
    m_drives->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_drives->setMinimumContentsLength(kDriveListChars);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_drives);
    layout->addWidget(m_path);
    layout->addWidget(m_folders, 1);

    connect(m_drives, &QComboBox::activated, this, &FolderBrowser::chooseDrive);
    // Double click, or Enter on a highlighted folder (eventFilter), opens it.
    connect(m_folders, &QListView::doubleClicked, this, &FolderBrowser::openItem);
    m_folders->installEventFilter(this);

    setDriveRoots(mountedVolumeRoots());
}

void FolderBrowser::setDriveRoots(const QStringList &roots)
{
    m_drives->clear();
    for (const QString &root : roots) {
        const QStorageInfo volume(root);
        QString label = root;
        if (volume.isValid() && !volume.name().isEmpty())
            label += QStringLiteral("  [") + volume.name() + u']';
        m_drives->addItem(label, root);
    }
    m_driveRow = m_folder.isEmpty() ? -1 : driveRowFor(volumeRootOf(m_folder));
    selectDriveRow(m_driveRow);
}

bool FolderBrowser::openFolder(const QString &path)
{
    if (path.isEmpty() || !isReadableFolder(path))
        return false;
    m_folder = normalFolder(path);
    const QString root = volumeRootOf(m_folder);
    m_folderOnDrive.insert(root, m_folder);
    m_driveRow = driveRowFor(root);
    selectDriveRow(m_driveRow);
    showFolder();
    Q_EMIT folderOpened(m_folder);
    return true;
}

void FolderBrowser::chooseDrive(int row)
{
    if (row == m_driveRow)
        return;
    const QString root = m_drives->itemData(row).toString();
    if (!isReadableDrive(root)) {
        // Back to the drive that works, then say why, over our own window.
        selectDriveRow(m_driveRow);
        NoDrive message(window());
        message.exec();
        return;
    }
    QString target = m_folderOnDrive.value(root, root);
    if (!isReadableFolder(target))
        target = root;
    openFolder(target);
}

void FolderBrowser::openItem(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The item's own path (".." included) names the target, so a double click
    // that also arrives as "activated" opens the same folder, not one more up.
    const QString target = normalFolder(m_model->filePath(index));
    if (target == m_folder)
        return;
    if (!openFolder(target))
        QApplication::beep();
}

bool FolderBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // The list would pass Enter on to the dialog as well, whose default
    // button would then close it with the folder just opened: Enter on a
    // highlighted folder opens it and goes no further.
    if (watched == m_folders && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_folders->currentIndex().isValid()) {
            openItem(m_folders->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FolderBrowser::showFolder()
{
    // ".." leads up from every folder but a root.
    const bool atRoot = QDir(m_folder).isRoot();
    m_model->setFilter(QDir::AllDirs | QDir::Drives | (atRoot ? QDir::NoDotAndDotDot : QDir::NoDot));
    m_folders->setRootIndex(m_model->setRootPath(m_folder));
    m_model->sort(0, Qt::AscendingOrder);
    m_folders->clearSelection();
    m_folders->setCurrentIndex(QModelIndex());
    showPath();
}

void FolderBrowser::showPath()
{
    // A long path loses its middle, so both the volume and the open folder's
    // own name stay readable.
    m_path->setText(m_path->fontMetrics().elidedText(m_folder, Qt::ElideMiddle, m_path->contentsRect().width()));
    m_path->setToolTip(m_folder);
}

void FolderBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showPath();
}

int FolderBrowser::driveRowFor(const QString &root)
{
    int row = m_drives->findData(root);
    if (row < 0 && !root.isEmpty()) {
        // A folder on a volume the list does not know yet: offer that volume.
        m_drives->addItem(root, root);
        row = m_drives->count() - 1;
    }
    return row;
}

void FolderBrowser::selectDriveRow(int row)
{
    const QSignalBlocker blocker(m_drives);
    m_drives->setCurrentIndex(row);
}
