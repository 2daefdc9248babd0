#include "common/core/announcer.h"
#include "common/core/announcingpane.h"
#include "tests/support/recordingpane.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(LineTopic)
Q_DECLARE_METATYPE(Announcer::Level)

// What a listening user hears of new pane lines: each line once, in a form
// that speaks well, only the topics the user chose, and never a backlog:
// lines that come while one is being said wait, and a burst is summed up.
class AnnouncerTest : public QObject
{
    Q_OBJECT

    // Far longer than any announcement in these tests keeps the voice busy.
    static constexpr int kWaitMs = 30000;

    static QStringList said(const QSignalSpy &spy)
    {
        QStringList texts;
        for (const QList<QVariant> &arguments : spy)
            texts.append(arguments.at(0).toString());
        return texts;
    }

private Q_SLOTS:
    void spokenForm_data()
    {
        QTest::addColumn<LineTopic>("topic");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("status mark dropped") << LineTopic::News << "*** bob Has Joined Multi Server."
                                             << "bob Has Joined Multi Server.";
        QTest::newRow("chat speaker named") << LineTopic::Chat << "<alice> is anyone there?"
                                            << "alice says is anyone there?";
        QTest::newRow("chat without words") << LineTopic::Chat << "<alice> "
                                            << "alice";
        QTest::newRow("angle brackets in news stay") << LineTopic::News << "<alice> hi"
                                                     << "<alice> hi";
        QTest::newRow("private message as shown") << LineTopic::Private << "Msg From alice: psst"
                                                  << "Msg From alice: psst";
        QTest::newRow("line breaks are pauses") << LineTopic::Chat << "<bob> one\r\ntwo"
                                                << "bob says one. two";
        QTest::newRow("blank says nothing") << LineTopic::News << "  "
                                            << "";
    }
    void spokenForm()
    {
        QFETCH(LineTopic, topic);
        QFETCH(QString, line);
        QFETCH(QString, spoken);
        QCOMPARE(Announcer::spokenForm(topic, line), spoken);
    }

    // The longest message would be read for half an hour: it is cut at a
    // word, and said to be cut.
    void aLongLineIsCutAtAWord()
    {
        const QString line = QStringLiteral("<bob> ") + QStringLiteral("word ").repeated(2000);
        const QString spoken = Announcer::spokenForm(LineTopic::Chat, line);
        QVERIFY(spoken.size() <= Announcer::kMaxSpokenCharacters + 3);
        QVERIFY(spoken.endsWith(QStringLiteral("word...")));
    }

    void levels_data()
    {
        QTest::addColumn<Announcer::Level>("level");
        QTest::addColumn<QStringList>("heard");
        const QStringList news{QStringLiteral("bob Has Joined Multi Server."), QStringLiteral("Msg From bob: hi")};
        QTest::newRow("everything") << Announcer::Level::Everything
                                    << QStringList{news.at(0) + QStringLiteral(" bob says hello. ") + news.at(1)};
        QTest::newRow("all but chat") << Announcer::Level::AllButChat << QStringList{news.join(u' ')};
        QTest::newRow("nothing") << Announcer::Level::Nothing << QStringList{};
    }
    // The user's own words are never read back, whatever the level.
    void levels()
    {
        QFETCH(Announcer::Level, level);
        QFETCH(QStringList, heard);
        Announcer announcer;
        announcer.setListening(true);
        announcer.setLevel(level);
        QSignalSpy spy(&announcer, &Announcer::announcement);
        // Something is being said, so what follows comes as one.
        announcer.say(QStringLiteral("Ready"));
        announcer.lineShown(LineTopic::News, QStringLiteral("*** bob Has Joined Multi Server."));
        announcer.lineShown(LineTopic::Own, QStringLiteral("<Server> welcome"));
        announcer.lineShown(LineTopic::Chat, QStringLiteral("<bob> hello"));
        announcer.lineShown(LineTopic::Private, QStringLiteral("Msg From bob: hi"));
        QTRY_VERIFY_WITH_TIMEOUT(!announcer.isSpeaking(), kWaitMs);
        QCOMPARE(said(spy), QStringList{QStringLiteral("Ready")} + heard);
    }

