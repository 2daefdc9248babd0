/*
 * Collects chat lines in memory and appends them to their log files when a single-shot timer
 * fires. addLines queues text, writeHeld writes the queue in order and keeps what failed for a
 * later try, and endEntry takes over whatever is queued and closes the entry in each file
 * involved. m_heldCharacters follows the total text length in m_held, so code that changes one
 * must change the other.
 */
#include "common/io/livelog.h"

#include "common/core/panesink.h"

#include <algorithm>
#include <utility>

LiveLog::LiveLog(PlaceOf placeOf, QObject *parent)
    : QObject(parent)
    , m_placeOf(std::move(placeOf))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LiveLog::writeHeld);
}

LiveLog::~LiveLog()
{
    // With lines held, this calls m_placeOf one last time, so whatever that function refers to
    // must still be alive.
    writeHeld();
}

void LiveLog::addLines(const QString &fileName, const QString &lines)
{
    if (lines.isEmpty())
        return;
    // Only the newest batch is extended. Lines for files A, B, A make three batches, and each file
    // still gets its own lines in order.
    if (!m_held.isEmpty() && m_held.last().fileName == fileName)
        m_held.last().text += lines;
    else
        m_held.append({fileName, lines});
    m_heldCharacters += lines.size();
    if (m_heldCharacters > kMaxHeldCharacters)
        letOldestGo();
    // A running timer is not restarted, so a steady stream of lines cannot keep pushing the write
    // back.
    if (!m_timer.isActive())
        m_timer.start(m_failing ? kRetryDelayMs : kWriteDelayMs);
}

void LiveLog::writeHeld()
{
    m_timer.stop();
    if (m_held.isEmpty())
        return;
    const LogPlace place = m_placeOf();
    if (!place.on) {
        // Lines shown before logging was turned off are dropped too, and do not turn up if it is
        // turned on again.
        m_held.clear();
        m_heldCharacters = 0;
        return;
    }
    QList<Held> stillHeld;
    ChatLog::Result failure;
    for (const Held &held : std::as_const(m_held)) {
        // Once a file failed, the rest of its lines wait behind the ones that
        // could not be written, so they reach it in order.
        const bool behindFailure = std::any_of(stillHeld.cbegin(), stillHeld.cend(),
                                               [&](const Held &waiting) { return waiting.fileName == held.fileName; });
        const ChatLog::Result written = behindFailure
                                            ? ChatLog::Result{ChatLog::Outcome::WriteFailed, {}, {}}
                                            : ChatLog::appendLines(place.folder, held.fileName, held.text, place.bound);
        if (written.outcome == ChatLog::Outcome::Written) {
            // Noted only after a successful write; a file whose lines are still held is found by
            // endEntry in the queue.
            noteEntryFile(held.fileName);
            continue;
        }
        // The first real failure is the one reported. The WriteFailed made up for a batch waiting
        // behind it carries no details.
        if (!behindFailure && failure.outcome == ChatLog::Outcome::Written)
            failure = written;
        stillHeld.append(held);
    }
    m_held = stillHeld;
    m_heldCharacters = 0;
    for (const Held &held : std::as_const(m_held))
        m_heldCharacters += held.text.size();

    if (m_held.isEmpty()) {
        m_failing = false;
        return;
    }
    // m_failing stays set until the queue has been written completely, which limits writeFailed to
    // one signal per run of failures.
    if (!m_failing) {
        m_failing = true;
        Q_EMIT writeFailed(failure);
    }
    m_timer.start(kRetryDelayMs);
}

ChatLog::Result LiveLog::endEntry(const QString &fileName, const QString &rest)
{
    m_timer.stop();
    // The members are emptied before anything is written, so the next entry starts fresh and a
    // failure here is returned, not retried.
    const QList<Held> held = std::exchange(m_held, {});
    m_heldCharacters = 0;
    m_failing = false;
    QStringList files = std::exchange(m_entryFiles, {});
    for (const Held &h : held) {
        if (!files.contains(h.fileName))
            files.append(h.fileName);
    }
    // The entry's own file goes first and appears once, even if it took no lines: b, a becomes a,
    // b when fileName is a.
    files.removeAll(fileName);
    files.prepend(fileName);

    const LogPlace place = m_placeOf();
    if (!place.on)
        return {ChatLog::Outcome::NotLogging, {}, {}};

    ChatLog::Result result;
    for (const QString &file : std::as_const(files)) {
        QString text;
        for (const Held &h : held) {
            if (h.fileName == file)
                text += h.text;
        }
        if (file == fileName)
            text += rest;
        // Called even when text is empty, because a file whose lines were all written earlier
        // still needs its entry closed.
        const ChatLog::Result written = ChatLog::append(place.folder, file, text, place.bound);
        // The entry's own file speaks for the entry, unless another failed.
        if (file == fileName || (result.outcome == ChatLog::Outcome::Written && written.outcome != result.outcome))
            result = written;
        if (written.outcome == ChatLog::Outcome::FolderMissing)
            break; // every file of the entry lies in that folder
    }
    return result;
}

void LiveLog::letOldestGo()
{
    // Whole lines only, from the start: what remains still begins a line.
    while (m_heldCharacters > kMaxHeldCharacters && !m_held.isEmpty()) {
        Held &oldest = m_held.first();
        const qsizetype excess = m_heldCharacters - kMaxHeldCharacters;
        // Finds the first line end that finishes at or after the excess. With an excess of 10 and
        // a CR LF at 8, the search starts at 8 and exactly 10 characters leave.
        const qsizetype lineEnd = oldest.text.indexOf(Pane::LineEnd, std::max<qsizetype>(0, excess - 2));
        // The whole batch goes when the excess covers it or no line end follows; the loop then
        // looks at the next batch.
        if (excess >= oldest.text.size() || lineEnd < 0) {
            m_heldCharacters -= oldest.text.size();
            m_held.removeFirst();
            continue;
        }
        const qsizetype leaving = lineEnd + Pane::LineEnd.size();
        oldest.text.remove(0, leaving);
        m_heldCharacters -= leaving;
        // An empty batch left in the list would make isHolding report lines that no longer exist.
        if (oldest.text.isEmpty())
            m_held.removeFirst();
    }
}

void LiveLog::noteEntryFile(const QString &fileName)
{
    if (!m_entryFiles.contains(fileName))
        m_entryFiles.append(fileName);
}
