// Nobody passes for someone else on the server: names that would look like
// another's are refused, and a line break inside what a client sends never
// begins a line of its own in the pane, in server.log or on the terminal of
// the server without a window.

#include "common/core/linebreaks.h"
#include "common/core/silentplayer.h"
#include "common/net/cp1252.h"
#include "server/headless/terminalpane.h"
#include "server/settings/serverlog.h"
#include "tests/support/serverfixture.h"
#include "tests/support/testfiles.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kStat = "\xB6Stat\xB6";
const QByteArray kNotConnected = kStat + "*** Not Connected - Change Name";
// Taken from the program's own constant, so the expected lines follow if the mark is changed.
const QString kMark = LineBreaks::ContinuationMark;

// The lines a pane holds that begin as only the program's own lines may.
QStringList linesBeginningWith(const QStringList &lines, const QString &start)
{
    QStringList found;
    for (const QString &line : lines) {
        // Only the very start of a line counts. A forged line behind the continuation mark is not
        // found, and the last test relies on that difference.
        if (line.startsWith(start))
            found.append(line);
    }
    return found;
}

} // namespace

// Two ways of posing as someone else are covered: by a name, checked at the moment it is
// requested, and by a line break in a message, checked where the text is shown or logged.
class ImpostorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The refused names come first, then near misses that must stay allowed, so that a stricter
    // rule fails here as well as a looser one.
    void namesThatPassForSomeoneElseAreRefused_data()
    {
        QTest::addColumn<QByteArray>("requested");
        QTest::addColumn<bool>("refused");

        QTest::newRow("the server's name") << QByteArray("Server") << true;
        QTest::newRow("the server's name in capitals") << QByteArray("SERVER") << true;
        // A client without a name is held in its slot as "Connecting", so that word cannot be
        // taken by anyone.
        QTest::newRow("an unnamed user's name") << QByteArray("connecting") << true;
        // Names keep eight characters, so "Connecting" cut to that length has to be reserved too.
        // The next row reaches the same eight from a longer request.
        QTest::newRow("an unnamed user's name, as its 8 kept characters") << QByteArray("CONNECTI") << true;
        QTest::newRow("longer, kept as an unnamed user's") << QByteArray("Connectingxyz") << true;
        QTest::newRow("a blank inside") << QByteArray("al ice") << true;
        // Exactly eight characters, so nothing is cut off. In a list joined by ", " it would read
        // as two users.
        QTest::newRow("a comma and a blank: a second user listed") << QByteArray("a, carol") << true;
        // Chat shows the name between angle brackets, so this one would print as "<bob> hi> ..."
        // and look like a line from bob.
        QTest::newRow("begins a line as someone else") << QByteArray("bob> hi") << true;
        QTest::newRow("a trailing blank") << QByteArray("carol ") << true;
        QTest::newRow("a no-break space") << QByteArray("carol\xA0") << true;
        QTest::newRow("a soft hyphen shows as nothing") << QByteArray("carol\xAD") << true;
        QTest::newRow("a soft hyphen inside") << QByteArray("ca\xADrol") << true;
        // Seven characters, so the break lies within the eight that are kept and is not removed by
        // the cut.
        QTest::newRow("CR LF") << QByteArray("carol\r\n") << true;
        QTest::newRow("a tab") << QByteArray("ca\trol") << true;
        // On a terminal this sequence clears the screen.
        QTest::newRow("an escape") << QByteArray("\x1B[2Jx") << true;
        QTest::newRow("DEL") << QByteArray("carol\x7F") << true;
        // 0x81 has no character assigned in Windows-1252.
        QTest::newRow("a byte the code page leaves undefined") << QByteArray("carol\x81") << true;

        // Seven characters, so it is compared uncut: a reserved name blocks itself, not the names
        // that begin with it.
        QTest::newRow("longer than the server's name") << QByteArray("Servers") << false;
        // The reverse case: being the beginning of a reserved name is no reason for refusal.
        QTest::newRow("part of an unnamed user's name") << QByteArray("Connect") << false;
        // The list separator is a comma with a blank, so a comma alone cannot split a name in two.
        QTest::newRow("a comma without a blank") << QByteArray("a,carol") << false;
        QTest::newRow("letters of the code page") << QByteArray("bj\xF6rn\xE9") << false;
        QTest::newRow("signs") << QByteArray("x-y_z.9") << false;
    }
    // Tries each name twice, because a first name and a change of name are answered differently
    // although the same names must be refused.
    void namesThatPassForSomeoneElseAreRefused()
    {
        QFETCH(QByteArray, requested);
        QFETCH(bool, refused);
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *bob = fx.connectNamed("bob");
        TestClient *anon = fx.connectClient();
        QVERIFY(alice && bob && anon);
        for (TestClient *c : {alice, bob, anon})
            fx.settle(c, 0);
        // Taken before the first try, so that one comparison at the end covers both.
        const qsizetype bobMark = bob->mark();
        const qsizetype paneMark = fx.pane.lineCount();
        // The code page has one byte per character, so cutting the bytes at eight gives the same
        // name as cutting the decoded text.
        const QString kept = Cp1252::decode(requested.left(8));

        // As a first name, with the reply an unnamed client gets for a taken
        // one ...
        qsizetype mark = anon->mark();
        QVERIFY(fx.sendHandled(anon, "/nick " + requested));
        const ClientSlot &anonSlot = fx.slotTable().at(fx.slotOf(anon));
        if (refused) {
            QCOMPARE(fx.settle(anon, mark), kNotConnected);
            QCOMPARE(anonSlot.status, SlotStatus::Connecting);
            // The slot must still hold its placeholder, not part of the refused name.
            QCOMPARE(anonSlot.name, QString("Connecting"));
        } else {
            // Only the beginning is compared here; the new name at the end of the list is checked
            // through the slot on the next line.
            QVERIFY(fx.settle(anon, mark).startsWith(kStat + "*** Current Users : alice, bob, "));
            QCOMPARE(anonSlot.name, kept);
        }

        // ... and as a change, with the reply a named one gets.
        if (refused) {
            // Accepted names are not tried again: anon holds the name by now, and alice would be
            // refused because it is taken.
            mark = alice->mark();
            QVERIFY(fx.sendHandled(alice, "/nick " + requested));
            // The reply repeats the request as it was sent, uncut, and goes only to the one who
            // asked.
            QCOMPARE(fx.settle(alice, mark), kStat + "*** Nickname " + requested + " Is Already In Use.");
            QCOMPARE(fx.slotTable().at(fx.slotOf(alice)).name, QString("alice"));
            // Nobody else hears of either try.
            QCOMPARE(fx.settle(bob, bobMark), QByteArray());
            QCOMPARE(fx.pane.linesSince(paneMark), QStringList());
        }
    }

    // Each expected list begins with the line the server started; every further piece of the
    // message must carry the mark.
    void lineBreaksInAMessageOnlyContinueItInThePane_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QStringList>("pane");

        // CR LF together count as one break, so there are two lines and no empty one between them.
        QTest::newRow("CR LF in chat: a server line")
            << QByteArray("hi\r\n*** Multi Server Shut Down.")
            << QStringList{"<alice> hi", kMark + "*** Multi Server Shut Down."};
        QTest::newRow("LF in chat: another user's line")
            << QByteArray("hi\n<bob> op me please") << QStringList{"<alice> hi", kMark + "<bob> op me please"};
        QTest::newRow("a lone CR") << QByteArray("hi\r<bob> x") << QStringList{"<alice> hi", kMark + "<bob> x"};
        // These two also move a terminal to a new line, so they split the text just as CR and LF
        // do.
        QTest::newRow("vertical tab and form feed")
            << QByteArray("a\vb\fc") << QStringList{"<alice> a", kMark + "b", kMark + "c"};
        // The first CR stands alone and CR LF follows, which gives the pieces "a", "" and "b". The
        // empty piece still gets its mark.
        QTest::newRow("CR before CR LF: two breaks")
            << QByteArray("a\r\r\nb") << QStringList{"<alice> a", kMark, kMark + "b"};
        // The break leaves an empty last piece, shown as a bare mark.
        QTest::newRow("a break at the end") << QByteArray("a\r\n") << QStringList{"<alice> a", kMark};
        // The sender's header stands on the first line only. The forged header in the third piece
        // comes after the mark.
        QTest::newRow("a private message to the server, as the message box sends it")
            << QByteArray("/msg server line one\r\nline two\r\nMsg From bob: fake")
            << QStringList{"Msg From alice: line one", kMark + "line two", kMark + "Msg From bob: fake"};
        // The target is quoted inside a sentence of the server's, so its closing full stop lands
        // at the end of the last piece.
        QTest::newRow("a kick target in the server's own line")
            << QByteArray("/kick x\r\n*** bob Has Been Given Operator Status")
            << QStringList{"*** NonOp alice Attempted To Kick User x",
                           kMark + "*** bob Has Been Given Operator Status."};
    }
    void lineBreaksInAMessageOnlyContinueItInThePane()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QStringList, pane);
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *bob = fx.connectNamed("bob");
        QVERIFY(alice && bob);
        fx.settle(bob, 0);
        // Used for the chat rows only; a row that begins with a slash is a command and is not
        // passed on to the room.
        const qsizetype bobMark = bob->mark();
        const qsizetype paneMark = fx.pane.lineCount();

        QVERIFY(fx.sendHandled(alice, sent));
        QCOMPARE(fx.pane.linesSince(paneMark), pane);
        // Only the pane's view of it changes: the others get the bytes sent.
        if (!sent.startsWith('/'))
            QCOMPARE(fx.settle(bob, bobMark), "\xB6Text\xB6<alice> " + sent);
    }

    // The attack as it was made on the server without a window: three
    // forged shutdown lines in one chat line, looking on the terminal and in
    // server.log exactly like the server's own.
    void forgedLinesReachNeitherTheTerminalNorTheLog()
    {
        // Built by hand instead of with the fixture, because the real terminal pane and a real log
        // file are under test here.
        QTemporaryDir logs;
        ServerSettings settings;
        settings.UserLimit = QStringLiteral("8");
        settings.LogOn = QStringLiteral("1");
        settings.LogDirectory = logs.path();
        QBuffer terminal;
        terminal.open(QIODevice::WriteOnly);
        // The log's function refers to settings and the pane's function refers to log, both by
        // reference. They are destroyed in reverse order, so settings has to be declared before
        // log, and log before pane.
        LiveLog log([&settings] { return ServerLog::placeOf(settings); });
        TerminalPane pane(terminal, [&log](const QString &lines) { log.addLines(ServerLog::fileName(), lines); });
        SilentPlayer bell;
        ServerCore core(settings, pane, bell);
        // Port 0 lets the system pick a free port, which the client then asks for below.
        core.chatServer().overrideListenPort(0);
        QVERIFY(core.chatServer().start());

        TestClient eve;
        QVERIFY(eve.connectTo(core.chatServer().listeningPort()));
        eve.send("/nick eve");
        // The list confirms the name. Chat sent before that would only bring the notice to choose
        // one.
        QVERIFY(eve.waitFor(kStat + "*** Current Users : eve"));
        const QByteArray shutDown = "*** Multi Server Shut Down.";
        // One message in four pieces, with both CR LF and a lone LF as breaks.
        eve.send("bye\r\n" + shutDown + "\r\n" + shutDown + "\n" + shutDown);
        // The echo shows that the server has handled the message, so the terminal can be read from
        // here on.
        QVERIFY(eve.waitFor("\xB6YTxt\xB6<eve> bye"));

        // Every terminal line is a time stamp and a line the server began.
        static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
        // The output ends with a line break, and skipping empty parts drops the empty string after
        // it, which would fail the check for a stamp.
        const QStringList printed = QString::fromUtf8(terminal.data()).split('\n', Qt::SkipEmptyParts);
        QStringList afterStamps;
        // Taken by value because remove() changes the string.
        for (QString line : printed) {
            QVERIFY2(line.contains(stamp), qPrintable(line));
            afterStamps.append(line.remove(stamp));
        }
        QCOMPARE(linesBeginningWith(afterStamps, "*** Multi Server Shut Down."), QStringList());
        // Finding all three behind the mark shows that the text was kept and marked, not simply
        // dropped.
        QCOMPARE(linesBeginningWith(afterStamps, kMark + "*** Multi Server Shut Down.").size(), 3);

        // Hands the log whatever line the pane has not finished yet, so the file is complete
        // before it is read.
        QCOMPARE(log.endEntry(ServerLog::fileName(), pane.unfinishedLine()).outcome, ServerLog::Outcome::Written);
        // The file differs from the terminal: it is in the code page instead of UTF-8, and its
        // lines end in CR LF.
        const QStringList logged = Cp1252::decode(readFile(logs.filePath("server.log"))).split("\r\n");
        // contains() on the list compares whole lines, so this also shows that the log line has no
        // time stamp in front.
        QVERIFY(logged.contains("<eve> bye"));
        QCOMPARE(linesBeginningWith(logged, "*** Multi Server Shut Down."), QStringList());
        QCOMPARE(linesBeginningWith(logged, kMark + "*** Multi Server Shut Down.").size(), 3);
    }
};

QTEST_GUILESS_MAIN(ImpostorsTest)
#include "tst_server_impostors.moc"
