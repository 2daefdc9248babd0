/*
 * Keeps a two-user conversation going and checks that its lines arrive in order, driven by two
 * timers and the panes' onLine callbacks. sayNext() puts one line under way; onLine() waits for it
 * in both panes, then hands the turn over and starts the pause that leads back to sayNext(). The
 * first failure ends the cycle for good. Both users must outlive this object, because the
 * destructor still reaches into their panes.
 */
#include "tests/soak/transferfaults/chatpingpong.h"

#include "tests/soak/transferfaults/chatuser.h"

#include <QRegularExpression>

namespace {

// A soak line as the panes show it: "<speaker> soak speaker N".
QString paneText(const QString &speaker, int number)
{
    // The first arg() fills both %1 places: speaker "taker" and number 3 give "<taker> soak taker
    // 3".
    return QStringLiteral("<%1> soak %1 %2").arg(speaker).arg(number);
}

QString key(int speaker, int number)
{
    return QString::number(speaker) + ' ' + QString::number(number);
}

} // namespace

ChatPingPong::ChatPingPong(ChatUser &first, ChatUser &second, QObject *parent)
    : QObject(parent)
    , m_users{&first, &second}
{
    m_lineLimit.setSingleShot(true);
    m_lineLimit.setInterval(kLineLimitMs);
    connect(&m_lineLimit, &QTimer::timeout, this, &ChatPingPong::onLineLate);
    m_pause.setSingleShot(true);
    m_pause.setInterval(kLinePauseMs);
    connect(&m_pause, &QTimer::timeout, this, &ChatPingPong::sayNext);
    for (int reader = 0; reader < 2; ++reader)
        m_users[reader]->pane().onLine = [this, reader](const QString &line) { onLine(reader, line); };
}

ChatPingPong::~ChatPingPong()
{
    // The callbacks hold a pointer to this object, and the panes live on after it.
    for (ChatUser *user : m_users)
        user->pane().onLine = nullptr;
}

void ChatPingPong::start()
{
    m_running = true;
    sayNext();
}

void ChatPingPong::stop()
{
    m_running = false;
    // The line limit keeps running, so a line still under way either arrives or is reported late.
    m_pause.stop();
}

ChatPingPong::Tally ChatPingPong::total(int direction) const
{
    Tally sum;
    for (const auto &phase : m_tally) {
        sum.said += phase[direction].said;
        sum.arrived += phase[direction].arrived;
    }
    return sum;
}

void ChatPingPong::sayNext()
{
    if (!m_running || failed() || !m_inFlight.isEmpty())
        return;
    const int speaker = m_nextSpeaker;
    const int number = m_nextNumber[speaker]++;
    ChatUser *user = m_users[speaker];
    // The line is noted as under way before say(), so that onLine() can recognise it whenever it
    // comes.
    m_inFlight = paneText(user->name(), number);
    m_inFlightArrived = false;
    m_inFlightEchoed = false;
    m_phaseOf.insert(key(speaker, number), m_phase);
    ++m_tally[int(m_phase)][speaker].said;
    m_lineLimit.start();
    user->say(QStringLiteral("soak %1 %2").arg(user->name()).arg(number));
}

void ChatPingPong::onLine(int reader, const QString &line)
{
    static const QRegularExpression soakLine(QStringLiteral("^<([^>]+)> soak (\\S+) (\\d+)$"));
    const QRegularExpressionMatch match = soakLine.match(line);
    if (!match.hasMatch() || failed())
        return;
    const QString speakerName = match.captured(2);
    const int number = match.captured(3).toInt();
    const int other = 1 - reader;
    const bool ownEcho = speakerName == m_users[reader]->name();
    if (!ownEcho && speakerName != m_users[other]->name()) {
        fail(QStringLiteral("%1 saw a line of nobody's: \"%2\"").arg(m_users[reader]->name(), line));
        return;
    }
    int &expected = ownEcho ? m_expectEcho[reader] : m_expectArrival[reader];
    if (number != expected) {
        fail(QStringLiteral("%1 saw \"%2\" where line %3 was due").arg(m_users[reader]->name(), line).arg(expected));
        return;
    }
    ++expected;
    if (line != m_inFlight) {
        fail(QStringLiteral("%1 saw \"%2\" while \"%3\" was under way").arg(m_users[reader]->name(), line, m_inFlight));
        return;
    }
    if (ownEcho) {
        m_inFlightEchoed = true;
    } else {
        m_inFlightArrived = true;
        // Counted in the phase the line was said in, so a line that crosses a phase change does
        // not leave said and arrived unequal.
        ++m_tally[int(m_phaseOf.value(key(other, number)))][other].arrived;
    }
    if (m_inFlightArrived && m_inFlightEchoed) {
        m_lineLimit.stop();
        m_inFlight.clear();
        m_nextSpeaker = 1 - m_nextSpeaker;
        if (m_running)
            m_pause.start();
    }
}

void ChatPingPong::onLineLate()
{
    fail(QStringLiteral("\"%1\" had not reached %2 within %3 ms")
             .arg(m_inFlight,
                  !m_inFlightArrived ? QStringLiteral("the other user") : QStringLiteral("its speaker as the echo"))
             .arg(kLineLimitMs));
}

void ChatPingPong::fail(const QString &why)
{
    // Later failures are mostly consequences, so the first reason stays. m_inFlight is not
    // cleared, so isIdle() can stay false after a failure and waiting code has to ask failed()
    // too.
    if (m_failure.isEmpty())
        m_failure = why;
    m_running = false;
    m_pause.stop();
    m_lineLimit.stop();
}
