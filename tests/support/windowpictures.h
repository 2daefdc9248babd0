#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

#include <cstdio>

// The showcase programs' pictures of windows: each one a PNG in one folder
// (the first argument, or the working folder), its path printed so that a
// script can pick it up.
class WindowPictures
{
public:
    WindowPictures(int argc, char **argv)
        : m_folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath())
    {
        QDir().mkpath(m_folder);
    }

    void save(QWidget *widget, const QString &name) const
    {
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        widget->grab().save(path);
        std::printf("%s\n", qPrintable(path));
    }

private:
    QString m_folder;
};
