#pragma once

#include <QListView>
#include <QString>
#include <QStringList>

class QFileSystemModel;

// The file list of the sound and send-file choosers: the plain files of one
// folder, optionally only those matching name patterns ("*.wav"; letter case
// does not count).
class FileListView : public QListView
{
    Q_OBJECT

public:
    explicit FileListView(QWidget *parent = nullptr);

    void setNameFilters(const QStringList &patterns);
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }

    // The names listed now (the list fills in the background after a folder
    // change; see QFileSystemModel::directoryLoaded).
    QStringList fileNames() const;

    // Selects the file of that name in the open folder, now or as soon as
    // the list holds it; a folder change forgets it.
    void selectFile(const QString &name);

Q_SIGNALS:
    // A file became the selected one, by a click or by the arrow keys;
    // only taking the focus with Tab chooses nothing.
    void fileSelected(const QString &name);
    void fileDoubleClicked(const QString &name);
    void folderLoaded();

private:
    bool selectPending();

    QFileSystemModel *m_model = nullptr;
    QString m_folder;
    QString m_pendingSelection;
};
