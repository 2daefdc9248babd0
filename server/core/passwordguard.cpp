#include "server/core/passwordguard.h"

#include "common/net/protocol.h"
#include "server/core/chatserver.h"
#include "server/core/serverpane.h"
#include "server/core/servertexts.h"
#include "server/core/slottable.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

// Doubling stops long before a shift could overflow.
constexpr int kMaxDoublings = 30;

// How often a burst is looked at during its quiet time before it is told.
constexpr int kTellLooksPerQuiet = 4;

} // namespace

PasswordGuard::PasswordGuard(ServerContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_limits(context.limits.passwordGuesses)
{
    m_clock.start();
    connect(&m_tellTimer, &QTimer::timeout, this, &PasswordGuard::tellDueBursts);
}

bool PasswordGuard::matches(const QString &guess, const QString &password)
{
    // Digests of equal length, compared without stopping at the first
    // difference: the work depends on the lengths of the texts only.
    const auto digest = [](const QString &text) {
        return QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar))),
            QCryptographicHash::Sha256);
    };
    const QByteArray a = digest(guess);
    const QByteArray b = digest(password);
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

PasswordGuard::AddressGuesses &PasswordGuard::entryFor(const QString &address)
{
    const qint64 now = m_clock.elapsed();
    auto it = m_addresses.find(address);
    if (it == m_addresses.end()) {
        if (m_addresses.size() >= m_limits.maxAddresses)
            letOldestAddressesGo();
        it = m_addresses.insert(address, AddressGuesses());
    }
    if (it->wrong > 0 && now - it->lastWrongMs >= m_limits.memoryMs)
        it->wrong = 0;
    return *it;
}

void PasswordGuard::letOldestAddressesGo()
{
    // Those with nothing left to tell and nothing remembered go first; if
    // every one still counts, the one quiet the longest.
    const qint64 now = m_clock.elapsed();
    for (auto it = m_addresses.begin(); it != m_addresses.end();) {
        if (!it->inBurst && (it->wrong == 0 || now - it->lastWrongMs >= m_limits.memoryMs))
            it = m_addresses.erase(it);
        else
            ++it;
    }
    while (m_addresses.size() >= m_limits.maxAddresses) {
        const auto oldest = std::min_element(
            m_addresses.begin(), m_addresses.end(),
            [](const AddressGuesses &x, const AddressGuesses &y) { return x.lastGuessMs < y.lastGuessMs; });
        if (oldest->inBurst)
            tellBurst(oldest.key(), *oldest);
        m_addresses.erase(oldest);
    }
}

qint64 PasswordGuard::waitBeforeGuess(int slot)
{
    const AddressGuesses &entry = entryFor(m_context.slotTable.at(slot).address);
    if (entry.wrong < m_limits.freeGuesses)
        return 0;
    const int doublings = std::min(entry.wrong - m_limits.freeGuesses, kMaxDoublings);
    const qint64 backoff = std::min<qint64>(qint64(m_limits.firstBackoffMs) << doublings, m_limits.maxBackoffMs);
    return std::max<qint64>(0, entry.lastWrongMs + backoff - m_clock.elapsed());
}

void PasswordGuard::guessTooSoon(int slot)
{
    count(slot, Guess::TooSoon);
}

void PasswordGuard::wrongGuess(int slot)
{
    count(slot, Guess::Wrong);
}

void PasswordGuard::count(int slot, Guess guess)
{
    const ClientSlot &s = m_context.slotTable.at(slot);
    const qint64 now = m_clock.elapsed();
    AddressGuesses &entry = entryFor(s.address);
    if (guess == Guess::Wrong) {
        ++entry.wrong;
        entry.lastWrongMs = now;
    }
    entry.lastName = s.name;
    entry.lastGuessMs = now;
    if (!entry.inBurst && guess == Guess::Wrong) {
        // The first of a burst reads as a single mistake always has.
        entry.inBurst = true;
        entry.lastToldMs = now;
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + ServerText::wrongPassword(s.name));
    } else {
        if (!entry.inBurst) {
            entry.inBurst = true;
            entry.lastToldMs = now;
        }
        ++entry.untold;
    }

    ConnectionGuesses &connection = m_connections[slot];
    if (connection.generation != s.generation)
        connection = ConnectionGuesses{s.generation, 0};
    if (++connection.guesses >= m_limits.guessesBeforeCut) {
        ++entry.closedUntold;
        closeConnection(slot);
    }
    scheduleTelling();
}

void PasswordGuard::rightGuess(int slot)
{
    const QString &address = m_context.slotTable.at(slot).address;
    const auto it = m_addresses.find(address);
    if (it != m_addresses.end()) {
        tellBurst(address, *it);
        m_addresses.erase(it);
    }
    m_connections.remove(slot);
    scheduleTelling();
}

void PasswordGuard::closeConnection(int slot)
{
    // After the dispatch that counted the guess has ended, and only if the
    // slot still holds that connection.
    const quint32 generation = m_context.slotTable.at(slot).generation;
    QMetaObject::invokeMethod(
        this,
        [this, slot, generation] {
            if (m_context.slotTable.at(slot).generation == generation)
                m_context.server.disconnectClient(slot);
        },
        Qt::QueuedConnection);
}

void PasswordGuard::tellBurst(const QString &address, AddressGuesses &entry)
{
    if (entry.untold > 0 || entry.closedUntold > 0) {
        QString line = ServerText::guessesFrom(entry.untold, address, entry.lastName);
        if (entry.closedUntold > 0)
            line += ServerText::closedForGuessing(entry.closedUntold);
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + line + u'.');
    }
    entry.untold = 0;
    entry.closedUntold = 0;
    entry.lastToldMs = m_clock.elapsed();
}

void PasswordGuard::tellDueBursts()
{
    const qint64 now = m_clock.elapsed();
    bool anyBurst = false;
    for (auto it = m_addresses.begin(); it != m_addresses.end(); ++it) {
        if (!it->inBurst)
            continue;
        const bool quiet = now - it->lastGuessMs >= m_limits.burstQuietMs;
        if (quiet || now - it->lastToldMs >= m_limits.summaryEveryMs)
            tellBurst(it.key(), *it);
        it->inBurst = !quiet;
        anyBurst = anyBurst || !quiet;
    }
    if (!anyBurst)
        m_tellTimer.stop();
}

void PasswordGuard::tellAllBursts()
{
    for (auto it = m_addresses.begin(); it != m_addresses.end(); ++it) {
        if (it->inBurst) {
            tellBurst(it.key(), *it);
            it->inBurst = false;
        }
    }
    m_tellTimer.stop();
}

void PasswordGuard::scheduleTelling()
{
    // Looked at a few times per quiet time while a burst goes on: a burst
    // is told soon after its address falls quiet, without a timer per
    // address or a look at every address on every guess.
    if (!m_tellTimer.isActive())
        m_tellTimer.start(std::max(1, std::min(m_limits.burstQuietMs, m_limits.summaryEveryMs) / kTellLooksPerQuiet));
}
