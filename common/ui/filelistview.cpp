/*
 * Lists the files of one folder from a model that reads folders in the background, so a name may
 * be wanted before its row exists. selectFile() stores the name and selectPending() looks for it
 * at once, then again on each load of the open folder until found. Callers set the folder first,
 * because setFolder() drops a waiting name.
 */
#include "common/ui/filelistview.h"

#include "common/ui/choosermodel.h"

#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>

FileListView::FileListView(QWidget *parent)
    : QListView(parent)
    , m_model(new ChooserModel(this))
{
    setObjectName(QStringLiteral("File1"));
    setAccessibleName(QStringLiteral("Files"));
    m_model->setFilter(QDir::Files);
    // Files that do not match are left out, not shown greyed.
    m_model->setNameFilterDisables(false);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);

    // setModel() installs a new selection model, so this connection must come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList chosen = selectionModel()->selectedIndexes();
        // Clearing the selection also arrives here, with no index to report.
        if (chosen.size() == 1)
            Q_EMIT fileSelected(m_model->fileName(chosen.first()));
    });
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT fileDoubleClicked(m_model->fileName(index));
    });
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
        // A load of another folder may be reported late; QDir compares the folders, not their
        // spelling.
        if (QDir(path) != QDir(m_folder))
            return;
        selectPending();
        Q_EMIT folderLoaded();
    });
}

void FileListView::setNameFilters(const QStringList &patterns)
{
    m_model->setNameFilters(patterns);
}

void FileListView::setFolder(const QString &folder)
{
    m_pendingSelection.clear();
    m_folder = folder;
    setRootIndex(m_model->setRootPath(folder));
    m_model->sort(0, Qt::AscendingOrder);
    clearSelection();
}

QStringList FileListView::fileNames() const
{
    QStringList names;
    const QModelIndex root = rootIndex();
    for (int row = 0; row < m_model->rowCount(root); ++row)
        names.append(m_model->fileName(m_model->index(row, 0, root)));
    return names;
}

void FileListView::selectFile(const QString &name)
{
    m_pendingSelection = name;
    selectPending();
}

bool FileListView::selectPending()
{
    if (m_pendingSelection.isEmpty())
        return false;
    const QModelIndex root = rootIndex();
    for (int row = 0; row < m_model->rowCount(root); ++row) {
        const QModelIndex index = m_model->index(row, 0, root);
        if (m_model->fileName(index) == m_pendingSelection) {
            // Forgotten before the selection emits fileSelected(), so a name set by a slot
            // survives and later loads don't reselect this one.
            m_pendingSelection.clear();
            setCurrentIndex(index);
            scrollTo(index);
            return true;
        }
    }
    return false;
}
