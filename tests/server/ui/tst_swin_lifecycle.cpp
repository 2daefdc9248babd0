/*
 * Takes the server window through load, Clear Chat, minimise and exit inside the test, then runs
 * the built program as a separate process. An in-process test builds a SwinFixture whose lambda
 * sets the settings first, acts on the window, and compares the pane, the settings or server.log
 * with what is expected. A ModalDriver gets its handler before the step that opens a dialog,
 * because the dialog is answered while that step is still running. In-process tests share one
 * temporary working folder; the process tests use fresh folders and judge the program by its
 * files, state and exit code.
 */
#include "common/core/deferredpane.h"
#include "common/io/paths.h"
#include "common/ui/chatpane.h"
#include "common/ui/messagewindow.h"
#include "common/ui/trayicon.h"
#include "server/core/servercore.h"
#include "server/ui/startup.h"
#include "tests/server/ui/swinfixture.h"
#include "tests/support/programprocess.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using ServerUi::FrmServer;
using ServerUi::Startup;

// The window's load and unload: the log at Clear Chat and at exit, the
// settings saved at exit, the corrupt-settings message and the start at
// load, minimising, and the program itself: one copy at a time, and its exit
// steps on SIGTERM.
class SwinLifecycleTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Starts from a default ServerSettings, so a caller names just the fields that differ, and
    // writes the file through the same save() the exit tests rely on.
    static void writeSettings(const QString &path, const std::function<void(ServerSettings &)> &change)
    {
        ServerSettings settings;
        change(settings);
        QVERIFY(settings.save(path).ok);
    }

