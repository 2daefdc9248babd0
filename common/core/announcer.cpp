#include "common/core/announcer.h"

namespace {

// A status line's mark, which a screen reader would read as three stars.
const QString kStatusMark = QStringLiteral("*** ");
// A cut line ends so; a screen reader does not read the dots at its usual
// punctuation level.
const QString kCutMark = QStringLiteral("...");

// Lines said one after the other, each ending as a sentence does.
QString joined(const QStringList &texts)
{
    QString text;
    for (const QString &next : texts) {
        if (!text.isEmpty())
            text += text.back().isPunct() ? QStringLiteral(" ") : QStringLiteral(". ");
        text += next;
    }
    return text;
}

} // namespace

Announcer::Announcer(QObject *parent)
    : QObject(parent)
{
    m_speaking.setSingleShot(true);
    connect(&m_speaking, &QTimer::timeout, this, &Announcer::speakingEnded);
}

void Announcer::setLevel(Level level)
{
    m_level = level;
}

void Announcer::setListening(bool listening)
{
    m_listening = listening;
    if (!listening) {
        m_speaking.stop();
        m_waiting.clear();
        m_waitingCount = 0;
    }
}

bool Announcer::wanted(LineTopic topic) const
{
    switch (topic) {
    case LineTopic::Own: return false;
    case LineTopic::Chat: return m_level == Level::Everything;
    case LineTopic::News:
    case LineTopic::Private: return m_level != Level::Nothing;
    }
    return false;
}

void Announcer::lineShown(LineTopic topic, const QString &line)
{
    if (!m_listening || !wanted(topic))
        return;
    enqueue(spokenForm(topic, line));
}

void Announcer::say(const QString &text)
{
    if (m_listening)
        enqueue(spokenForm(LineTopic::News, text));
}

void Announcer::enqueue(const QString &text)
{
    if (text.isEmpty())
        return;
    if (!m_speaking.isActive()) {
        present(text);
        return;
    }
    ++m_waitingCount;
    m_waiting.append(text);
    // Only the newest are ever said in full.
    if (m_waiting.size() > kMaxJoinedLines)
        m_waiting.removeFirst();
}

void Announcer::present(const QString &text)
{
    m_speaking.start(speakingTimeMs(text));
    Q_EMIT announcement(text);
}

void Announcer::speakingEnded()
{
    if (m_waitingCount == 0)
        return;
    QString text;
    if (m_waitingCount <= kMaxJoinedLines)
        text = joined(m_waiting);
    else
        text = QStringLiteral("%1 more lines in Chat. %2").arg(m_waitingCount).arg(m_waiting.constLast());
    m_waiting.clear();
    m_waitingCount = 0;
    present(text);
}

int Announcer::speakingTimeMs(const QString &text)
{
    return kLeadInMs + int(text.size()) * kMsPerCharacter;
}

QString Announcer::spokenForm(LineTopic topic, const QString &line)
{
    QString text = line.trimmed();
    if (text.startsWith(kStatusMark))
        text = text.mid(kStatusMark.size()).trimmed();
    if (topic == LineTopic::Chat || topic == LineTopic::Own) {
        // "<alice> hi": a name, then a space unless nothing follows.
        const qsizetype nameEnd = text.indexOf(u'>');
        if (text.startsWith(u'<') && nameEnd > 0 && (nameEnd + 1 == text.size() || text.at(nameEnd + 1) == u' ')) {
            const QString name = text.mid(1, nameEnd - 1);
            const QString words = text.mid(nameEnd + 1).trimmed();
            text = words.isEmpty() ? name : name + QStringLiteral(" says ") + words;
        }
    }
    // Line breaks inside a message are pauses.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(". "));
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    if (text.size() > kMaxSpokenCharacters) {
        text.truncate(kMaxSpokenCharacters);
        const qsizetype lastSpace = text.lastIndexOf(u' ');
        if (lastSpace > kMaxSpokenCharacters / 2)
            text.truncate(lastSpace);
        text += kCutMark;
    }
    return text;
}
