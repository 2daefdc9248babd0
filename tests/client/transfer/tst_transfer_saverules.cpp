// What a received file may be saved as, decided on a small tree: the save
// folder (also reached through a link), the working folder with the
// settings, the log folder and the program folder.

#include "client/transfer/core/saverules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using SaveRules::Verdict;

// Builds a temporary folder tree once, then asks SaveRules for a verdict on each folder and name
// pair of a table, and separately whether a folder is the program folder. The rows share m_tree
// and m_own, which initTestCase fills and the tests only read, so they can run in any order.
class SaveRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tree.isValid());
        for (const char *folder : {"save", "work", "logs", "bin"})
            QVERIFY(QDir(m_tree.path()).mkpath(QString::fromLatin1(folder)));
        // Gives the working folder a second path, so the rows that use it fail if folders are
        // compared by their text alone.
        QVERIFY(QFile::link(path("work"), path("work-link")));
        // Of the three own files, this is the one that gets created. The other two exist just as
        // entries in the list, so a verdict on them can't depend on finding the file on disk.
        QFile settings(path("work/setup.cfg"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        m_own.files = {path("work/setup.cfg"), path("work/parlino.ini"), path("bin/parlino")};
        m_own.logFolder = path("logs");
        m_own.programFolder = path("bin");
    }

    void judge_data()
    {
        QTest::addColumn<QString>("folder"); // inside the tree
        QTest::addColumn<QString>("name");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("a plain name") << "save"
                                      << "notes.txt" << Verdict::Allowed;
        QTest::newRow("hidden") << "save"
                                << ".bashrc" << Verdict::Hidden;
        QTest::newRow("a folder part") << "save"
                                       << "sub/notes.txt" << Verdict::Unusable;
        QTest::newRow("the parent") << "save"
                                    << ".." << Verdict::Unusable;
        QTest::newRow("settings") << "work"
                                  << "setup.cfg" << Verdict::OwnFile;
        QTest::newRow("settings, folder with a separator") << "work/"
                                                           << "setup.cfg" << Verdict::OwnFile;
        QTest::newRow("settings through a link to their folder") << "work-link"
                                                                 << "setup.cfg" << Verdict::OwnFile;
        // The spelling differs from the listed file, yet the name must still be refused, whether
        // or not the file system tells capitals apart.
        QTest::newRow("settings in capitals") << "work"
                                              << "Setup.CFG" << Verdict::OwnFile;
        QTest::newRow("preferences not made yet") << "work-link"
                                                  << "parlino.ini" << Verdict::OwnFile;
        QTest::newRow("another file beside the settings") << "work"
                                                          << "notes.txt" << Verdict::Allowed;
        QTest::newRow("a log in the log folder") << "logs"
                                                 << "Multi.LOG" << Verdict::OwnFile;
        // Pairs with the row for the log folder: the same kind of name is refused there and
        // allowed here, so the extension alone doesn't decide.
        QTest::newRow("a log elsewhere") << "save"
                                         << "Multi.log" << Verdict::Allowed;
        QTest::newRow("anything in the program folder") << "bin"
                                                        << "notes.txt" << Verdict::OwnFile;
    }
    void judge()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(Verdict, verdict);
        QCOMPARE(SaveRules::judge(path(folder), name, m_own), verdict);
    }

    void programFolder()
    {
        QVERIFY(SaveRules::isProgramFolder(path("bin"), m_own));
        // The same folder written with a detour and a closing separator must still be recognised.
        QVERIFY(SaveRules::isProgramFolder(path("save/../bin/"), m_own));
        QVERIFY(!SaveRules::isProgramFolder(path("save"), m_own));
        // With nothing filled in, no folder may count as the program folder, not even the one that
        // matched above.
        QVERIFY(!SaveRules::isProgramFolder(path("bin"), OwnFiles{}));
    }

private:
    QString path(const QString &relative) const { return m_tree.filePath(relative); }

    QTemporaryDir m_tree;
    OwnFiles m_own;
};

QTEST_GUILESS_MAIN(SaveRulesTest)
#include "tst_transfer_saverules.moc"
