#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A folder for the whole run where a target writes the file under test.
class ScratchFolder
{
public:
    ScratchFolder();

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes the bytes as the file `name`, replacing what was there.
    QString write(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};
