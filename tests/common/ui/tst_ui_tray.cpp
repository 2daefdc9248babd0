/*
 * Checks when minimising hides a window in the tray and what brings it back. Each test builds a
 * plain window with its own TrayIcon, calls PrepareTrayIcon before anything else, and minimises
 * the window before TrayMinimize, which acts only on a minimised window. The return value,
 * isInTray() and the window's visibility are then compared, since the three must agree.
 */
#include "common/ui/trayicon.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

// The tray is driven through its public steps: the window's minimise calls
// TrayMinimize, the icon's clicks arrive at handleActivation.
class TrayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutATrayMinimisingStaysPlain()
    {
        // Offscreen there is no system tray, as on a desktop without a panel.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has a system tray");
        QWidget window;
        TrayIcon tray(window);
        tray.PrepareTrayIcon();
        window.show();
        window.showMinimized();

        // Even with the flag on, a refusal must leave the window minimised but not hidden, or the
        // user would have no way back to it.
        QVERIFY(!tray.TrayMinimize("1"));
        QVERIFY(!tray.isInTray());
        QVERIFY(window.isVisible());
        QVERIFY(window.isMinimized());
    }

    void minimiseGoesIntoTheTrayOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("minimizeToTray");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<bool>("intoTray");
        QTest::newRow("minimised, flag on") << "1" << true << true;
        QTest::newRow("minimised, flag off") << "0" << true << false;
        QTest::newRow("not minimised, flag on") << "1" << false << false;
    }
    void minimiseGoesIntoTheTrayOnlyWhenAsked()
    {
        QFETCH(QString, minimizeToTray);
        QFETCH(bool, minimised);
        QFETCH(bool, intoTray);

        QWidget window;
        // The callable answers true, so the tray path can be tested offscreen, where there is no
        // system tray.
        TrayIcon tray(window, [] { return true; });
        tray.PrepareTrayIcon();
        window.show();
        if (minimised)
            window.showMinimized();

        QCOMPARE(tray.TrayMinimize(minimizeToTray), intoTray);
        QCOMPARE(tray.isInTray(), intoTray);
        // Hiding may come only after TrayMinimize has returned, so it is polled for; a window that
        // stays out of the tray is checked at once.
        if (intoTray)
            QTRY_VERIFY(!window.isVisible());
        else
            QVERIFY(window.isVisible());
    }

    void leftClickRestoresRightClickDoesNothing()
    {
        QWidget window;
        TrayIcon tray(window, [] { return true; });
        tray.PrepareTrayIcon();
        QSignalSpy restored(&tray, &TrayIcon::restored);
        window.show();
        window.showMinimized();
        QVERIFY(tray.TrayMinimize("1"));
        QTRY_VERIFY(!window.isVisible());

        tray.handleActivation(QSystemTrayIcon::Context);
        tray.handleActivation(QSystemTrayIcon::MiddleClick);
        QVERIFY(tray.isInTray());
        QVERIFY(!window.isVisible());
        // The clicks before this must not have announced a restore, so the count of 1 further down
        // belongs to the Trigger click alone.
        QCOMPARE(restored.count(), 0);

        tray.handleActivation(QSystemTrayIcon::Trigger);
        QVERIFY(!tray.isInTray());
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QCOMPARE(restored.count(), 1);

        // Minimised again and removed at exit: no icon is left.
        window.showMinimized();
        // Succeeds a second time, so the restore left the icon ready for another round.
        QVERIFY(tray.TrayMinimize("1"));
        tray.RemoveTrayIcon();
        QVERIFY(!tray.isInTray());
    }
};

QTEST_MAIN(TrayTest)
#include "tst_ui_tray.moc"
