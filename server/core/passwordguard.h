#pragma once

#include "server/core/servercontext.h"
#include "server/core/serverlimits.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

// Keeps operator password guessing slow and quiet (PasswordGuessLimits):
// how long a client must wait before its next guess is compared, which
// connections have guessed too often and are closed, and what the pane says
// about it. OperatorCommands asks it before comparing a client's guess and
// tells it the outcome; the server operator's own buttons never pass here.
//
// Every guess counts for its address and its connection; the wait is the
// address's, so it is also every connection's of that address.
class PasswordGuard : public QObject
{
    Q_OBJECT

public:
    explicit PasswordGuard(ServerContext &context, QObject *parent = nullptr);

    // Milliseconds before a guess from this slot's client is compared; 0:
    // compare it now.
    qint64 waitBeforeGuess(int slot);

    // A guess that came before its wait was over, refused without being
    // compared.
    void guessTooSoon(int slot);
    // A wrong password.
    void wrongGuess(int slot);
    // The right password: the slot and its address start afresh.
    void rightGuess(int slot);

    // Every burst still being counted is told now (the service stops, so its
    // last line is in the pane before the log is written).
    void tellAllBursts();

    // True when the guess is the password. It takes the same time whether
    // they share a first character or all but the last, so the time of the
    // answer tells nothing about the password.
    static bool matches(const QString &guess, const QString &password);

private:
    struct AddressGuesses
    {
        int wrong = 0; // wrong guesses not yet forgotten; they set the wait
        qint64 lastWrongMs = 0;

        // The burst being told: guesses since its last line in the pane.
        bool inBurst = false;
        int untold = 0;
        int closedUntold = 0; // connections closed for guessing, likewise
        QString lastName;
        qint64 lastGuessMs = 0;
        qint64 lastToldMs = 0;
    };
    struct ConnectionGuesses
    {
        quint32 generation = 0;
        int guesses = 0;
    };

    enum class Guess { Wrong, TooSoon };
    void count(int slot, Guess guess);
    // The address's entry, its wrong guesses forgotten when they are old.
    AddressGuesses &entryFor(const QString &address);
    void letOldestAddressesGo();
    void tellBurst(const QString &address, AddressGuesses &entry);
    void tellDueBursts();
    void scheduleTelling();
    void closeConnection(int slot);

    ServerContext &m_context;
    const PasswordGuessLimits &m_limits;
    QHash<QString, AddressGuesses> m_addresses;
    QHash<int, ConnectionGuesses> m_connections;
    QElapsedTimer m_clock;
    QTimer m_tellTimer;
};
