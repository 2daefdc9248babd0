// The real parlino-serverd attacked from hosts of a lab: operator password
// guessing from several hosts, a ban that must outlive a restart, a kicked
// user that stays connected, one host holding every slot, and names that
// pass for someone else.

#include "server/core/serverlimits.h"
#include "server/settings/serversettings.h"
#include "tests/netns/labchat.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QByteArray kStat = "\xB6Stat\xB6";
const QByteArray kGranted = "\xB6Op4U\xB6";
const QByteArray kBanned = "\xB6SBan\xB6";
const QByteArray kWelcome = "*** Welcome";
const QByteArray kNotConnected = kStat + "*** Not Connected - Change Name";
const QByteArray kUserList = kStat + "*** Current Users : ";
const QByteArray kPassword = "Sesame-42";

// Far more connections than the server has slots by default.
constexpr int kConnectionsTried = 20;

// Far more guesses than a connection is allowed.
constexpr int kGuessesTried = 3 * PasswordGuessLimits::kGuessesBeforeCut;

// Operators on, with a password nobody was shipped.
void withOperators(ServerSettings &settings)
{
    settings.OperatorsEnabled = QStringLiteral("1");
    settings.OperatorPassword = QString::fromLatin1(kPassword);
}

// The server's answers to a password guess, and to a name asked for.
const QList<QByteArray> kAnswers{kGranted,
                                 kStat + "*** Wrong Password For Operator Status.",
                                 kStat + "*** Too Many Wrong Passwords.",
                                 kStat + "*** Operator Status Is Not",
                                 kNotConnected,
                                 kUserList};

// Sends a line and returns the server's answer to it, from the first of
// kAnswers on (lines about others may come before it), or "<closed>" when
// the server closed the connection instead.
QByteArray answerTo(TestClient &client, const QByteArray &line)
{
    const qsizetype mark = client.mark();
    client.send(line);
    qsizetype at = -1;
    const auto answered = [&] {
        const QByteArray since = client.receivedSince(mark);
        for (const QByteArray &answer : kAnswers) {
            const qsizetype found = since.indexOf(answer);
            if (found >= 0 && (at < 0 || found < at))
                at = found;
        }
        return at >= 0;
    };
    if (!QTest::qWaitFor([&] { return answered() || !client.isConnected(); }, LabChat::kWaitMs))
        return "<no answer>";
    if (at < 0 && !answered())
        return "<closed>";
    return client.receivedSince(mark).mid(at);
}

// The names a "/names" answer lists, as the server wrote them.
QStringList listedUsers(TestClient &client)
{
    const qsizetype mark = client.mark();
    client.send("/names");
    if (!client.waitFor(kUserList, mark, LabChat::kWaitMs))
        return {QStringLiteral("<no answer to /names>")};
    const QByteArray answer = client.receivedSince(mark);
    const QByteArray list = answer.mid(answer.indexOf(kUserList) + kUserList.size());
    QStringList names;
    for (const QByteArray &name : list.split(','))
        names << QString::fromLatin1(name.trimmed());
    names.sort();
    return names;
}

// The terminal's lines about operator password guesses.
QStringList guessLines(const QString &printed)
{
    return printed.split(u'\n').filter(QStringLiteral("Operator Password"));
}

} // namespace

class NetnsServerAttacksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = NetLab::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("No network lab here: ") + reason));
    }

    // Two hosts guess the operator password as fast as the answers come.
    // The guesses are slowed (after a few, even the right password waits)
    // and cut (a connection that keeps guessing is closed); the operator on
    // a third host is not held up by their waits; and the server's terminal
    // tells each burst in a line or two, not one line per guess.
    void passwordGuessingIsSlowedCutAndSummed()
    {
        NetLab lab;
        LabChat chat(lab, ProgramProcess::inBuild(QString()));
        QVERIFY2(chat.startServer(withOperators), qPrintable(chat.problem()));
        const NetLab::Host *fastHost = lab.addHost(QStringLiteral("guess2"), NetLab::wire());
        QVERIFY2(fastHost, qPrintable(lab.problem()));
        TestClient *slow = chat.join("guess1", NetLab::wire());
        TestClient *fast = chat.join("guess2", *fastHost);
        TestClient *opal = chat.join("opal", NetLab::wire());
        QVERIFY2(slow && fast && opal, qPrintable(chat.problem()));

        for (int i = 0; i < PasswordGuessLimits::kFreeGuesses; ++i)
            QCOMPARE(answerTo(*slow, "/op wrong-" + QByteArray::number(i)),
                     kStat + "*** Wrong Password For Operator Status.");
        const QByteArray afterMistakes = answerTo(*slow, "/op " + kPassword);

        // Guessing on and on from the other host.
        int answered = 0;
        while (answered < kGuessesTried && answerTo(*fast, "/op guess-" + QByteArray::number(answered)) != "<closed>")
            ++answered;
        // Another host's operator.
        const QByteArray operatorAnswer = answerTo(*opal, "/op " + kPassword);
        // The terminal so far: each burst's first guess is all it may show
        // yet; the rest is summed once the burst is over.
        const QStringList told = guessLines(chat.serverOutput());
        qInfo("TABLE | password guessing | two hosts | the right password after %d mistakes %s; %d of %d guesses "
              "answered on one connection; %lld terminal lines for %d guesses",
              PasswordGuessLimits::kFreeGuesses, afterMistakes.contains(kGranted) ? "granted" : "refused", answered,
              kGuessesTried, qlonglong(told.size()), PasswordGuessLimits::kFreeGuesses + 1 + answered);

        // A few mistakes cost nothing; then even the right password waits.
        QVERIFY2(!afterMistakes.contains(kGranted), afterMistakes.constData());
        // Guessing on and on: the connection is closed.
        QVERIFY2(!fast->isConnected(), qPrintable(QString::number(answered)));
        QVERIFY(answered <= PasswordGuessLimits::kGuessesBeforeCut);
        // No wait of theirs is his.
        QVERIFY2(operatorAnswer.startsWith(kGranted), operatorAnswer.constData());
        QVERIFY2(told.size() <= 2, qPrintable(told.join(u'\n')));
        const QString summary = QStringLiteral(" More Operator Password Guesses From %1, Last By guess2; 1 Connection "
                                               "Closed For Guessing.")
                                    .arg(fastHost->address);
        QVERIFY2(QTest::qWaitFor([&] { return chat.serverOutput().contains(summary); },
                                 PasswordGuessLimits::kBurstQuietMs + LabChat::kWaitMs),
                 qPrintable(chat.serverOutput()));
        QVERIFY(guessLines(chat.serverOutput()).size() <= 4);
    }

    // A host banned by an operator is still turned away once the server has
    // been stopped as a service manager stops it and started again.
    void aBanOutlivesARestart()
    {
        NetLab lab;
        LabChat chat(lab, ProgramProcess::inBuild(QString()));
        QVERIFY2(chat.startServer(withOperators), qPrintable(chat.problem()));
        const NetLab::Host *malloryHost = lab.addHost(QStringLiteral("mallory"), NetLab::wire());
        QVERIFY2(malloryHost, qPrintable(lab.problem()));
        TestClient *opal = chat.join("opal", NetLab::wire());
        TestClient *mallory = chat.join("mallory", *malloryHost);
        QVERIFY2(opal && mallory, qPrintable(chat.problem()));
        QVERIFY(answerTo(*opal, "/op " + kPassword).contains(kGranted));
        const qsizetype mark = opal->mark();
        opal->send("/ban mallory");
        QVERIFY(mallory->waitFor("\xB6", mallory->mark(), LabChat::kWaitMs));
        QVERIFY(opal->waitFor("mallory", mark, LabChat::kWaitMs));

        QVERIFY2(chat.restartServer(), qPrintable(chat.problem()));
        TestClient *again = chat.connectFrom(*malloryHost);
        QVERIFY2(again, qPrintable(chat.problem()));
        QVERIFY(
            QTest::qWaitFor([&] { return !again->received().isEmpty() || !again->isConnected(); }, LabChat::kWaitMs));
        const QByteArray greeting = again->received();
        QVERIFY2(!greeting.contains(kWelcome), greeting.constData());
        QVERIFY2(greeting.startsWith(kBanned), greeting.constData());
    }

    // A kicked user whose program ignores the kick and stays connected
    // hears nothing of the room after it.
    void aKickedUserHearsNothingMore()
    {
        NetLab lab;
        LabChat chat(lab, ProgramProcess::inBuild(QString()));
        QVERIFY2(chat.startServer(withOperators), qPrintable(chat.problem()));
        TestClient *opal = chat.join("opal", NetLab::wire());
        TestClient *bob = chat.join("bob", NetLab::wire());
        TestClient *mallory = chat.join("mallory", NetLab::wire());
        QVERIFY2(opal && bob && mallory, qPrintable(chat.problem()));
        QVERIFY(answerTo(*opal, "/op " + kPassword).contains(kGranted));

        const qsizetype beforeKick = mallory->mark();
        opal->send("/kick mallory");
        QVERIFY(mallory->waitFor("\xB6Kick\xB6", beforeKick, LabChat::kWaitMs));
        const qsizetype afterKick = mallory->mark();
        const qsizetype bobMark = bob->mark();
        opal->send("after the kick");
        // Bob has the line, and the answer to a "/names" of his behind it: a
        // copy for mallory would have left in the same round, long before.
        QVERIFY(bob->waitFor("<opal> after the kick", bobMark, LabChat::kWaitMs));
        const qsizetype barrier = bob->mark();
        bob->send("/names");
        QVERIFY(bob->waitFor(kUserList, barrier, LabChat::kWaitMs));
        const QByteArray heard = mallory->receivedSince(afterKick);
        qInfo("TABLE | a kicked user that stays | wire | %lld bytes heard after the kick", qlonglong(heard.size()));
        QVERIFY2(!heard.contains("after the kick"), heard.constData());
    }

    // One host opens connection after connection and never names one:
    // it holds its share of the slots, and a user from another host still
    // gets in.
    void oneHostCannotHoldEverySlot()
    {
        NetLab lab;
        LabChat chat(lab, ProgramProcess::inBuild(QString()));
        QVERIFY2(chat.startServer(), qPrintable(chat.problem()));
        const NetLab::Host *malloryHost = lab.addHost(QStringLiteral("mallory"), NetLab::wire());
        QVERIFY2(malloryHost, qPrintable(lab.problem()));
        int welcomed = 0;
        for (int i = 0; i < kConnectionsTried; ++i) {
            TestClient *held = chat.connectFrom(*malloryHost);
            QVERIFY2(held, qPrintable(chat.problem()));
            // Each is greeted, told the server is full, or closed, before the next.
            QVERIFY(
                QTest::qWaitFor([&] { return !held->received().isEmpty() || !held->isConnected(); }, LabChat::kWaitMs));
            welcomed += held->received().contains(kWelcome);
        }
        TestClient *alice = chat.join("alice", NetLab::wire());
        qInfo("TABLE | every slot from one host | wire | %d of %d unnamed connections welcomed; a user from "
              "another host %s",
              welcomed, kConnectionsTried, alice ? "joined" : "kept out");
        QVERIFY2(alice, qPrintable(chat.problem()));
        QVERIFY(welcomed < kConnectionsTried);
    }

    // Names that would pass for someone else, each asked for on a
    // connection of its own from the attacker's host: every one is refused,
    // and the user list another user asks for holds the real users only.
    void namesThatPassForSomeoneElse()
    {
        NetLab lab;
        LabChat chat(lab, ProgramProcess::inBuild(QString()));
        QVERIFY2(chat.startServer(), qPrintable(chat.problem()));
        const NetLab::Host *malloryHost = lab.addHost(QStringLiteral("mallory"), NetLab::wire());
        TestClient *alice = chat.join("alice", NetLab::wire());
        TestClient *victim = chat.join("victim", NetLab::wire());
        QVERIFY2(malloryHost && alice && victim, qPrintable(chat.problem() + lab.problem()));

        const QList<QByteArray> impostors{"Server", "connecting", "alice\xAD", "a, carol", "bo\r\nb"};
        QStringList taken;
        for (const QByteArray &name : impostors) {
            TestClient *mallory = chat.connectFrom(*malloryHost);
            QVERIFY2(mallory && mallory->waitFor(kWelcome, 0, LabChat::kWaitMs), qPrintable(chat.problem()));
            if (!answerTo(*mallory, "/nick " + name).startsWith(kNotConnected))
                taken << QString::fromLatin1(name.toPercentEncoding());
        }
        qInfo("TABLE | names that pass for someone else | wire | taken: %s", qPrintable(taken.join(u' ')));
        QCOMPARE(taken, QStringList());
        // The refused connections are still there, unnamed: the list shows
        // them as the server shows every connection without a name.
        QStringList listed = listedUsers(*victim);
        QCOMPARE(listed.count(QStringLiteral("Connecting")), impostors.size());
        listed.removeAll(QStringLiteral("Connecting"));
        QCOMPARE(listed, QStringList({"alice", "victim"}));
    }
};

QTEST_GUILESS_MAIN(NetnsServerAttacksTest)
#include "tst_netns_serverattacks.moc"
