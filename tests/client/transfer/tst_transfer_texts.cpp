// The progress texts and how the receive options read their settings.

#include "client/transfer/core/receiveroptions.h"
#include "client/transfer/core/transferprogress.h"

#include <QTest>

// Table-driven checks of two text conversions: the progress line with its percentage, and the
// turning of saved setting texts into receive options. Each slot ending in _data fills a table,
// and Qt Test runs the slot of the same name without that ending once per row. QFETCH finds a
// column by its name, so names and types must agree between the two slots. No window is opened, so
// the main without a GUI is enough.
class TextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void progress_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("percent");
        // 8192 * 100 / 20000 is 40.96, so the expected 40% shows that the percentage is cut, not
        // rounded.
        QTest::newRow("first ack of 20000") << qint64(8192) << qint64(20000) << "8192 of 20000 sent. 40%"
                                            << "40%";
        QTest::newRow("fraction dropped") << qint64(1) << qint64(3) << "1 of 3 sent. 33%"
                                          << "33%";
        // 99.9 must stay at 99%: a transfer that still lacks a byte may not read as complete.
        QTest::newRow("just short of all") << qint64(999) << qint64(1000) << "999 of 1000 sent. 99%"
                                           << "99%";
        QTest::newRow("all") << qint64(20000) << qint64(20000) << "20000 of 20000 sent. 100%"
                             << "100%";
        // A total of 0 cannot be divided by; with nothing left to send the answer is 100%.
        QTest::newRow("empty file") << qint64(0) << qint64(0) << "0 of 0 sent. 100%"
                                    << "100%";
        // The leading qint64 makes the whole product 64-bit; as plain int, 3 * 1024 * 1024 * 1024
        // would overflow.
        QTest::newRow("beyond 32 bits") << qint64(3) * 1024 * 1024 * 1024 << qint64(6) * 1024 * 1024 * 1024
                                        << "3221225472 of 6442450944 sent. 50%"
                                        << "50%";
        // Here done * 100 would be 4e20, far beyond the qint64 limit of about 9.2e18, so a
        // percentage that multiplies first in 64 bits fails this row.
        QTest::newRow("near the 64-bit end") << qint64(4'000'000'000'000'000'000) << qint64(8'000'000'000'000'000'000)
                                             << "4000000000000000000 of 8000000000000000000 sent. 50%"
                                             << "50%";
    }
    void progress()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(QString, status);
        QFETCH(QString, percent);
        QCOMPARE(TransferProgress::statusText(done, total, TransferProgress::SentVerb), status);
        QCOMPARE(TransferProgress::percentText(done, total), percent);
    }

    void receivedVerb()
    {
        // The verb is inserted with its own spelling, here with a capital, unlike the "sent" of
        // the rows above.
        QCOMPARE(TransferProgress::statusText(8192, 20000, TransferProgress::ReceivedVerb),
                 QStringLiteral("8192 of 20000 Received. 40%"));
    }

    void options_data()
    {
        QTest::addColumn<QString>("autoAccept");
        QTest::addColumn<QString>("autoOverwrite");
        QTest::addColumn<bool>("accepts");
        QTest::addColumn<bool>("overwrites");
        QTest::newRow("both on") << "1"
                                 << "1" << true << true;
        QTest::newRow("both off") << "0"
                                  << "0" << false << false;
        QTest::newRow("empty") << ""
                               << "" << false << false;
        QTest::newRow("any number but 0 accepts; only 1 overwrites") << "2"
                                                                     << "2" << true << false;
        QTest::newRow("leading blanks") << " 1"
                                        << " 1" << true << false;
        // 0.5 accepts, so the number is not cut to an integer first; "1.0" equals 1 in value yet
        // does not overwrite, so that setting goes by its exact text.
        QTest::newRow("fraction") << "0.5"
                                  << "1.0" << true << false;
        QTest::newRow("negative") << "-1"
                                  << "-1" << true << false;
        // A number at the start is enough to accept, whatever follows it.
        QTest::newRow("number then text") << "1x"
                                          << "1x" << true << false;
        QTest::newRow("zeros") << "00"
                               << "01" << false << false;
        QTest::newRow("text") << "yes"
                              << "yes" << false << false;
    }
    void options()
    {
        QFETCH(QString, autoAccept);
        QFETCH(QString, autoOverwrite);
        QFETCH(bool, accepts);
        QFETCH(bool, overwrites);
        const ReceiverOptions options = ReceiverOptions::fromSettingTexts(autoAccept, autoOverwrite, "/tmp/in");
        QCOMPARE(options.autoAccept, accepts);
        QCOMPARE(options.autoOverwrite, overwrites);
        QCOMPARE(options.saveFolder, QStringLiteral("/tmp/in"));
    }
};

QTEST_GUILESS_MAIN(TextsTest)
#include "tst_transfer_texts.moc"
