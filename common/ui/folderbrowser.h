#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QModelIndex;

// A drive list over a folder list, as the folder, sound and send-file choosers
// show them. The drive list holds the mounted volumes; the folder list shows
// the folders inside the *open* folder, with ".." to go up. A click (or the
// arrow keys) only highlights a folder; a double click, or Enter, opens it.
// Enter with no folder highlighted is left to the dialog (its default
// button). The open folder, not a highlighted one, is the browser's folder.
//
// A drive that cannot be read brings up NoDrive over the browser's window,
// and the browser stays on its last good drive and folder.
class FolderBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit FolderBrowser(QWidget *parent = nullptr);

    // Opens a folder. False, and nothing changes, when it is not a readable
    // folder.
    bool openFolder(const QString &path);

    // The open folder as a full native path: no trailing separator, except a
    // root, which keeps its one ("/").
    QString folder() const { return m_folder; }

    // The volumes offered in the drive list; the mounted volumes by default.
    void setDriveRoots(const QStringList &roots);

    QComboBox *driveList() const { return m_drives; }
    QListView *folderList() const { return m_folders; }

Q_SIGNALS:
    void folderOpened(const QString &folder);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseDrive(int row);
    void openItem(const QModelIndex &index);
    void showFolder();
    void showPath();
    int driveRowFor(const QString &root);
    void selectDriveRow(int row);

    QComboBox *m_drives = nullptr;
    QLabel *m_path = nullptr;
    QListView *m_folders = nullptr;
    QFileSystemModel *m_model = nullptr;
    QString m_folder;
    int m_driveRow = -1;
    // The folder each drive was last left in: changing back to a drive
    // returns to it.
    QHash<QString, QString> m_folderOnDrive;
};
