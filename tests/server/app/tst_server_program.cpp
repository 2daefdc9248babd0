/*
 * Takes a ServerProgram from loading its settings, through opening the core, to its exit steps,
 * and checks what is left on disk and what is returned. Each test hands runExitSteps a callable
 * that supplies the pane's text, so it can choose that text or look at the server at the moment it
 * is asked for. Failures are expected as a list of values, empty when all went well. The pane and
 * the player are declared before the program, so they outlive the core that works with them.
 */
#include "server/app/serverprogram.h"
#include "server/core/chatserver.h"
#include "server/core/servercore.h"
#include "tests/support/recordingpane.h"
#include "tests/support/recordingplayer.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

using Failure = ServerProgram::Failure;

// Registers the enum with Qt's meta-type system, through which the list of kinds travels as a
// column of test data.
Q_DECLARE_METATYPE(Failure::Kind)

// What both server programs share at start and exit: the settings file, the
// one-run overrides, the exit steps and how their failures come back.
class ServerProgramTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anOverrideLastsOneRunAndTheExitStepsRunOnce()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("servcfg.cfg");
        RecordingPane pane;
        RecordingPlayer player;
        {
            ServerProgram program(file);
            QCOMPARE(program.loadSettings(), ServerSettings::LoadOutcome::MissingUsedDefaults);
            program.settings().UserLimit = "12";
            program.openCore(pane, player);
            // Of two overrides in a row, the first puts "12" aside and the second must not put "3"
            // aside in its place, or 3 would end up in the file.
            program.overrideUserLimit(3);
            program.overrideUserLimit(4); // the file's own limit is still the one kept
            QCOMPARE(program.settings().UserLimit, QString("4"));

            QVERIFY(program.runExitSteps([] { return QString(); }).isEmpty());
            QVERIFY(program.exitStepsDone());
            const QByteArray saved = readFile(file);
            QVERIFY(!saved.isEmpty());
            // A second request (a signal after the window closed) saves nothing again.
            QVERIFY(QFile::remove(file));
            QVERIFY(program.runExitSteps([] { return QString(); }).isEmpty());
            QVERIFY(!QFile::exists(file));
            // Puts back the file removed above, so the second program has the first one's save to
            // load.
            writeFile(file, saved);
        }
        // A fresh program knows only what was saved: 12, not the 4 that was in force.
        ServerProgram again(file);
        QCOMPARE(again.loadSettings(), ServerSettings::LoadOutcome::Loaded);
        QCOMPARE(again.settings().UserLimit, QString("12"));
    }

    void exitStepsCloseTheServiceBeforeThePaneIsRead()
    {
        RecordingPane pane;
        RecordingPlayer player;
        ServerProgram program{QString()};
        ServerCore &core = program.openCore(pane, player);
        // Port 0 lets the system pick a free port, so the test cannot clash with another listener.
        core.chatServer().overrideListenPort(0);
        core.chatServer().overrideListenAddress(QHostAddress::LocalHost);
        QVERIFY(core.chatServer().start());
        // Starts as true so that the check also fails if the callable is never called.
        bool listeningWhenRead = true;
        program.runExitSteps([&] {
            listeningWhenRead = core.chatServer().isListening();
            return QString();
        });
        QVERIFY(!listeningWhenRead);
    }

    void failuresComeBackAsValues_data()
    {
        QTest::addColumn<bool>("settingsFolderGone");
        QTest::addColumn<bool>("logFolderGone");
        QTest::addColumn<QList<Failure::Kind>>("kinds");
        QTest::newRow("nothing fails") << false << false << QList<Failure::Kind>{};
        QTest::newRow("settings not saved") << true << false << QList<Failure::Kind>{Failure::Kind::SettingsNotSaved};
        QTest::newRow("log folder gone") << false << true << QList<Failure::Kind>{Failure::Kind::LogFolderMissing};
        QTest::newRow("both, settings first")
            << true << true << QList<Failure::Kind>{Failure::Kind::SettingsNotSaved, Failure::Kind::LogFolderMissing};
    }
    void failuresComeBackAsValues()
    {
        QFETCH(bool, settingsFolderGone);
        QFETCH(bool, logFolderGone);
        QFETCH(QList<Failure::Kind>, kinds);

        QTemporaryDir dir;
        // QTemporaryDir creates only its own folder, so "gone" does not exist and nothing can be
        // written below it.
        const QString file = dir.filePath(settingsFolderGone ? "gone/servcfg.cfg" : "servcfg.cfg");
        const QString logs = logFolderGone ? dir.filePath("no-logs") : dir.path();
        RecordingPane pane;
        RecordingPlayer player;
        ServerProgram program(file);
        program.settings().LogOn = "1";
        program.settings().LogDirectory = logs;
        program.openCore(pane, player);

        const QList<Failure> failures = program.runExitSteps([] { return QStringLiteral("a line\r\n"); });
        QList<Failure::Kind> got;
        for (const Failure &failure : failures) {
            got.append(failure.kind);
            // Each names what it could not write.
            QVERIFY2(failure.text.contains(failure.kind == Failure::Kind::SettingsNotSaved ? file : logs),
                     qPrintable(failure.text));
            QVERIFY(!failure.caption.isEmpty());
        }
        QCOMPARE(got, kinds);
        // The steps do not depend on each other: in the "settings not saved" row the log must
        // still be written.
        QCOMPARE(QFile::exists(QDir(logs).filePath("server.log")), !logFolderGone);
    }
};

QTEST_GUILESS_MAIN(ServerProgramTest)
#include "tst_server_program.moc"
