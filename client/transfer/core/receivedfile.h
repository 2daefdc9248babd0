#pragma once

#include <QString>
#include <QTemporaryFile>

// A received file on its way into the save folder.
//
// The bytes go to a part file of their own in the save folder, made new and
// exclusively, so nothing that already lies in the folder is ever opened:
// not a link, not a file with other names elsewhere. Where the file system
// allows it the part file has no name at all until it is complete (so a
// crash leaves nothing behind); elsewhere it is "name.XXXXXX.part". Only a
// complete file takes the final name, by a rename, which replaces whatever
// entry had that name and never follows it: a link in the save folder is
// replaced, what it points to is left alone. A part file that is not
// committed is removed.
class ReceivedFile
{
public:
    ReceivedFile(const QString &folder, const QString &name);
    ~ReceivedFile();

    ReceivedFile(const ReceivedFile &) = delete;
    ReceivedFile &operator=(const ReceivedFile &) = delete;

    // Makes the part file. False when the folder cannot take it.
    bool open();
    // Appends the bytes to the part file; false when not all of them were written.
    bool write(const QByteArray &bytes);
    // Puts the complete file in place under its final name. False, with the
    // part file removed and the folder as it was, when that cannot be done
    // (a folder has the name, the disk is full, ...).
    bool commit();
    // Removes the part file.
    void discard();

    QString finalPath() const { return m_finalPath; }
    QString errorString() const { return m_error; }

private:
    QString m_finalPath;
    QTemporaryFile m_part;
    QString m_error;
    bool m_committed = false;
};
