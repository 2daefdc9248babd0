#pragma once

#include "common/io/chatlog.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Whether a program keeps its chat log and where, as its settings say at the
// moment of writing: the options dialog may change them at any time.
struct LogPlace
{
    bool on = false;
    QString folder;
    ChatLog::LogBound bound;
};

// A program's chat log, written while the chat is shown.
//
// The pane hands over each line as it completes it; the lines reach their
// file within kWriteDelayMs, in one write per file, so a program that is
// killed, crashes or loses its power keeps all but that last moment of its
// chat, and a flood of lines costs one write per file per delay rather than
// one per line. An entry ends at Clear Chat and at exit with the rest of the
// pane (its unfinished last line) and one CR LF, so the file ends up holding
// exactly what one snapshot of the whole pane would have written then.
//
// The lines of one entry may go to several files (the client logs each
// conversation to a file of its own); each of them gets the entry's CR LF.
class LiveLog : public QObject
{
    Q_OBJECT

public:
    // A line shown reaches its file this soon.
    static constexpr int kWriteDelayMs = 500;
    // While a log cannot be written (its folder gone, its disk full), its
    // lines are held and tried again this often.
    static constexpr int kRetryDelayMs = 5000;
    // The most held meanwhile, in characters: as much as a full chat pane
    // holds. Beyond it the oldest lines are let go, as the pane lets them go.
    static constexpr qsizetype kMaxHeldCharacters = 1'200'000;

    using PlaceOf = std::function<LogPlace()>;
    explicit LiveLog(PlaceOf placeOf, QObject *parent = nullptr);
    // What is still held is written.
    ~LiveLog() override;

    // Whole lines just shown, CR LF ends, for the log named fileName.
    void addLines(const QString &fileName, const QString &lines);

    // Writes every line held now, instead of at the end of the delay.
    void writeHeld();

    // The end of an entry: what is held, then `rest` (the pane's unfinished
    // last line) and one CR LF to `fileName`, and one CR LF to every other
    // log that took lines since the entry began. With logging off nothing is
    // written and NotLogging returned; with the folder missing nothing is
    // written, and FolderMissing says so. Either way the lines held go.
    ChatLog::Result endEntry(const QString &fileName, const QString &rest);

    bool isHolding() const { return !m_held.isEmpty(); }

Q_SIGNALS:
    // Lines could not be written between two entries; they are held and
    // tried again. Once for a run of failures, not at every try.
    void writeFailed(const ChatLog::Result &result);

private:
    struct Held
    {
        QString fileName;
        QString text;
    };

    void letOldestGo();
    void noteEntryFile(const QString &fileName);

    PlaceOf m_placeOf;
    QList<Held> m_held;
    qsizetype m_heldCharacters = 0;
    // The logs that took lines of the entry under way.
    QStringList m_entryFiles;
    QTimer m_timer;
    bool m_failing = false;
};
