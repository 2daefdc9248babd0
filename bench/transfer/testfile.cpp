#include "bench/transfer/testfile.h"

#include <QCryptographicHash>
#include <QFile>

#include <unistd.h>

namespace TestFile {

namespace {

// Written and read in pieces of this size: the files are far larger than
// anything the driver should hold.
constexpr qint64 kChunk = 1 << 20;

} // namespace

QByteArray create(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(kChunk, Qt::Uninitialized);
    quint64 state = 0x9E3779B97F4A7C15ull ^ quint64(size);
    for (qint64 done = 0; done < size;) {
        const qint64 length = qMin(kChunk, size - done);
        // xorshift64: cheap, and no two blocks of a file alike.
        for (qint64 i = 0; i + 8 <= length; i += 8) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            memcpy(chunk.data() + i, &state, 8);
        }
        for (qint64 i = length & ~qint64(7); i < length; ++i)
            chunk[i] = char(i);
        if (file.write(chunk.constData(), length) != length)
            return {};
        hash.addData(QByteArrayView(chunk.constData(), length));
        done += length;
    }
    if (!file.flush() || fsync(file.handle()) != 0)
        return {};
    return hash.result();
}

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

} // namespace TestFile
