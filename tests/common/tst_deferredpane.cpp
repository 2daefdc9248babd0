#include "common/core/deferredpane.h"
#include "tests/support/recordingpane.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// The pane that holds the core's lines until delivery has a gap: what it
// hands over is exactly what a pane written directly would hold, in the same
// styles; it never hands over at once, nor while delivery is busy, and
// reading its text shows everything.
class DeferredPaneTest : public QObject
{
    Q_OBJECT

    // A run of appends in changing styles, as the server's lines make them:
    // style changes with nothing appended between, an empty append, a
    // colour set twice, bold left on at the end.
    static void writeSession(PaneSink &pane)
    {
        Pane::appendLine(pane, 0x0000FF, true, QStringLiteral("*** Multi Server Started."));
        pane.setRunColour(0x00FF00);
        pane.setRunColour(0x808080);
        pane.append(QStringLiteral("<alice> "));
        pane.append(QString());
        pane.append(QStringLiteral("hello"));
        pane.setRunBold(true);
        pane.setRunBold(false);
        pane.append(Pane::LineEnd);
        Pane::appendLine(pane, 0x808080, false, QStringLiteral("<bob> hi"));
        pane.setRunBold(true);
        pane.append(QStringLiteral("Msg To alice: "));
    }

    static bool sameRuns(const QList<RecordingPane::Run> &a, const QList<RecordingPane::Run> &b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].text != b[i].text || a[i].colour != b[i].colour || a[i].bold != b[i].bold)
                return false;
        return true;
    }

private Q_SLOTS:
    void handsOverWhatADirectPaneWouldHold()
    {
        RecordingPane direct;
        writeSession(direct);

        RecordingPane shown;
        DeferredPane deferred(shown);
        QSignalSpy flushed(&deferred, &DeferredPane::flushed);
        writeSession(deferred);
        QCOMPARE(shown.plainText(), QString()); // nothing before the event loop runs
        QVERIFY(flushed.wait(5000));
        QCOMPARE(shown.plainText(), direct.plainText());
        QVERIFY(sameRuns(shown.runs(), direct.runs()));

        // Later appends keep the style set before the hand-over.
        deferred.append(QStringLiteral("still bold"));
        direct.append(QStringLiteral("still bold"));
        QCOMPARE(deferred.plainText(), direct.plainText());
        QVERIFY(sameRuns(shown.runs(), direct.runs()));
    }

    void readingTheTextShowsEverythingAtOnce()
    {
        RecordingPane shown;
        DeferredPane deferred(shown);
        Pane::appendLine(deferred, 0, false, QStringLiteral("one"));
        QCOMPARE(deferred.plainText(), QString("one\r\n"));
        QCOMPARE(shown.plainText(), QString("one\r\n"));
        QVERIFY(!deferred.hasPending());
    }

    void waitsForTheDeliveryRoundWhileDeliveryIsBusy()
    {
        RecordingPane shown;
        DeferredPane deferred(shown);
        // When the frame is due, delivery is busy: the line must still be
        // held then.
        int asked = 0;
        QString shownWhenAsked = QStringLiteral("<never asked>");
        deferred.setDeliveryBusy([&] {
            ++asked;
            shownWhenAsked = shown.plainText();
            return true;
        });
        QSignalSpy flushed(&deferred, &DeferredPane::flushed);

        Pane::appendLine(deferred, 0, false, QStringLiteral("relayed"));
        QTRY_VERIFY_WITH_TIMEOUT(asked > 0, 5000);
        QCOMPARE(shownWhenAsked, QString());
        deferred.deliveryRoundWritten();
        QCOMPARE(flushed.count(), 1);
        QCOMPARE(shown.plainText(), QString("relayed\r\n"));
    }

    void showsTheTextEvenWhenNoRoundComes()
    {
        RecordingPane shown;
        DeferredPane deferred(shown);
        deferred.setDeliveryBusy([] { return true; });
        QSignalSpy flushed(&deferred, &DeferredPane::flushed);
        Pane::appendLine(deferred, 0, false, QStringLiteral("stuck"));
        QVERIFY(flushed.wait(5000));
        QCOMPARE(shown.plainText(), QString("stuck\r\n"));
    }

    void aRoundHandsOverOnlyOncePerFrame()
    {
        RecordingPane shown;
        DeferredPane deferred(shown);
        QSignalSpy flushed(&deferred, &DeferredPane::flushed);
        Pane::appendLine(deferred, 0, false, QStringLiteral("first"));
        deferred.deliveryRoundWritten(); // the first hand-over is due at once
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        QCOMPARE(flushed.count(), 1);
        Pane::appendLine(deferred, 0, false, QStringLiteral("second"));
        deferred.deliveryRoundWritten();
        // Within the frame it waits for the frame (a machine that stalled
        // for a whole frame just now hands over at once, rightly).
        if (sinceFirst.elapsed() < DeferredPane::kFrameMs - 1) {
            QCOMPARE(flushed.count(), 1);
            QVERIFY(flushed.wait(5000));
        }
        QCOMPARE(shown.plainText(), QString("first\r\nsecond\r\n"));
    }

    void clearDropsWhatIsHeldAndKeepsTheStyle()
    {
        RecordingPane shown;
        DeferredPane deferred(shown);
        Pane::appendLine(deferred, 0, false, QStringLiteral("shown"));
        QCOMPARE(deferred.plainText(), QString("shown\r\n"));
        deferred.setRunColour(0x0000FF);
        deferred.setRunBold(true);
        deferred.append(QStringLiteral("held"));
        deferred.clear();
        QVERIFY(!deferred.hasPending());
        QCOMPARE(shown.plainText(), QString());
        deferred.append(QStringLiteral("after"));
        QCOMPARE(deferred.plainText(), QString("after"));
        QCOMPARE(shown.runs().last().colour, Bgr(0x0000FF));
        QVERIFY(shown.runs().last().bold);
    }
};

QTEST_GUILESS_MAIN(DeferredPaneTest)
#include "tst_deferredpane.moc"
