/*
 * Checks how windows are placed, sized, kept on top and run as modal dialogs. The data functions
 * feed rows to the test of the same name, and the expected values are worked out in the test
 * itself, partly from the real screen. Tests that run a modal dialog hand a callback to
 * ModalDriver::onNext before the blocking call. The callback records the state while the dialog is
 * open and ends the dialog, and the recorded locals are compared once the call has returned.
 */
#include "common/ui/windowplacement.h"
#include "tests/support/modaldriver.h"

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

// Before its native window is created a widget has no QWindow, so its own flags decide. After that
// both must carry the hint, which catches a change that reached one of the two and not the other.
bool isTopmost(const QWidget &w)
{
    const bool widgetSays = w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (const QWindow *handle = w.windowHandle())
        return widgetSays && handle->flags().testFlag(Qt::WindowStaysOnTopHint);
    return widgetSays;
}

} // namespace

class PlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startupPositionTwips_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("moves");
        // In twips, 15 to the pixel. In the first row x is 15360 - 4215 - 550 = 10595, and y is
        // 300, which is 20 pixels.
        QTest::addColumn<QPointF>("corner");

        // A 1024 x 768 screen and the client's 4215 x 4305 twips window.
        QTest::newRow("top right") << "1" << true << QPointF(15360 - 4215 - 550, 300);
        // Divided as floating point, so the halves stay: x is 5572.5 and y is 3607.5.
        QTest::newRow("centre") << "2" << true << QPointF((15360 - 4215) / 2.0, (11520 - 4305) / 2.0);
        // Rows that do not move the window carry a null corner, which the test does not compare.
        QTest::newRow("none") << "3" << false << QPointF();
        QTest::newRow("empty") << "" << false << QPointF();
        // Starts with a valid position, so this row fails if the first character alone is looked
        // at.
        QTest::newRow("not a position") << "12" << false << QPointF();
    }
    void startupPositionTwips()
    {
        QFETCH(QString, position);
        QFETCH(bool, moves);
        QFETCH(QPointF, corner);

        const auto result = StartupPositionTwips(position, QSizeF(15360, 11520), QSizeF(4215, 4305));
        // Compared first, because the result may be dereferenced below when it holds a value; a
        // mismatch ends the test here.
        QCOMPARE(result.has_value(), moves);
        if (moves)
            QCOMPARE(*result, corner);
    }

    void applyStartupPositionUsesTheScreenInPixels_data()
    {
        QTest::addColumn<QString>("position");
        QTest::newRow("top right") << "1";
        QTest::newRow("centre") << "2";
        QTest::newRow("none") << "3";
    }
    void applyStartupPositionUsesTheScreenInPixels()
    {
        QFETCH(QString, position);
        QWidget window;
        // At 15 twips to the pixel this is 281 x 287 pixels, without a remainder.
        window.resize(4215 / kTwipsPerPixel, 4305 / kTwipsPerPixel);
        // An uneven place unlike either computed one, so that position "3" can be seen to leave
        // the window alone.
        window.move(11, 13);
        const QRect screen = window.screen()->geometry();

        ApplyStartupPosition(window, position);

        // Added to the screen's top left, since a screen need not begin at 0,0. On a 1024 x 768
        // screen "1" gives x = 10595 / 15 = 706.33, rounded to 706, and "2" gives 371.5 and 240.5,
        // rounded to 372 and 241.
        QPoint expected(11, 13);
        if (position == "1")
            expected = screen.topLeft() + QPoint(qRound((screen.width() * 15.0 - window.width() * 15 - 550) / 15), 20);
        else if (position == "2")
            expected = screen.topLeft()
                       + QPoint(qRound((screen.width() - window.width()) / 2.0),
                                qRound((screen.height() - window.height()) / 2.0));
        QCOMPARE(window.pos(), expected);
    }

    // A remembered size comes back, within what the window and the screen
    // allow.
    void aRememberedSizeComesBackWithinBounds_data()
    {
        QTest::addColumn<QSize>("remembered");
        // Names the size to expect instead of giving it, because the screen's size is not known
        // until the test runs.
        QTest::addColumn<QString>("expected");
        QTest::newRow("as it was") << QSize(420, 330) << "as remembered";
        QTest::newRow("no smaller than the window may be") << QSize(10, 10) << "minimum";
        QTest::newRow("no larger than the screen") << QSize(100000, 100000) << "screen";
        // A default QSize is invalid (-1 x -1), not zero, and must leave the 300 x 200 in place.
        QTest::newRow("none remembered") << QSize() << "unchanged";
    }
    void aRememberedSizeComesBackWithinBounds()
    {
        QFETCH(QSize, remembered);
        QFETCH(QString, expected);
        QWidget window;
        window.setMinimumSize(200, 150);
        window.resize(300, 200);
        ApplyRememberedSize(window, remembered);
        // The area without panels and docks, unlike the start-up position, which is measured
        // against the full screen.
        const QSize screen = window.screen()->availableGeometry().size();
        const QSize wanted = expected == u"as remembered" ? remembered
                             : expected == u"minimum"     ? QSize(200, 150)
                             : expected == u"screen"      ? screen
                                                          : QSize(300, 200);
        QCOMPARE(window.size(), wanted);
    }

    // Changing flags with QWidget::setWindowFlags hides a shown window, so place, size and
    // visibility are compared again after the hint is set and after it is removed.
    void topmostKeepsPlaceSizeAndVisibility()
    {
        QWidget window;
        window.setGeometry(120, 90, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Read after the window is exposed, when showing it can no longer shift the values
        // compared later.
        const QRect before = window.geometry();

        SetTopmost(window);
        QVERIFY(isTopmost(window));
        QCOMPARE(window.geometry(), before);
        QVERIFY(window.isVisible());

        // The window is already on top here: a text other than "0" must not switch that off.
        ApplyOnTop(window, "anything else");
        QVERIFY(isTopmost(window));

        ApplyOnTop(window, "0");
        QVERIFY(!isTopmost(window));
        QCOMPARE(window.geometry(), before);
        QVERIFY(window.isVisible());

        // A window not shown yet takes the hint without being shown.
        QWidget hidden;
        SetTopmost(hidden);
        QVERIFY(isTopmost(hidden));
        QVERIFY(!hidden.isVisible());
    }

    void showModalOverMainLiftsAndRestoresOnTop_data()
    {
        // Both texts are values of the on-top setting as ApplyOnTop takes them, "1" for on top and
        // "0" for normal.
        QTest::addColumn<QString>("atOpen");
        QTest::addColumn<QString>("changedWhileOpen"); // empty: unchanged
        QTest::addColumn<bool>("topmostAfter");

        QTest::newRow("on top, unchanged") << "1"
                                           << "" << true;
        QTest::newRow("on top, switched off while open") << "1"
                                                         << "0" << false;
        QTest::newRow("normal, unchanged") << "0"
                                           << "" << false;
        // The options dialog applies a newly ticked box itself on "Ok".
        QTest::newRow("normal, switched on while open") << "0"
                                                        << "1" << false;
    }
    void showModalOverMainLiftsAndRestoresOnTop()
    {
        QFETCH(QString, atOpen);
        QFETCH(QString, changedWhileOpen);
        QFETCH(bool, topmostAfter);

        QWidget main;
        main.resize(300, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QString alwaysOnTop = atOpen;
        ApplyOnTop(main, alwaysOnTop);

        QDialog dialog; // no parent: the main window becomes its owner
        // Starts as true, and the owner as null, so the checks below also fail if the callback
        // never ran.
        bool sawTopmost = true;
        QWidget *ownerWhileOpen = nullptr;
        // Registered before the dialog opens, because ShowModalOverMain does not return until the
        // dialog is closed.
        ModalDriver::onNext([&](QWidget *modal) {
            sawTopmost = isTopmost(main);
            ownerWhileOpen = modal->parentWidget();
            // Changes the variable that the function given to ShowModalOverMain reads, as if the
            // user had changed the setting in the open dialog.
            if (!changedWhileOpen.isEmpty())
                alwaysOnTop = changedWhileOpen;
            static_cast<QDialog *>(modal)->accept();
        });
        // The setting is passed as a function, not as a value, so that a read after closing sees
        // what changed meanwhile. With "1" at opening and "0" set in the dialog, the window must
        // end up normal.
        const int result = ShowModalOverMain(dialog, main, [&] { return alwaysOnTop; });

        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(!sawTopmost);
        QCOMPARE(ownerWhileOpen, &main);
        QCOMPARE(isTopmost(main), topmostAfter);
    }

    // Where a dialog opens: over its owner, also over an owner that is
    // placed but not shown yet (the main window at start), else in the middle
    // of the screen.
    void dialogOpensCentredOverItsOwner_data()
    {
        QTest::addColumn<bool>("hasOwner");
        QTest::addColumn<bool>("ownerPlaced");
        QTest::addColumn<bool>("ownerShown");
        QTest::addColumn<bool>("overOwner");

        QTest::newRow("owner shown") << true << true << true << true;
        QTest::newRow("owner placed, shown later") << true << true << false << true;
        // The owner exists but was neither moved nor shown, so its position means nothing yet and
        // the screen's middle is expected.
        QTest::newRow("owner not placed yet") << true << false << false << false;
        QTest::newRow("no owner") << false << false << false << false;
    }
    void dialogOpensCentredOverItsOwner()
    {
        QFETCH(bool, hasOwner);
        QFETCH(bool, ownerPlaced);
        QFETCH(bool, ownerShown);
        QFETCH(bool, overOwner);

        QWidget main;
        main.resize(300, 200);
        if (ownerPlaced)
            main.move(60, 40);
        if (ownerShown) {
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
        }
        QDialog dialog(hasOwner ? &main : nullptr);
        dialog.setMinimumSize(120, 80);

        QPoint centreWhileOpen;
        ModalDriver::onNext([&](QWidget *modal) {
            // Taken while the dialog is open, after any placing done on the way to showing it.
            centreWhileOpen = modal->geometry().center();
            static_cast<QDialog *>(modal)->accept();
        });
        if (hasOwner) {
            // The empty function stands for no on-top setting to read; this test looks at the
            // place alone.
            ShowModalOverMain(dialog, main, {});
        } else {
            // ShowModalOverMain needs a main window, so without an owner the placing step and
            // exec() are called directly.
            CentreOverOwner(dialog, nullptr);
            dialog.exec();
        }

        const QPoint expected = overOwner ? main.geometry().center() : dialog.screen()->availableGeometry().center();
        // Allows two pixels in all, x and y differences added, for halves lost in rounding:
        // QRect::center() of a 300 pixel wide window at x = 60 is 209, not 209.5.
        QVERIFY2((centreWhileOpen - expected).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("centre %1,%2, expected %3,%4")
                                .arg(centreWhileOpen.x())
                                .arg(centreWhileOpen.y())
                                .arg(expected.x())
                                .arg(expected.y())));
    }

    void dialogThatPlacedItselfKeepsItsPlace()
    {
        QWidget main;
        main.setGeometry(60, 40, 300, 200);
        QDialog dialog(&main);
        // An explicit place before centring. Centred over the owner, the dialog would land far
        // from 5,7.
        dialog.move(5, 7);
        CentreOverOwner(dialog, &main);
        QCOMPARE(dialog.pos(), QPoint(5, 7));
    }

    void mainDeletedWhileDialogOpenIsLeftAlone()
    {
        // On the heap, because the callback deletes it while ShowModalOverMain is still running.
        auto *main = new QWidget;
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        ApplyOnTop(*main, "1");
        // Also on the heap: as a child of main it is deleted by main's destructor, which must not
        // happen to a local variable.
        auto *dialog = new QDialog(main);
        bool settingReadAfterDeletion = false;
        bool deleted = false;

        ModalDriver::onNext([&](QWidget *) {
            delete main; // takes the dialog with it
            deleted = true;
        });
        // Reading the setting before the deletion is allowed. A read afterwards sets the flag, and
        // would mean that the call went on to restore a window that is gone.
        const int result = ShowModalOverMain(*dialog, *main, [&] {
            settingReadAfterDeletion = deleted;
            return QStringLiteral("1");
        });

        // Nobody accepted the dialog; deleted during its exec(), it counts as rejected.
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!settingReadAfterDeletion);
    }
};

QTEST_MAIN(PlacementTest)
#include "tst_ui_placement.moc"
