#include "server/settings/serversettings.h"
#include "tests/support/programprocess.h"
#include "tests/support/xdesktop.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>

// The real programs on a desktop with a window manager, which places a window
// only after the program has shown it.
class DesktopTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!XDesktop::toolsInstalled())
            QSKIP("Xvfb, openbox, xdotool or xprop is not installed");
    }

    // The start-up prompt comes up while the server window is being placed:
    // it still opens in the middle of that window, not at its first place.
    void theStartupPromptAtLaunchIsCentredOverTheWindow()
    {
        XDesktop desktop;
        QVERIFY2(desktop.isReady(), qPrintable(desktop.problem()));

        QTemporaryDir work;
        QTemporaryDir sockets;
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        ServerSettings settings;
        settings.ShowPortDialog = "1";
        settings.StartServerOnStartup = "1";
        settings.PortNumber = QString::number(probe.serverPort());
        probe.close();
        QVERIFY(settings.save(work.filePath(ServerSettings::fileName())).ok);

        ProgramProcess server("parlino-server", work.path(), desktop.env());
        server.setCopiesFolder(sockets.path());
        server.start();
        QVERIFY(server.waitForStarted(XDesktop::kWaitMs));

        const std::optional<QString> prompt = desktop.waitForWindow("Server Settings.");
        const std::optional<QString> window = desktop.waitForWindow("Parlino Server");
        QVERIFY(prompt && window);
        const QRect promptPlace = desktop.geometry(*prompt);
        const QRect windowPlace = desktop.geometry(*window);
        QVERIFY2((promptPlace.center() - windowPlace.center()).manhattanLength() <= 4,
                 qPrintable(QString("prompt at %1,%2 %3x%4, window at %5,%6 %7x%8")
                                .arg(promptPlace.x())
                                .arg(promptPlace.y())
                                .arg(promptPlace.width())
                                .arg(promptPlace.height())
                                .arg(windowPlace.x())
                                .arg(windowPlace.y())
                                .arg(windowPlace.width())
                                .arg(windowPlace.height())));

        // And a kill under the prompt still ends the program.
        server.terminate();
        QVERIFY(server.waitForFinished(XDesktop::kWaitMs));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    }
};

QTEST_MAIN(DesktopTest)
#include "tst_e2e_desktop.moc"
