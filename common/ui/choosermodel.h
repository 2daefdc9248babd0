#pragma once

#include <QFileSystemModel>
#include <QIcon>

// The file system model behind the chooser lists. Where the desktop theme
// gives folders and files no icon (a bare X server, offscreen), it shows the
// style's own, and ".." gets an "up" arrow.
class ChooserModel : public QFileSystemModel
{
    Q_OBJECT

public:
    explicit ChooserModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The lists show names only. The size, type and date columns would
    // otherwise be read by a screen reader as items of their own.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

private:
    QIcon m_up;
    QIcon m_folder;
    QIcon m_file;
};
