// Guessing the operator password: free for a mistake or two, then ever
// slower per address, a connection that keeps guessing closed, a burst told
// in one line, and operators off while the password is one anyone knows.

#include "server/core/passwordguard.h"
#include "tests/support/serverfixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

namespace {

const QByteArray kStat = "\xB6Stat\xB6";
const QByteArray kWrong = kStat + "*** Wrong Password For Operator Status.";
// The text stops where the waiting time begins, so a test either adds the time, as in "1 Second.",
// or checks just the start of the answer.
const QByteArray kTooSoon = kStat + "*** Too Many Wrong Passwords. Try Again In ";
const QByteArray kGranted = "\xB6Op4U\xB6";
const QByteArray kPassword = "Sesame-42";

// Quick enough for a test, with the default shape: three free guesses, a
// doubling wait, ten guesses to a connection.
ServerLimits quickLimits(int firstBackoffMs, int burstQuietMs)
{
    // With firstBackoffMs 400 the cap is 1600, so the doubling wait can go 400, 800, 1600 and then
    // stays there. Fields not set here, such as the number of free guesses, keep their defaults.
    ServerLimits limits;
    limits.passwordGuesses.firstBackoffMs = firstBackoffMs;
    limits.passwordGuesses.maxBackoffMs = 4 * firstBackoffMs;
    limits.passwordGuesses.burstQuietMs = burstQuietMs;
    return limits;
}

bool startWithOperators(ServerFixture &fx, const QString &password = QString::fromLatin1(kPassword))
{
    fx.settings.OperatorsEnabled = QStringLiteral("1");
    fx.settings.OperatorPassword = password;
    return fx.start();
}

// Sends one guess and returns the server's answer to it.
QByteArray answerTo(ServerFixture &fx, TestClient *client, const QByteArray &guess)
{
    // What was on its way to the client before (another user's joined line)
    // is no part of the answer.
    fx.settle(client, client->mark());
    const qsizetype mark = client->mark();
    // A guess not reported as handled gives a text that no expected answer equals or begins with,
    // so the caller's check fails and shows it.
    if (!fx.sendHandled(client, "/op " + guess))
        return "<not handled>";
    return fx.settle(client, mark);
}

QStringList guessLines(const QStringList &pane)
{
    return pane.filter(QRegularExpression(QStringLiteral("Operator Password")));
}

} // namespace

