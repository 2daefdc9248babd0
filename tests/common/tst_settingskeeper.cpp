// A settings record written again soon after it changed, so that a kill
// keeps what a dialog confirmed.

#include "common/io/settingskeeper.h"

#include <QTest>

namespace {

struct Record
{
    QString name;
    QString port;
    bool operator==(const Record &) const = default;
};

// Far longer than a check takes to come round, even on a loaded machine.
constexpr int kWaitMs = 10 * SettingsKeeper<Record>::kCheckIntervalMs;

} // namespace

class SettingsKeeperTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A change reaches the file by itself, once; no change, no write.
    void aChangeIsWrittenOnceWithoutBeingAsked()
    {
        Record record{"alice", "1001"};
        QList<Record> written;
        SettingsKeeper<Record> keeper(record,
                                      [&](const Record &r) {
                                          written.append(r);
                                          return PositionalFile::WriteResult{true, {}};
                                      },
                                      {});
        keeper.start();
        keeper.check();
        QVERIFY(written.isEmpty()); // as loaded: nothing to write

        record.port = "4000";
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, kWaitMs);
        QCOMPARE(written.first(), record);
        keeper.check();
        QCOMPARE(written.size(), 1);

        keeper.stop(); // the exit writes for itself
        QVERIFY(!keeper.isKeeping());
    }

    // A write that fails is told once, and tried again only for the next
    // change, not every second.
    void aFailedWriteIsToldOnce()
    {
        Record record{"alice", "1001"};
        int tries = 0;
        QStringList told;
        SettingsKeeper<Record> keeper(
            record,
            [&](const Record &) {
                ++tries;
                return PositionalFile::WriteResult{false, "read-only folder"};
            },
            [&](const PositionalFile::WriteResult &failed) { told << failed.error; });
        keeper.start();
        record.port = "4000";
        keeper.check();
        keeper.check();
        QCOMPARE(tries, 1);
        QCOMPARE(told, QStringList{"read-only folder"});
        record.port = "4001";
        keeper.check();
        QCOMPARE(tries, 2);
    }
};

QTEST_GUILESS_MAIN(SettingsKeeperTest)
#include "tst_settingskeeper.moc"
