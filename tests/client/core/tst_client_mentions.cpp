/*
 * Checks which texts MentionMatcher takes as speaking of the user, then which incoming messages
 * ChatEventWatcher turns into events. The matcher tests set a name or words and compare the result
 * at once. The event tests run a CoreFixture against a FakeChatServer: a message is sent, the
 * event loop turns until the pane or the spy shows it was handled, and the recorded ChatEvent is
 * compared as one string. The spy must exist before the message goes out, or the event would be
 * missed.
 */
#include "client/core/chateventwatcher.h"
#include "client/core/mentionmatcher.h"
#include "tests/support/corefixture.h"

#include <QSignalSpy>

// Lets a ChatEvent travel in a QVariant, which is how QSignalSpy keeps signal arguments and how
// value<ChatEvent>() takes them out again below.
Q_DECLARE_METATYPE(ChatEvent)

namespace {

// The places found, as the words at them.
QStringList found(const MentionMatcher &matcher, const QString &text)
{
    QStringList words;
    // Spans index into the text as given, so the words come back in their own case: "ANN: look,
    // Ann!" yields "ANN" and "Ann", not the "ann" that was set.
    for (const MentionMatcher::Span &span : matcher.find(text))
        words.append(text.mid(span.start, span.length));
    return words;
}

QString kindName(ChatEvent::Kind kind)
{
    switch (kind) {
    case ChatEvent::Kind::PrivateMessage: return "private";
    case ChatEvent::Kind::Mention: return "mention";
    case ChatEvent::Kind::WakeUp: return "wake-up";
    case ChatEvent::Kind::FileOffer: return "file";
    case ChatEvent::Kind::GameInvitation: return "game";
    }
    // Reached only by a value outside the enumerators, since the switch has no default.
    return {};
}

// An event as "kind sender: text".
QString shown(const ChatEvent &event)
{
    // An event without sender or text keeps its separators, so a wake-up through a server reads
    // "wake-up : ".
    return kindName(event.kind) + u' ' + event.sender + QStringLiteral(": ") + event.text;
}

} // namespace

