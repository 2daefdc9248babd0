/*
 * Drives the server's main window with a ServerProgram and a recording player behind it, and
 * compares what the window shows with the state of its core. Starting, stopping and exiting go
 * through the window, and the results are read back from the chat server, the pane text, the log
 * and the saved settings. The tests share one temporary directory as the current directory, while
 * programs and windows are built anew in each test. The settings are put in place before a window
 * is built on them, and the listening port is overridden before the server is started.
 */
#include "common/core/deferredpane.h"
#include "common/ui/chatpane.h"
#include "server/app/serverprogram.h"
#include "server/core/servercore.h"
#include "server/settings/serversettings.h"
#include "server/ui/frmserver.h"
#include "tests/support/recordingplayer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using ServerUi::FrmServer;

// The server's main window: what it shows of the core and what it forwards.
class ServerWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Null when no action has that object name, so callers check the pointer with QVERIFY before
    // they use it.
    static QAction *action(FrmServer &window, const char *name)
    {
        return window.findChild<QAction *>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    // Runs once before the tests, so files named relative to the current directory land in the
    // temporary one and not where the test was started.
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }

    void startStopAndTheOperatorsLine()
    {
        ServerProgram program;
        ServerSettings &settings = program.settings();
        settings.ShowPortDialog = "0"; // the start-up prompt has tests of its own (tst_swin_*)
        RecordingPlayer player;
        FrmServer window(program, player);
        // Port 0 lets the system pick a free port, so the test does not depend on a fixed one
        // being unused. It must be set before the start action makes the server listen.
        window.core().chatServer().overrideListenPort(0);
        window.show();
        QCOMPARE(window.windowTitle(), QString("Parlino Server"));

        QAction *start = action(window, "startpic");
        QAction *stop = action(window, "stoppic");
        QVERIFY(start && stop);
        QCOMPARE(start->toolTip(), QString("Start Server"));
        QCOMPARE(stop->toolTip(), QString("Shut Server Down"));
        // The two actions take turns: exactly one is visible, and it is the one that fits the
        // server's present state.
        QVERIFY(start->isVisible() && !stop->isVisible());

        start->trigger();
        QVERIFY(window.core().chatServer().isListening());
        QVERIFY(!start->isVisible() && stop->isVisible());
        // The whole pane is compared, so the start line must be the first and sole text there
        // before the operator types.
        QCOMPARE(window.paneFeed().plainText(), QString("*** Multi Server Started.\r\n"));

        auto *send = window.findChild<QLineEdit *>("TxtSend");
        QVERIFY(send);
        QTest::keyClicks(send, "hello");
        // Return sends the line: the input is emptied, and the text appears in the pane under the
        // name Server.
        QTest::keyClick(send, Qt::Key_Return);
        QCOMPARE(send->text(), QString());
        QVERIFY(window.paneFeed().plainText().endsWith("<Server> hello\r\n"));

        // "&Start/Stop Server" stops a running server and starts a stopped one.
        QAction *menuEntry = action(window, "mnuStartStop");
        QVERIFY(menuEntry);
        QCOMPARE(menuEntry->text(), QString("&Start/Stop Server"));
        menuEntry->trigger();
        QVERIFY(!window.core().chatServer().isListening());
        QVERIFY(start->isVisible() && !stop->isVisible());
        menuEntry->trigger();
        QVERIFY(window.core().chatServer().isListening());
    }

    void exitSavesTheSettingsAndTheLog()
    {
        QTemporaryDir logs;
        ServerProgram program;
        ServerSettings &settings = program.settings();
        settings.ShowPortDialog = "0";
        settings.LogOn = "1";
        settings.LogDirectory = logs.path();
        settings.OperatorPassword = "secret";
        RecordingPlayer player;
        {
            // The inner block destroys the window before the files are read. The program and its
            // settings live on outside it, so they can still be compared with what was saved.
            FrmServer window(program, player);
            window.core().chatServer().overrideListenPort(0);
            window.startServer();
            QVERIFY(window.core().chatServer().isListening());
            QVERIFY(window.close());
            QVERIFY(!window.core().chatServer().isListening());
            window.runExitSteps(); // a second request changes nothing
        }
        ServerSettings saved;
        // Loads into a fresh object, so the fields compared below come from the file and not from
        // the running program's memory.
        QCOMPARE(saved.load(ServerSettings::fileName()), ServerSettings::LoadOutcome::Loaded);
        QCOMPARE(saved.toFields(), settings.toFields());
        QFile log(logs.filePath("server.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log is compared whole: the start line, then an empty line. A second round of exit
        // steps that wrote to it again would show up here.
        QCOMPARE(log.readAll(), QByteArray("*** Multi Server Started.\r\n\r\n"));
    }

    // The layout's size is the least the window takes; the room the user
    // gives it goes to the chat and the input line, the users keep to the
    // right edge, and the next start opens at the size it was left at.
    void resizesAndOpensAtTheSizeItWasLeftAt()
    {
        ServerProgram program;
        ServerSettings &settings = program.settings();
        settings.ShowPortDialog = "0";
        settings.StartupPosition = "3";
        RecordingPlayer player;
        const QSize grown(200, 120);
        QSize left;
        {
            FrmServer window(program, player);
            window.show();
            // The geometry taken below is the reference for every later check, so the window has
            // to be on screen first.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QSize first = window.size();
            QCOMPARE(window.minimumSize(), first);
            auto *pane = window.findChild<QWidget *>("TxtDlg");
            auto *send = window.findChild<QWidget *>("TxtSend");
            auto *frame = window.findChild<QWidget *>("Frame1");
            QVERIFY(pane && send && frame);
            const QRect paneBefore = pane->geometry();
            const QRect sendBefore = send->geometry();
            const QRect frameBefore = frame->geometry();

            window.resize(first + grown);
            // The layout may follow the resize a little later, hence the retrying compare. Once it
            // holds, the other two widgets are compared directly.
            QTRY_COMPARE(pane->size(), paneBefore.size() + grown);
            // The input line moves down by 120 and its right edge goes out by 200, while its left
            // edge and height stay.
            QCOMPARE(send->geometry(), sendBefore.translated(0, grown.height()).adjusted(0, 0, grown.width(), 0));
            QCOMPARE(frame->geometry(), frameBefore.translated(grown.width(), 0));
            // Smaller than its layout it does not go.
            window.resize(first - QSize(50, 50));
            QCOMPARE(window.size(), first);
            // Back to the larger size before leaving: had the window been left at its minimum, the
            // next run would match even if nothing had been restored.
            window.resize(first + grown);
            left = window.size();
            // The exit steps are called directly because this window is not closed through
            // close(); they store the size the next run reads.
            window.runExitSteps();
        }
        ServerProgram nextRun;
        QCOMPARE(nextRun.loadSettings(), ServerSettings::LoadOutcome::Loaded);
        ServerSettings &next = nextRun.settings();
        QCOMPARE(next.preferences.windowSize, left);
        FrmServer again(nextRun, player);
        // The saved size is applied by the load steps, which are told how loading went; the window
        // need not be shown for that.
        again.runLoadSteps(ServerSettings::LoadOutcome::Loaded);
        QCOMPARE(again.size(), left);
        again.runExitSteps();
    }
};

QTEST_MAIN(ServerWindowTest)
#include "tst_swin_startstop.moc"
