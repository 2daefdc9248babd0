/*
 * Creates the run's temporary folder and puts test files in it, calling FuzzApp::fail() when
 * either goes wrong.
 */
#include "fuzz/support/scratchfile.h"

#include "fuzz/support/fuzzapp.h"

#include <QFile>

ScratchFolder::ScratchFolder()
{
    if (!m_dir.isValid())
        FuzzApp::fail("no scratch folder");
}

QString ScratchFolder::write(const QString &name, const QByteArray &bytes) const
{
    const QString file = path(name);
    QFile out(file);
    // A short write counts as a failure too.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        FuzzApp::fail("cannot write a scratch file");
    return file;
}