// Each test that needs a server builds its own ServerFixture, so guesses counted against an
// address in one test do not slow down the next.
class PasswordGuessesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void afterAFewWrongGuessesEvenTheRightOneWaits()
    {
        ServerFixture fx(quickLimits(400, 300));
        QVERIFY(startWithOperators(fx));
        TestClient *bob = fx.connectNamed("bob");
        QVERIFY(bob);

        for (const QByteArray guess : {"rosewind", "sesame", "Sesame-4"})
            QCOMPARE(answerTo(fx, bob, guess), kWrong);
        // The clock starts once the third answer has reached bob, which is later than the start of
        // the server's own wait. When it shows more than a second, the 400 ms wait is over too.
        QElapsedTimer sinceLastWrong;
        sinceLastWrong.start();

        // The right password too soon is not even compared.
        const QByteArray refused = answerTo(fx, bob, kPassword);
        // At most 400 ms remain, yet the answer names a full second: part seconds are rounded up,
        // so a user who waits as long as told is not refused again.
        QCOMPARE(refused, kTooSoon + "1 Second.");
        QCOMPARE(fx.slotTable().at(fx.slotOf(bob)).status, SlotStatus::NonOp);

        // Once the wait it named is over, the password is compared again.
        QVERIFY(QTest::qWaitFor([&] { return sinceLastWrong.elapsed() > 1000; }, 5000));
        QCOMPARE(answerTo(fx, bob, kPassword), kGranted);
        QCOMPARE(fx.slotTable().at(fx.slotOf(bob)).status, SlotStatus::Op);
    }

    void aConnectionThatKeepsGuessingIsClosed()
    {
        // A first wait of 60 seconds does not run out during the test, so guesses after the third
        // are sure to come too early.
        ServerFixture fx(quickLimits(60'000, 300));
        QVERIFY(startWithOperators(fx));
        TestClient *alice = fx.connectNamed("alice");
        TestClient *eve = fx.connectNamed("eve");
        QVERIFY(alice && eve);
        const qsizetype aliceMark = alice->mark();

        const int cutAfter = PasswordGuessLimits::kGuessesBeforeCut;
        // Guesses 1 to 3 are compared and found wrong, 4 to 9 are refused as too soon, and the
        // refused ones count towards the cut as well. Just the start is compared, because the time
        // named depends on how much of the wait is left.
        for (int i = 1; i < cutAfter; ++i)
            QVERIFY(answerTo(fx, eve, "guess" + QByteArray::number(i)).startsWith(i <= 3 ? kWrong : kTooSoon));
        QVERIFY(eve->isConnected());
        eve->send("/op guess" + QByteArray::number(cutAfter));
        QVERIFY(eve->waitForClose());
        QVERIFY(eve->wasClosedByPeer());
        QVERIFY(alice->waitFor(kStat + "*** eve Has Left Multi Server.", aliceMark));
    }

    void theWaitBelongsToTheAddressAndEveryConnectionFromIt()
    {
        ServerFixture fx(quickLimits(60'000, 300));
        QVERIFY(startWithOperators(fx));
        TestClient *eve = fx.connectNamed("eve");
        TestClient *eve2 = fx.connectNamed("eve2");
        TestClient *dave = fx.connectNamed("dave", {.from = QHostAddress("127.0.0.2")});
        QVERIFY(eve && eve2 && dave);

        for (const QByteArray guess : {"a", "b", "c"})
            QCOMPARE(answerTo(fx, eve, guess), kWrong);
        // A fresh connection from the same address waits as well ...
        QVERIFY(answerTo(fx, eve2, kPassword).startsWith(kTooSoon));
        // ... one from another address does not.
        QCOMPARE(answerTo(fx, dave, kPassword), kGranted);
    }

    void aBurstOfGuessesIsToldInOneLine()
    {
        // The quiet time is 2 seconds instead of 300 ms, so that short pauses between the guesses
        // do not end the burst and split the summary.
        ServerFixture fx(quickLimits(60'000, 2'000));
        QVERIFY(startWithOperators(fx));
        const QHostAddress from("127.0.0.3");
        QList<TestClient *> guessers;
        for (int i = 1; i <= 5; ++i) {
            guessers.append(fx.connectNamed("g" + QByteArray::number(i), {.from = from}));
            QVERIFY(guessers.last());
        }
        const qsizetype paneMark = fx.pane.lineCount();

        int guesses = 0;
        // The guessers take turns, each one cut off before the next begins. That order makes g1
        // the name in the first line and g5 the last guesser in the summary.
        for (TestClient *guesser : std::as_const(guessers)) {
            for (int i = 0; i < PasswordGuessLimits::kGuessesBeforeCut; ++i)
                QVERIFY(fx.sendHandled(guesser, "/op x" + QByteArray::number(++guesses)));
            QVERIFY(guesser->waitForClose());
        }
        // Five connections with ten guesses each. The texts below have the numbers written out, 1
        // guess told at once plus 49 more, so a changed kGuessesBeforeCut fails here first, with a
        // clear reason.
        QCOMPARE(guesses, 50);

        const QStringList told{"*** User g1 Submitted Incorrect Operator Password.",
                               "*** 49 More Operator Password Guesses From 127.0.0.3, Last By g5; 5 Connections "
                               "Closed For Guessing."};
        // The summary comes after the burst has gone quiet, hence the retry for up to 10 seconds.
        // Comparing the whole list also catches an extra line about the guesses.
        QTRY_COMPARE_WITH_TIMEOUT(guessLines(fx.pane.linesSince(paneMark)), told, 10000);
    }

    void theComparisonIsExact_data()
    {
        QTest::addColumn<QString>("guess");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("matches");
        QTest::newRow("the same") << "Sesame-42"
                                  << "Sesame-42" << true;
        // The euro sign lies outside Latin-1 but within Windows code page 1252, so a comparison
        // that went through Latin-1 would lose it.
        QTest::newRow("code page letters") << "bj\u00f6rn\u20ac"
                                           << "bj\u00f6rn\u20ac" << true;
        QTest::newRow("other case") << "sesame-42"
                                    << "Sesame-42" << false;
        QTest::newRow("a prefix") << "Sesame"
                                  << "Sesame-42" << false;
        QTest::newRow("one more") << "Sesame-42 "
                                  << "Sesame-42" << false;
        QTest::newRow("an accent less") << "bjorn"
                                        << "bj\u00f6rn" << false;
        QTest::newRow("nothing for something") << ""
                                               << "Sesame-42" << false;
    }
    void theComparisonIsExact()
    {
        QFETCH(QString, guess);
        QFETCH(QString, password);
        QFETCH(bool, matches);
        QCOMPARE(PasswordGuard::matches(guess, password), matches);
    }

    void operatorsStayOffWithAPasswordAnyoneKnows_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("buttonLine"); // "Op Selected User" in the window

        QTest::newRow("the shipped password")
            << "Rosewind" << kStat + "*** Operator Status Is Not Available."
            << "*** Operators Stay Off: The Operator Password Is Still The One Every Copy Of Parlino Ships With. "
               "Choose Another In Options.";
        QTest::newRow("no password") << "" << kStat + "*** Operator Status Is Not Available."
                                     << "*** Operators Stay Off: The Operator Password Is Empty. Choose Another In "
                                        "Options.";
        // One character more than the shipped word is enough to make it an acceptable password.
        // The null button line marks the row where operators are on.
        QTest::newRow("one of the server's own") << "Rosewind2" << kGranted << QString();
    }
    void operatorsStayOffWithAPasswordAnyoneKnows()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, answer);
        QFETCH(QString, buttonLine);
        ServerFixture fx;
        QVERIFY(startWithOperators(fx, password));
        TestClient *bob = fx.connectNamed("bob");
        TestClient *carol = fx.connectNamed("carol");
        QVERIFY(bob && carol);

        // bob sends the very password that is configured, so a refusal here comes from operators
        // being off and not from a wrong guess.
        QCOMPARE(answerTo(fx, bob, password.toLatin1()), answer);
        const qsizetype paneMark = fx.pane.lineCount();
        fx.core().panel().selectSlot(fx.slotOf(carol));
        fx.core().controls().opSelected();
        if (buttonLine.isEmpty()) {
            QCOMPARE(fx.slotTable().at(fx.slotOf(carol)).status, SlotStatus::Op);
        } else {
            QCOMPARE(fx.pane.linesSince(paneMark), QStringList{buttonLine});
            QCOMPARE(fx.slotTable().at(fx.slotOf(carol)).status, SlotStatus::NonOp);
        }

        // The server without a window has no dialog: it names the line.
        const QString headless = fx.settings.operatorsOffLine(ServerSettings::EditedIn::SettingsFile);
        // Both wordings must agree on whether operators are off; they differ in where they send
        // the reader to change the password.
        QCOMPARE(headless.isEmpty(), buttonLine.isEmpty());
        if (!headless.isEmpty())
            QVERIFY2(headless.endsWith(" Set Another On Line 10 Of servcfg.cfg."), qPrintable(headless));
    }
};

QTEST_GUILESS_MAIN(PasswordGuessesTest)
#include "tst_server_passwordguesses.moc"