private Q_SLOTS:
    // ServerSettings::fileName() is used as a relative name, so the working folder decides where
    // an in-process exit saves. Moving to the temporary folder keeps those saves out of the folder
    // the tests were started from.
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }

    void clearChatAndExitEachLogThePane()
    {
        QTemporaryDir logs;
        // The folder outlives the inner block, so the log can be read after the window has closed
        // and the fixture is gone.
        const QString logDir = logs.path();
        {
            SwinFixture f([&](ServerSettings &s) {
                s.LogOn = "1";
                s.LogDirectory = logDir;
            });
            f.window().show();
            QVERIFY(f.start());
            f.core().controls().sendOperatorLine("before the clear");
            f.action("clspic")->trigger();
            QCOMPARE(f.window().paneFeed().plainText(), QString());
            f.core().controls().sendOperatorLine("after the clear");
            QVERIFY(f.window().close());
        }
        // Each write is the pane's text followed by one more line end. The first holds the start
        // notice and "before the clear", the second just "after the clear", since the pane was
        // emptied in between.
        QCOMPARE(readFile(logs.filePath("server.log")),
                 QByteArray("*** Multi Server Started.\r\n<Server> before the clear\r\n\r\n"
                            "<Server> after the clear\r\n\r\n"));
    }

    // A pane that lets its oldest lines go hands them to server.log first:
    // the log ends up holding exactly what a pane without a limit writes at
    // Clear Chat and exit. With logging off they just leave.
    void fullPaneLogsWhatAnUnboundedPaneWould_data()
    {
        QTest::addColumn<QString>("logOn");
        QTest::newRow("logging on") << QStringLiteral("1");
        QTest::newRow("logging off") << QStringLiteral("0");
    }
    void fullPaneLogsWhatAnUnboundedPaneWould()
    {
        QFETCH(QString, logOn);
        // Small enough to overflow on both sides of the clear: the first 200 lines come to about
        // 15,700 characters and the last 100 to about 8,000.
        constexpr qsizetype kSmallLimit = 3'000;

        // Runs one whole session with the given pane limit and returns the bytes of its log.
        // QVERIFY cannot be used in a lambda that returns a value, so a failure comes back as a
        // marker text in place of the log.
        const auto logOf = [&](qsizetype limit) {
            QTemporaryDir logs;
            {
                SwinFixture f([&](ServerSettings &s) {
                    s.LogOn = logOn;
                    s.LogDirectory = logs.path();
                });
                ChatPane &pane = f.window().pane();
                pane.setCharacterLimit(limit);
                f.window().show();
                if (!f.start())
                    return QByteArray("<not started>");
                // Sends one line and checks the pane straight away: trimming must take old lines
                // and leave the newest whole, with the pane back within its limit after each line.
                const auto say = [&](int i) {
                    const QString line = QStringLiteral("line %1 of the chat, h\u00e4 \u20ac ").arg(i)
                                         + QStringLiteral("w").repeated(i % 90);
                    f.core().controls().sendOperatorLine(line);
                    const QString shown = f.window().paneFeed().plainText();
                    if (!shown.endsWith(line + QStringLiteral("\r\n")) || pane.heldCharacters() > limit)
                        return false;
                    return true;
                };
                for (int i = 0; i < 200; ++i) {
                    if (!say(i))
                        return QByteArray("<newest line not shown, or pane over its limit>");
                }
                // Clearing part way logs what the pane still holds, which must join on to the
                // lines already handed over. The 100 lines that follow fill the emptied pane
                // again, so trimming is also tested after a clear.
                f.action("clspic")->trigger();
                for (int i = 200; i < 300; ++i) {
                    if (!say(i))
                        return QByteArray("<newest line not shown, or pane over its limit>");
                }
                // Closing writes the rest of the pane, so it has to come before the log is read
                // below.
                f.window().close();
            }
            return readFile(logs.filePath("server.log"));
        };

        // This run is the reference, so kMaxCharacters has to stay above the roughly 15,700
        // characters shown before the clear; otherwise this pane would trim as well.
        const QByteArray unbounded = logOf(ChatPane::kMaxCharacters);
        QCOMPARE(logOf(kSmallLimit), unbounded);
        QCOMPARE(unbounded.startsWith("*** Multi Server Started.\r\n<Server> line 0 of the chat"), logOn == u"1");
    }

    void clearChatReportsALogThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("caption");

        QTest::newRow("folder missing") << "missing"
                                        << "No Log";
        QTest::newRow("log file cannot be written") << "unwritable"
                                                    << "Log Not Saved";
    }

    void clearChatReportsALogThatCannotBeWritten()
    {
        QFETCH(QString, problem);
        QFETCH(QString, caption);
        QTemporaryDir logs;
        // A folder where the log file should be cannot be appended to.
        QVERIFY(QDir(logs.path()).mkdir("server.log"));
        // The "missing" row names a folder that is never made. The other row uses the existing
        // folder, where the directory called server.log blocks the file.
        const QString logDir = problem == "missing" ? logs.filePath("gone") : logs.path();
        SwinFixture f([&](ServerSettings &s) {
            s.LogOn = "1";
            s.LogDirectory = logDir;
        });
        f.window().show();
        f.window().pane().append("a line\r\n");

        ModalDriver driver;
        // The caption ties the handler to the message this row expects, so the wrong one of the
        // two messages leaves it unanswered and fails the check on missed().
        driver.onModal<MessageWindow>([](MessageWindow *m) { m->button()->click(); }, caption);
        f.action("mnuClear")->trigger();
        QVERIFY2(driver.missed().isEmpty(), qPrintable(driver.missed().join(',')));
        QCOMPARE(f.window().paneFeed().plainText(), QString()); // cleared all the same
    }

    void exitSavesTheSettingsForTheOwnerOnly()
    {
        // An earlier test may have left a settings file in the shared folder. With it removed, the
        // file and its permissions below come from this exit.
        QFile::remove(ServerSettings::fileName());
        SwinFixture f([](ServerSettings &s) { s.OperatorPassword = "hush"; });
        f.window().show();
        QVERIFY(f.window().close());
        QFileInfo saved(ServerSettings::fileName());
        QVERIFY(saved.exists());
        // Keeps just the group and other read and write bits, which must all be clear: mode 0600
        // gives an empty set, while 0640 would leave ReadGroup.
        QCOMPARE(saved.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        ServerSettings loaded;
        QCOMPARE(loaded.load(ServerSettings::fileName()), ServerSettings::LoadOutcome::Loaded);
        // Comparing every field after a reload shows that the file carries the whole settings, the
        // changed password among them.
        QCOMPARE(loaded.toFields(), f.settings.toFields());
    }

    void quietExitShowsNoWindow()
    {
        QTemporaryDir logs;
        // This folder is never created, which is the condition that makes Clear Chat show "No
        // Log"; the quiet exit meets it with logging on and must stay silent.
        const QString gone = logs.filePath("gone");
        SwinFixture f([&](ServerSettings &s) {
            s.LogOn = "1";
            s.LogDirectory = gone;
        });
        f.window().show();
        // A message window would be rejected by the driver and noted.
        ModalDriver driver;
        // Asking for plain QDialog matches dialogs of any derived class, so seen() would list
        // whichever one appeared.
        driver.onModal<QDialog>([](QDialog *d) { d->reject(); });
        f.window().runExitSteps(FrmServer::ExitMode::Quiet);
        QVERIFY(f.window().exitStepsDone());
        QVERIFY(QFile::exists(ServerSettings::fileName()));
        QVERIFY(driver.seen().isEmpty());
    }

    void loadShowsTheCorruptMessageOverTheShownWindowThenStarts()
    {
        SwinFixture f([](ServerSettings &s) { s.StartServerOnStartup = "1"; });
        ModalDriver driver;
        bool windowShownUnderIt = false;
        driver.onModal<MessageWindow>(
            [&](MessageWindow *m) {
                // Noted here and checked later, because the handler runs inside runLoadSteps() and
                // a QVERIFY in it would return from the handler alone.
                windowShownUnderIt = f.window().isVisible() && m->parentWidget() == &f.window();
                m->button()->click();
            },
            "Fixing Setup File");
        f.window().runLoadSteps(ServerSettings::LoadOutcome::CorruptUsedDefaults);
        QVERIFY(driver.missed().isEmpty());
        QVERIFY(windowShownUnderIt);
        // Corrupt settings must not stop the load: once the message is closed, the start on load
        // still goes ahead.
        QVERIFY(f.core().chatServer().isListening());
        // The focus may settle only after events have been processed, hence the retrying compare.
        QTRY_COMPARE(f.window().focusWidget(), f.window().findChild<QWidget *>("TxtSend"));
    }

    void loadAsksBeforeStartingWhenTold()
    {
        SwinFixture f([](ServerSettings &s) {
            s.StartServerOnStartup = "1";
            s.ShowPortDialog = "1";
        });
        ModalDriver driver;
        // Cancelling must give up the start but not the program, so the window stays visible while
        // nothing listens.
        driver.onModal<Startup>([](Startup *d) { d->cancelButton()->click(); });
        f.window().runLoadSteps(ServerSettings::LoadOutcome::Loaded);
        QVERIFY(driver.missed().isEmpty());
        QVERIFY(f.window().isVisible());
        QVERIFY(!f.core().chatServer().isListening());
    }

    // The prompt at start opens in the middle of the server window, which
    // has only just been shown, and above it.
    void loadOpensThePromptCentredOverTheWindow_data()
    {
        QTest::addColumn<QString>("startupPosition");
        QTest::newRow("placed by the window system") << "3";
        QTest::newRow("top right") << "1";
        QTest::newRow("centre") << "2";
    }
    void loadOpensThePromptCentredOverTheWindow()
    {
        QFETCH(QString, startupPosition);
        SwinFixture f([&](ServerSettings &s) {
            s.StartServerOnStartup = "1";
            s.ShowPortDialog = "1";
            s.StartupPosition = startupPosition;
        });
        ModalDriver driver;
        QPoint promptCentre;
        QPoint windowCentre;
        bool promptActive = false;
        driver.onModal<Startup>([&](Startup *d) {
            promptCentre = d->geometry().center();
            windowCentre = f.window().geometry().center();
            // Activation comes from the window system with a delay, so it is waited for while the
            // prompt is still open.
            QTRY_VERIFY(QApplication::activeWindow() == d);
            promptActive = true;
            d->cancelButton()->click();
        });
        f.window().runLoadSteps(ServerSettings::LoadOutcome::Loaded);
        QVERIFY(driver.missed().isEmpty());
        // QRect::center() works in whole pixels, so odd and even sizes can differ by one on each
        // axis. Centres 401,300 and 400,301 are 2 apart and pass; 403,300 and 400,300 are 3 apart
        // and fail.
        QVERIFY2((promptCentre - windowCentre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("prompt centre %1,%2, window centre %3,%4")
                                .arg(promptCentre.x())
                                .arg(promptCentre.y())
                                .arg(windowCentre.x())
                                .arg(windowCentre.y())));
        QVERIFY(promptActive);
    }

    void loadReplacesALogFolderThatIsGoneAndSaysSo()
    {
        QTemporaryDir work;
        const QString gone = work.filePath("gone");
        SwinFixture f([&](ServerSettings &s) {
            // Without a start there is no start notice, so the pane can be compared with the
            // folder message alone.
            s.StartServerOnStartup = "0";
            s.LogDirectory = gone;
        });
        f.window().runLoadSteps(ServerSettings::LoadOutcome::Loaded);
        QCOMPARE(f.settings.LogDirectory, Paths::programFolder());
        const QString line = QString("*** Log Folder \"%1\" Does Not Exist. Using \"%2\" Instead.\r\n");
        // The two-argument arg() fills both places in one pass, so a percent sign and digit within
        // a path are not taken for a place marker.
        QCOMPARE(f.window().paneFeed().plainText(), line.arg(gone, Paths::programFolder()));
    }

    void minimisingWithoutATrayIsAPlainMinimise()
    {
        SwinFixture f([](ServerSettings &s) { s.MinimizeToTray = "1"; });
        f.window().runLoadSteps(ServerSettings::LoadOutcome::Loaded);
        f.window().showMinimized();
        QTRY_VERIFY(f.window().isMinimized());
        QVERIFY(!f.window().trayIcon().isInTray());
        // Qt still counts a minimised window as visible, whereas one hidden away to a tray would
        // not be.
        QVERIFY(f.window().isVisible());
    }

    // The real program: a second copy ends at once and leaves the first
    // running; SIGTERM runs the first one's exit steps.
    void oneCopyAtATimeAndExitStepsOnSigterm()
    {
        const QString program = ProgramProcess::inBuild("parlino-server");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QTemporaryDir work;
        // Each copy finds the other through a socket in its temporary folder:
        // a folder of this test's own keeps other copies out.
        QTemporaryDir sockets;
        const QString settingsFile = work.filePath(ServerSettings::fileName());
        writeSettings(settingsFile, [&](ServerSettings &s) {
            s.StartServerOnStartup = "0";
            s.LogOn = "1";
            s.LogDirectory = work.path();
        });
        // A line beyond the 24 is ignored and left out at the next save, so
        // the file shows whether a copy saved its settings.
        const QByteArray saved = readFile(settingsFile);
        {
            QFile file(settingsFile);
            QVERIFY(file.open(QIODevice::Append));
            file.write("one line too many\r\n");
        }
        const QByteArray written = readFile(settingsFile);

        ProgramProcess first(program, work.path());
        first.setCopiesFolder(sockets.path());
        first.start();
        QVERIFY(first.waitForStarted());
        const QString socket = sockets.filePath("parlino-server-" + QString::number(::getuid()));
        // The socket shows that the first copy is up; starting the second sooner would leave open
        // which of them came first. For user id 1000 the name is parlino-server-1000.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);

        ProgramProcess second(program, work.path());
        second.setCopiesFolder(sockets.path());
        second.start();
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(readFile(settingsFile), written); // the second read and wrote nothing

        first.terminate(); // SIGTERM
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(readFile(work.filePath("server.log")), QByteArray("\r\n")); // the empty pane, logged
        // The extra line is gone, so the first copy did save on SIGTERM, and the rest of the file
        // is unchanged byte for byte.
        QCOMPARE(readFile(settingsFile), saved);
        QCOMPARE(QFileInfo(settingsFile).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // With no servcfg.cfg the defaults bring up the start-up prompt before
    // the main loop runs; a kill, Ctrl+C or a closing terminal still saves
    // and ends the program.
    void aSignalUnderTheStartupPromptSavesAndEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void aSignalUnderTheStartupPromptSavesAndEnds()
    {
        QFETCH(int, signal);
        QTemporaryDir work;
        QTemporaryDir sockets;
        ProgramProcess server("parlino-server", work.path());
        server.setCopiesFolder(sockets.path());
        server.start();
        QVERIFY(server.waitForStarted(20000));
        // Until the program has its handler in place the signal's default action would end it
        // without a save, so the signal waits for that.
        QTRY_VERIFY_WITH_TIMEOUT(server.catches(signal), 20000);

        ::kill(pid_t(server.processId()), signal);
        // The result is kept so that a program that hangs is killed before QVERIFY leaves the
        // test.
        const bool ended = server.waitForFinished(20000);
        if (!ended)
            server.kill();
        QVERIFY(ended);
        // Death by the signal itself would be reported as CrashExit, so this shows that the
        // handler led to an ordinary end.
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
        // The folder began empty, so the file can only come from the save on the way out.
        QVERIFY(QFile::exists(work.filePath(ServerSettings::fileName())));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output is included here, after the
// class.
QTEST_MAIN(SwinLifecycleTest)
#include "tst_swin_lifecycle.moc"
