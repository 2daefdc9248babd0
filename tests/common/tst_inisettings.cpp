/*
 * Checks the helpers that read and write an INI file kept next to a settings file. The reading
 * tests put a few raw bytes in a temporary folder, open them with QSettings and compare what a
 * helper returns with the value or fallback the data row expects. The writing tests go the other
 * way: a callback fills a QSettings, and the test then looks at the file or at the reported error.
 * One test works on path strings alone.
 */
#include "common/io/inisettings.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

// The INI file beside a settings file: what reads as a value and what falls
// back to the default, and a write that leaves exactly what it was given.
class IniSettingsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes over the same read.ini on each call, so a path returned earlier then names the new
    // contents. Returns an empty path if the file cannot be written.
    QString iniWith(const QByteArray &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("read.ini"));
        if (!writeFile(path, text))
            return {};
        return path;
    }

private Q_SLOTS:
    // QTest runs this before the other slots and skips them if it fails, so no test writes into a
    // folder that was never made.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The test makes none of these folders: the answer has to come from the path text, and a bare
    // name must not gain a "./".
    void besideFile_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("beside");
        QTest::newRow("bare name stays bare") << "servcfg.cfg"
                                              << "p.ini";
        QTest::newRow("in a folder") << "/var/lib/parlino/servcfg.cfg"
                                     << "/var/lib/parlino/p.ini";
        QTest::newRow("relative folder") << "run/setup.cfg"
                                         << "run/p.ini";
    }
    void besideFile()
    {
        QFETCH(QString, settings);
        QFETCH(QString, beside);
        QCOMPARE(IniSettings::besideFile(settings, QStringLiteral("p.ini")), beside);
    }

    void readInt_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("read");
        QTest::newRow("in range") << QByteArray("n=7") << 7;
        QTest::newRow("spaces around") << QByteArray("n= 12 ") << 12;
        QTest::newRow("lowest") << QByteArray("n=1") << 1;
        QTest::newRow("highest") << QByteArray("n=100") << 100;
        // Out of range means the fallback, not the nearest bound: 0 gives -1 rather than 1, and
        // 101 gives -1 rather than 100.
        QTest::newRow("below the range") << QByteArray("n=0") << -1;
        QTest::newRow("above the range") << QByteArray("n=101") << -1;
        QTest::newRow("no number") << QByteArray("n=many") << -1;
        QTest::newRow("missing") << QByteArray("other=3") << -1;
        QTest::newRow("empty") << QByteArray("n=") << -1;
    }
    void readInt()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, read);
        const QSettings ini(iniWith("[General]\n" + line + "\n"), QSettings::IniFormat);
        // The fallback -1 lies outside the allowed 1 to 100, so it cannot be mistaken for a number
        // that was read.
        QCOMPARE(IniSettings::readInt(ini, QStringLiteral("n"), -1, 1, 100), read);
    }

    void readFlag_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("read");
        // In the first four rows the fallback is the opposite of the expected value, so handing
        // back the fallback unread would fail them.
        QTest::newRow("1") << QByteArray("f=1") << false << true;
        QTest::newRow("true") << QByteArray("f=true") << false << true;
        QTest::newRow("0") << QByteArray("f=0") << true << false;
        QTest::newRow("false") << QByteArray("f=FALSE") << true << false;
        QTest::newRow("junk keeps the default on") << QByteArray("f=yes please") << true << true;
        // Being nonzero does not make 2 a true: with the fallback off, the flag stays off.
        QTest::newRow("junk keeps the default off") << QByteArray("f=2") << false << false;
        QTest::newRow("missing") << QByteArray("g=1") << false << false;
    }
    void readFlag()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, fallback);
        QFETCH(bool, read);
        const QSettings ini(iniWith("[General]\n" + line + "\n"), QSettings::IniFormat);
        QCOMPARE(IniSettings::readFlag(ini, QStringLiteral("f"), fallback), read);
    }

    void readSize_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QSize>("read");
        QTest::newRow("both sides") << QByteArray("[W]\nWidth=64\nHeight=48\n") << QSize(64, 48);
        QTest::newRow("at the bounds") << QByteArray("[W]\nWidth=1\nHeight=100\n") << QSize(1, 100);
        // QSize() is the invalid size, -1 by -1. One missing or refused side discards the good one
        // too.
        QTest::newRow("half a size is none") << QByteArray("[W]\nWidth=64\n") << QSize();
        QTest::newRow("a side too large") << QByteArray("[W]\nWidth=101\nHeight=50\n") << QSize();
        QTest::newRow("a side of nothing") << QByteArray("[W]\nWidth=0\nHeight=50\n") << QSize();
        QTest::newRow("no number") << QByteArray("[W]\nWidth=wide\nHeight=50\n") << QSize();
    }
    void readSize()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QSize, read);
        // A file of its own for each row: QSettings keeps what it read of a
        // file whose size and time have not changed.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
        QVERIFY(writeFile(path, lines));
        const QSettings ini(path, QSettings::IniFormat);
        // 100 is the largest side allowed; the smallest is 1, as the rows with 1 and 0 show.
        QCOMPARE(IniSettings::readSize(ini, QStringLiteral("W"), 100), read);
    }

    void writeLeavesOnlyWhatItWasGiven()
    {
        const QString path = m_dir.filePath(QStringLiteral("write.ini"));
        // One key the callback sets again and one it never mentions tell a fresh file from a merge
        // into the old one.
        QVERIFY(writeFile(path, "[General]\nstale=1\nkept=old\n"));
        const PositionalFile::WriteResult written = IniSettings::write(path, [](QSettings &ini) {
            ini.setValue(QStringLiteral("kept"), QStringLiteral("new"));
            ini.setValue(QStringLiteral("Section/n"), 5);
        });
        QVERIFY2(written.ok, qPrintable(written.error));
        const QSettings ini(path, QSettings::IniFormat);
        // These are kept and Section/n; a surviving stale would make it 3.
        QCOMPARE(ini.allKeys().size(), 2);
        QCOMPARE(IniSettings::readText(ini, QStringLiteral("kept"), {}), QStringLiteral("new"));
        QCOMPARE(IniSettings::readInt(ini, QStringLiteral("Section/n"), 0, 0, 9), 5);
        QCOMPARE(IniSettings::readText(ini, QStringLiteral("stale"), QStringLiteral("gone")), QStringLiteral("gone"));
    }

    void writeWhereNoFolderCanBeFails()
    {
        // QSettings makes missing folders itself; a file in the way it cannot.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("plain")), "x"));
        const QString path = m_dir.filePath(QStringLiteral("plain/p.ini"));
        const PositionalFile::WriteResult written =
            IniSettings::write(path, [](QSettings &ini) { ini.setValue(QStringLiteral("k"), 1); });
        QVERIFY(!written.ok);
        // The error has to name the file, or the reader could not tell which write failed.
        QVERIFY(written.error.contains(path));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(IniSettingsTest)
#include "tst_inisettings.moc"
