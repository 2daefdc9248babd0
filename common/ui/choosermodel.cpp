/*
 * Gives the chooser lists one name column, and icons with a fallback taken from the application's
 * style when the model is built.
 */
#include "common/ui/choosermodel.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

ChooserModel::ChooserModel(QObject *parent)
    : QFileSystemModel(parent)
    , m_up(QApplication::style()->standardIcon(QStyle::SP_FileDialogToParent))
    , m_folder(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
    , m_file(QApplication::style()->standardIcon(QStyle::SP_FileIcon))
{
    setReadOnly(true);
}

int ChooserModel::columnCount(const QModelIndex &parent) const
{
    // The base class answers 0 for a parent outside the first column, and the minimum keeps that.
    return std::min(1, QFileSystemModel::columnCount(parent));
}

QVariant ChooserModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DecorationRole || index.column() != 0)
        return QFileSystemModel::data(index, role);
    if (fileName(index) == u"..")
        return m_up;
    QVariant themed = QFileSystemModel::data(index, role);
    const QIcon icon = themed.value<QIcon>();
    // A themed icon can be non-null and still have no picture to draw, hence the second test.
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        return themed;
    return isDir(index) ? m_folder : m_file;
}