// What counts as speaking of the user, and which messages are events meant
// for him in person.
class ClientMentionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ChatEvent>(); }

    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");

        QTest::newRow("the name alone") << "ann" << QStringList{"ann"};
        QTest::newRow("in any case, with punctuation") << "ANN: look, Ann!" << QStringList{"ANN", "Ann"};
        // These words have "ann" at their start or end, so a check of one side alone would let
        // some through.
        QTest::newRow("inside a word is no mention") << "annual joann anna" << QStringList{};
        QTest::newRow("letters beyond ASCII end no word") << "annä ännann" << QStringList{};
        QTest::newRow("a word of the list") << "the deploy is done" << QStringList{"deploy"};
        QTest::newRow("a phrase of the list") << "is the build server up?" << QStringList{"build server"};
        // "@" is no word character, so there is no regular-expression word boundary between the
        // blank and "@"; a plain \b in front would miss this word.
        QTest::newRow("a word that begins with punctuation") << "ask @ops now" << QStringList{"@ops"};
        QTest::newRow("in the order they stand") << "deploy for ann" << QStringList{"deploy", "ann"};
        QTest::newRow("nothing") << "hello there" << QStringList{};
    }
    void words()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        MentionMatcher matcher;
        matcher.setOwnName("ann");
        // The list is split at commas and not at blanks, which keeps "build server" whole. Blanks
        // around an entry are trimmed, and the empty entry between the two commas must not become
        // a word that matches everywhere.
        matcher.setWords(MentionMatcher::wordsFromList(" deploy, build server,, @ops "));
        // The "::" is needed because QFETCH declared a local variable "found" that hides the
        // function.
        QCOMPARE(::found(matcher, text), found);
    }

    void chatLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("mentions");

        QTest::newRow("someone else names the user") << "<bob> ann, look" << true;
        QTest::newRow("the user's own line") << "<ann> look, bob ann" << false;
        QTest::newRow("... in another case") << "<ANN> I am ann" << false;
        QTest::newRow("a status line") << "*** ann Has Joined Multi Server." << false;
        QTest::newRow("a private message line") << "Msg From bob : ann?" << false;
        QTest::newRow("the name only in the speaker's brackets") << "<annie> hello" << false;
    }
    void chatLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, mentions);
        MentionMatcher matcher;
        // No words are set, so a match can come from the name alone.
        matcher.setOwnName("ann");
        QCOMPARE(matcher.mentionsInLine(line), mentions);
    }

    void theListOfWordsIsBounded()
    {
        QStringList many;
        for (int i = 0; i < 2 * MentionMatcher::kMaxWords; ++i)
            many.append(QStringLiteral("w%1").arg(i));
        many.append(QString(MentionMatcher::kMaxWordLength + 1, u'x'));
        const QStringList words = MentionMatcher::wordsFromList(many.join(u','));
        QCOMPARE(words.size(), MentionMatcher::kMaxWords);
        // Twice the permitted number goes in; "w0" in front shows that the list is cut at its end
        // and keeps its beginning.
        QCOMPARE(words.first(), QStringLiteral("w0"));
    }

    // Over loopback from a server: which messages are events, and what
    // they say.
    void serverEvents_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("event"); // empty: none

        // The sender ends at the first " : "; the second one belongs to the text and stays in it.
        QTest::newRow("private message") << "¶NMsg¶Msg From bob : hi : there"
                                         << "private bob: hi : there";
        QTest::newRow("from the server's operator") << "¶NMsg¶Msg From Server : hello"
                                                    << "private Server: hello";
        QTest::newRow("mention") << "¶Text¶<bob> Alice, look"
                                 << "mention bob: Alice, look";
        QTest::newRow("a word of the options") << "¶Text¶<bob> lunch?"
                                               << "mention bob: lunch?";
        QTest::newRow("chat without a mention") << "¶Text¶<bob> hello all"
                                                << "";
        QTest::newRow("the user's own line coming back") << "¶YTxt¶<Alice> Alice here"
                                                         << "";
        QTest::newRow("wake-up") << "ääWAK3ää"
                                 << "wake-up : ";
        // The offer carries an address and no name, so the address stands as the sender and the
        // text is empty.
        QTest::newRow("file offer") << "¶File¶10.1.2.3"
                                    << "file 10.1.2.3: ";
        QTest::newRow("a status line naming the user") << "¶Stat¶*** Alice Has Been Given Operator Status."
                                                       << "";
    }
    void serverEvents()
    {
        QFETCH(QString, message);
        QFETCH(QString, event);
        CoreFixture f;
        // Set before joining, for the "lunch?" row: that line lacks the user's name and becomes a
        // mention through this word.
        f.settings.preferences.highlightWords = "lunch";
        FakeChatServer server(QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!"));
        QVERIFY(f.joinServer(server));
        QSignalSpy events(&f.core.events(), &ChatEventWatcher::happened);
        // Counted before sending, so that the wait below can tell the new line from those of the
        // join.
        const qsizetype lines = f.pane.lineCount();
        server.send(message);
        // Every one of these shows a line; the event comes with it.
        QVERIFY(QTest::qWaitFor([&] { return f.pane.lineCount() > lines; }, kWaitMs));
        if (event.isEmpty()) {
            // A count of zero has meaning only after the wait above, once the message has been
            // handled.
            QCOMPARE(events.size(), 0);
        } else {
            QCOMPARE(events.size(), 1);
            QCOMPARE(shown(events.first().first().value<ChatEvent>()), event);
        }
    }

    // From a peer every chat line is meant for the user, and the markers
    // come from the peer by name.
    void peerEvents()
    {
        CoreFixture f;
        FakeChatServer peer;
        QVERIFY(f.joinPeer(peer));
        QSignalSpy events(&f.core.events(), &ChatEventWatcher::happened);
        // The expected count is cumulative over the test. Waiting after each message keeps them
        // apart and their events in the order sent.
        const auto sendAndWait = [&](const QString &message, qsizetype expected) {
            peer.send(message);
            return QTest::qWaitFor([&] { return events.size() >= expected; }, kWaitMs);
        };
        // A rename makes no event, so this step waits for a pane line instead. It has to come
        // first: the events below take "bob" from it as their sender.
        const qsizetype lines = f.pane.lineCount();
        peer.send("¥/nick bob");
        QVERIFY(QTest::qWaitFor([&] { return f.pane.lineCount() > lines; }, kWaitMs));
        QVERIFY(sendAndWait("¥how are you", 1));
        QVERIFY(sendAndWait("ääWAK3ää", 2));
        QVERIFY(sendAndWait("ääTTTää", 3));
        QVERIFY(sendAndWait("¥FileSendReq¥", 4));
        QStringList seen;
        for (const QList<QVariant> &arguments : std::as_const(events))
            seen.append(shown(arguments.first().value<ChatEvent>()));
        // Comparing the whole list also shows that the rename added no event of its own.
        QCOMPARE(seen, (QStringList{"private bob: how are you", "wake-up bob: ", "game bob: ", "file bob: "}));
    }
};

QTEST_MAIN(ClientMentionsTest)
#include "tst_client_mentions.moc"
