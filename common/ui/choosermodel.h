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

private:
    QIcon m_up;
    QIcon m_folder;
    QIcon m_file;
};
