/*
 * Checks reading and writing of a settings file in which a value is known only by its line number.
 * Read cases put exact bytes on disk, ask for a fixed number of lines, and expect either that many
 * strings or no value at all. Write cases look at the resulting bytes and permissions, or at the
 * error reported when the file cannot be created.
 */
#include "common/io/positionalfile.h"
#include "common/net/cp1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class PositionalFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString writeRaw(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("raw.cfg"));
        QFile file(path);
        // Without the Text flag the bytes, line ends included, reach the disk unchanged. Each call
        // reuses raw.cfg and replaces what the last one left. A failure aborts, as QVERIFY cannot
        // return from a function with a result.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write fixture");
        file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected"); // empty: the read fails

        QTest::newRow("exact count") << QByteArray("a\r\nb\r\nc\r\n") << 3 << QStringList{"a", "b", "c"};
        QTest::newRow("last line without end") << QByteArray("a\r\nb\r\nc") << 3 << QStringList{"a", "b", "c"};
        QTest::newRow("lines after the count are ignored")
            << QByteArray("a\r\nb\r\nc\r\nd\r\n") << 3 << QStringList{"a", "b", "c"};
        // A file with fewer lines than asked fails as a whole; the two lines present are not
        // handed back.
        QTest::newRow("one line short") << QByteArray("a\r\nb\r\n") << 3 << QStringList{};
        QTest::newRow("empty lines are values") << QByteArray("\r\n\r\nc\r\n") << 3 << QStringList{"", "", "c"};
        QTest::newRow("LF line ends") << QByteArray("a\nb\nc\n") << 3 << QStringList{"a", "b", "c"};
        QTest::newRow("code page text") << QByteArray("\xE4\xB6\r\n") << 1 << QStringList{QStringLiteral("ä¶")};
        QTest::newRow("empty file") << QByteArray() << 1 << QStringList{};
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        const auto lines = PositionalFile::read(writeRaw(bytes), count);
        // An empty list can mark failure because no row asks for zero lines.
        if (expected.isEmpty()) {
            QVERIFY(!lines.has_value());
        } else {
            QVERIFY(lines.has_value());
            QCOMPARE(*lines, expected);
        }
    }

    void missingFileIsNoRead()
    {
        QVERIFY(!PositionalFile::read(m_dir.filePath(QStringLiteral("none.cfg")), 1).has_value());
    }

    void writesCrLfCodePageOwnerOnly()
    {
        const QString path = m_dir.filePath(QStringLiteral("out.cfg"));
        QVERIFY(PositionalFile::write(path, {QStringLiteral("Rosewind"), QString(), QStringLiteral("ä")}).ok);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The empty middle value still writes its own line end; dropping it would shift ä from the
        // third position to the second.
        QCOMPARE(file.readAll(), QByteArray("Rosewind\r\n\r\n\xE4\r\n"));
        QCOMPARE(
            file.permissions()
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
    }

    void rewriteReplacesAndTightensAnOldFile()
    {
        const QString path = writeRaw("old\r\nfile\r\nwith more lines\r\n");
        // Lets others read the old file first, so that the last check shows the rewrite does not
        // carry its permissions over.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QVERIFY(PositionalFile::write(path, {QStringLiteral("new")}).ok);
        QCOMPARE(PositionalFile::read(path, 1).value(), QStringList{QStringLiteral("new")});
        QVERIFY(!(QFile::permissions(path) & QFileDevice::ReadOther));
    }

    void unwritableFolderReportsAndKeepsNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("no/such/folder/x.cfg"));
        const auto result = PositionalFile::write(path, {QStringLiteral("x")});
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PositionalFileTest)
#include "tst_positionalfile.moc"
