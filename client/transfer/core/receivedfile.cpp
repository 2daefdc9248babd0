#include "client/transfer/core/receivedfile.h"

#include "common/io/paths.h"

#include <QFileInfo>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// The part file's name keeps this much of the final name, so a long name
// still leaves room for the suffix within the file system's limit.
constexpr qsizetype kPartStemLength = 64;

// What a new file gets: read and write for everyone the user's umask allows,
// as for any file the user makes, and never the right to run.
QFileDevice::Permissions newFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    if (mode & S_IRUSR)
        permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        permissions |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        permissions |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        permissions |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        permissions |= QFileDevice::WriteOther;
    return permissions;
}

} // namespace

ReceivedFile::ReceivedFile(const QString &folder, const QString &name)
    : m_finalPath(Paths::withSeparator(folder) + name)
    , m_part(Paths::withSeparator(folder) + name.left(kPartStemLength) + QStringLiteral(".XXXXXX.part"))
{
    m_part.setAutoRemove(true);
}

ReceivedFile::~ReceivedFile()
{
    if (!m_committed)
        discard();
}

bool ReceivedFile::open()
{
    if (!m_part.open()) {
        m_error = m_part.errorString();
        return false;
    }
    return true;
}

bool ReceivedFile::write(const QByteArray &bytes)
{
    if (m_part.write(bytes) == bytes.size())
        return true;
    m_error = m_part.errorString();
    return false;
}

bool ReceivedFile::commit()
{
    // What is renamed must be on the disk first, or a crash could leave the
    // final name with less than the whole file.
    if (!m_part.flush() || ::fsync(m_part.handle()) != 0) {
        m_error = m_part.errorString();
        discard();
        return false;
    }
    const QFileInfo existing(m_finalPath);
    if (existing.isDir() && !existing.isSymLink()) {
        m_error = QStringLiteral("a folder has that name");
        discard();
        return false;
    }
    m_part.setPermissions(newFilePermissions());
    const std::filesystem::path from(QFile::encodeName(m_part.fileName()).toStdString());
    const std::filesystem::path to(QFile::encodeName(m_finalPath).toStdString());
    m_part.close();
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error) {
        m_error = QString::fromStdString(error.message());
        discard();
        return false;
    }
    m_committed = true;
    m_part.setAutoRemove(false);
    return true;
}

void ReceivedFile::discard()
{
    m_part.close();
    m_part.remove();
}