    // The first line is said at once; a few that come while it is said
    // follow together; a burst is its count and its newest line.
    void pacing_data()
    {
        QTest::addColumn<int>("burst");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("one waiting") << 1 << "line 1";
        QTest::newRow("three joined") << 3 << "line 1. line 2. line 3";
        QTest::newRow("a burst summed up") << 40 << "40 more lines in Chat. line 40";
    }
    void pacing()
    {
        QFETCH(int, burst);
        QFETCH(QString, afterwards);
        Announcer announcer;
        announcer.setListening(true);
        QSignalSpy spy(&announcer, &Announcer::announcement);
        announcer.lineShown(LineTopic::News, QStringLiteral("*** first"));
        QCOMPARE(said(spy), QStringList{QStringLiteral("first")});
        for (int i = 1; i <= burst; ++i)
            announcer.lineShown(LineTopic::News, QStringLiteral("line %1").arg(i));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(announcer.waitingLines(), burst);
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, kWaitMs);
        QCOMPARE(said(spy).at(1), afterwards);
        QTRY_VERIFY_WITH_TIMEOUT(!announcer.isSpeaking(), kWaitMs);
        QCOMPARE(spy.size(), 2);
    }

    // Each round says only what came since the last one.
    void eachRoundSaysOnlyWhatIsNew()
    {
        Announcer announcer;
        announcer.setListening(true);
        QSignalSpy spy(&announcer, &Announcer::announcement);
        announcer.lineShown(LineTopic::News, QStringLiteral("*** Session Started At 11:08:33."));
        announcer.lineShown(LineTopic::News, QStringLiteral("*** alice Has Joined Multi Server."));
        announcer.lineShown(LineTopic::Chat, QStringLiteral("<alice> hello dave"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, kWaitMs);
        announcer.lineShown(LineTopic::Private, QStringLiteral("Msg From alice : a word for you"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, kWaitMs);
        QCOMPARE(said(spy),
                 (QStringList{"Session Started At 11:08:33.", "alice Has Joined Multi Server. alice says hello dave",
                              "Msg From alice : a word for you"}));
    }

    // Nobody listening: nothing is kept, and nothing is said later when
    // someone starts to listen.
    void nothingIsKeptWhileNobodyListens()
    {
        Announcer announcer;
        QSignalSpy spy(&announcer, &Announcer::announcement);
        announcer.lineShown(LineTopic::News, QStringLiteral("*** unheard"));
        announcer.say(QStringLiteral("unheard too"));
        announcer.setListening(true);
        announcer.lineShown(LineTopic::News, QStringLiteral("*** heard"));
        QCOMPARE(said(spy), QStringList{QStringLiteral("heard")});
    }

    // The pane hands over each whole line once with the topic its writer
    // named, however its runs were split, and shows exactly what it got.
    void thePaneHandsOverWholeLinesWithTheirTopic()
    {
        RecordingPane shown;
        Announcer announcer;
        announcer.setListening(true);
        AnnouncingPane pane(shown, announcer);
        QSignalSpy spy(&announcer, &Announcer::announcement);

        pane.setLineTopic(LineTopic::Chat);
        pane.setRunBold(true);
        pane.append(QStringLiteral("<alice> "));
        pane.setRunBold(false);
        pane.append(QStringLiteral("hi"));
        pane.append(Pane::LineEnd);
        // No topic named: news, not the chat of the line before.
        Pane::appendLine(pane, 0xFF, true, QStringLiteral("*** one\r\n*** two"));
        pane.setLineTopic(LineTopic::Own);
        Pane::appendLine(pane, 0xFF, false, QStringLiteral("<me> mine"));

        QCOMPARE(shown.plainText(), QStringLiteral("<alice> hi\r\n*** one\r\n*** two\r\n<me> mine\r\n"));
        QCOMPARE(said(spy), QStringList{QStringLiteral("alice says hi")});
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, kWaitMs);
        QCOMPARE(said(spy).at(1), QStringLiteral("one. two"));
    }
};

QTEST_GUILESS_MAIN(AnnouncerTest)
#include "tst_announcer.moc"
