/*
 * Checks the user panel from its arithmetic up to its pixels. The layout is first tested alone in
 * twips, then through a fixture that owns a whole server window, where 15 twips make one pixel.
 * Slots are made first and listed with a name and colour afterwards; a slot that is made but not
 * listed has a place yet cannot be selected. Clicks go in as mouse events on the panel and are
 * read back from the core's panel state, and contrast is measured on a picture of the painted
 * panel.
 */
#include "common/ui/contrast.h"
#include "server/core/servercore.h"
#include "server/ui/serverwindowlayout.h"
#include "server/ui/userpanel.h"
#include "server/ui/userpanellayout.h"
#include "tests/server/ui/swinfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using ServerUi::FrmServer;
using ServerUi::UserPanel;
using ServerUi::UserPanelLayout;
namespace ServerWindowLayout = ServerUi::ServerWindowLayout;

// The user panel: where each slot's name goes, how the window grows with the
// columns and shrinks with "Hide <--", and what a click on a name selects.
class SwinUserPanelTest : public QObject
{
    Q_OBJECT

    static bool shownInWindow(SwinFixture &f, const char *name)
    {
        // Visibility is asked relative to the window, so the answer is right even in tests that
        // leave the window itself unshown. A name that is not found counts as not shown.
        auto *button = f.window().findChild<QToolButton *>(QString::fromLatin1(name));
        return button && button->isVisibleTo(&f.window());
    }

private Q_SLOTS:
    // Rows are 275 twips apart and columns 1435, and the option mark sits 360 left of its label.
    // The first column holds 12 slots, the later ones 13, which is why the breaks come at 13 and
    // 26 and not at 13 and 25.
    void placesFollowTheColumns_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QRect>("label");
        QTest::addColumn<QRect>("option");
        QTest::addColumn<int>("windowWidth"); // 0: the slot does not widen it

        QTest::newRow("first slot right below the anchor")
            << 1 << QRect(5760, 635, 975, 255) << QRect(5400, 635, 255, 195) << 0;
        // Eleven steps below slot 1: 635 + 11 * 275 = 3660.
        QTest::newRow("twelfth closes the first column")
            << 12 << QRect(5760, 3660, 975, 255) << QRect(5400, 3660, 255, 195) << 0;
        QTest::newRow("thirteenth starts column two level with slot 1")
            << 13 << QRect(7195, 635, 975, 255) << QRect(6835, 635, 255, 195) << 8420;
        QTest::newRow("fourteenth below the thirteenth")
            << 14 << QRect(7195, 910, 975, 255) << QRect(6835, 910, 255, 195) << 0;
        // Slot 13 is this column's row 0, so slot 25 is its row 12: 635 + 12 * 275 = 3935, one row
        // lower than the first column reaches.
        QTest::newRow("twenty-fifth closes column two")
            << 25 << QRect(7195, 3935, 975, 255) << QRect(6835, 3935, 255, 195) << 0;
        // The window grows by one column step, 8420 + 1435 = 9855.
        QTest::newRow("twenty-sixth starts column three level with slot 13")
            << 26 << QRect(8630, 635, 975, 255) << QRect(8270, 635, 255, 195) << 9855;
        // From slot 26 on, 973 slots fill 74 columns of 13 and leave 11, so this is row 11 of the
        // 77th column: 5760 + 76 * 1435 = 114820 across and 635 + 11 * 275 = 3660 down.
        QTest::newRow("the last of 999 slots")
            << 999 << QRect(114820, 3660, 975, 255) << QRect(114460, 3660, 255, 195) << 0;
    }

    void placesFollowTheColumns()
    {
        QFETCH(int, slot);
        QFETCH(QRect, label);
        QFETCH(QRect, option);
        QFETCH(int, windowWidth);

        UserPanelLayout layout;
        std::optional<int> widened;
        // Slots are placed one after another from 1, as a growing panel would do it. Each call
        // overwrites `widened`, so what remains is the answer for the slot under test.
        for (int n = 1; n <= slot; ++n)
            widened = layout.PlaceUserLabel(n);
        QCOMPARE(layout.labelRect(slot), label);
        QCOMPARE(layout.optionRect(slot), option);
        // An empty answer means the window keeps its width; it is mapped to the 0 used in the
        // table.
        QCOMPARE(widened.value_or(0), windowWidth);
    }

    void newColumnsWidenTheWindow()
    {
        SwinFixture f;
        UserPanel &panel = f.window().userPanel();
        // 6795 twips at 15 to the pixel are 453 pixels.
        QCOMPARE(f.window().widthTwips(), 6795);
        QCOMPARE(f.window().width(), 453);

        f.makeSlots(12);
        QCOMPARE(f.window().widthTwips(), 6795);
        // makeSlots adds to the slots already there, so this single one is the thirteenth and
        // opens the second column.
        f.makeSlots(1);
        QCOMPARE(f.window().widthTwips(), 8420);
        // 8420 / 15 is 561.33, and the fraction is dropped.
        QCOMPARE(f.window().width(), 561);
        QCOMPARE(panel.labelRect(13).top(), panel.labelRect(1).top());
        QVERIFY(panel.labelRect(13).left() > panel.labelRect(1).right());
        // The panel reaches the window's new edge, so the column can be drawn.
        auto *view = f.window().findChild<QScrollArea *>("userPanelView");
        // QRect::right() is left + width - 1, so a view that touches the edge ends at the central
        // widget's width less one.
        QCOMPARE(view->geometry().right(), f.window().centralWidget()->width() - 1);
        QCOMPARE(panel.width(), view->width());

        // Thirteen more make 26, which fills column two and opens column three.
        f.makeSlots(13);
        QCOMPARE(f.window().widthTwips(), 9855);
        QCOMPARE(panel.labelRect(26).top(), panel.labelRect(13).top());
    }

    // Columns beyond the screen's width: the window stops at the screen's
    // edge and the panel scrolls, so the last user can still be reached.
    void panelScrollsOnceTheWindowFillsTheScreen()
    {
        SwinFixture f;
        f.window().show();
        // Slot 120 lies in the tenth column: 94 slots after slot 26 are seven full columns and
        // three more. The wanted width is 9855 + 7 * 1435 = 19900 twips, about 1326 pixels, so the
        // screen has to be narrower than that for the next checks to hold.
        f.makeSlots(120);
        f.listSlotInColour(120, "last", BgrColour::Black);
        const int screenWidth = f.window().screen()->availableGeometry().width();
        QVERIFY(ServerWindowLayout::toPixels(f.window().widthTwips()) > screenWidth);
        // The frame's width is taken, not the contents' alone, because the borders have to fit on
        // the screen too. widthTwips() still tells the width the columns ask for.
        QVERIFY(f.window().frameGeometry().width() <= screenWidth);

        auto *view = f.window().findChild<QScrollArea *>("userPanelView");
        QVERIFY(view);
        QVERIFY(view->horizontalScrollBar()->maximum() > 0);
        // Selecting through the core, without a click, must be enough to scroll the name into
        // view.
        f.core().panel().selectSlot(120);
        UserPanel &panel = f.window().userPanel();
        // labelRect is in the panel's own coordinates; mapped to the viewport, a point outside its
        // rectangle would be scrolled out of sight.
        const QPoint shownAt = panel.mapTo(view->viewport(), panel.labelRect(120).center());
        QVERIFY(view->viewport()->rect().contains(shownAt));
    }

    void hideThenShowRestoresTheWidenedWidth()
    {
        SwinFixture f;
        FrmServer &w = f.window();
        auto *hide = w.findChild<QPushButton *>("Command2");
        auto *show = w.findChild<QPushButton *>("Command1");
        QVERIFY(hide && show);
        QCOMPARE(hide->text(), QString("Hide <--"));
        QCOMPARE(show->text(), QString("Users -->"));
        QVERIFY(hide->isVisibleTo(&w) && !show->isVisibleTo(&w));

        // Widens the window first, so that showing the users again has to bring back 8420 and not
        // the initial 6795.
        f.makeSlots(13);
        QCOMPARE(w.widthTwips(), 8420);
        hide->click();
        QCOMPARE(w.widthTwips(), 4635);
        // 4635 / 15 = 309: hidden, the window is narrower than it was with a single column.
        QCOMPARE(w.width(), 309);
        QVERIFY(!hide->isVisibleTo(&w) && show->isVisibleTo(&w));
        QVERIFY(!w.findChild<QWidget *>("Frame1")->isVisibleTo(&w));
        show->click();
        QCOMPARE(w.widthTwips(), 8420);
        QVERIFY(hide->isVisibleTo(&w) && !show->isVisibleTo(&w));
        QVERIFY(w.findChild<QWidget *>("Frame1")->isVisibleTo(&w));

        // The menu entry does whichever button is shown. A column started
        // while the users are hidden is there when they come back.
        QAction *menu = f.action("mnuHideShow");
        menu->trigger();
        QVERIFY(!w.usersShown());
        // This brings the slots to 26 while the users are hidden. The width stays at 4635 for now,
        // and the third column counts once they are shown.
        f.makeSlots(13);
        QCOMPARE(w.widthTwips(), 4635);
        menu->trigger();
        QVERIFY(w.usersShown());
        QCOMPARE(w.widthTwips(), 9855);
    }

    void selectionSwapsOpAndDeop_data()
    {
        QTest::addColumn<QString>("colourOf");
        QTest::addColumn<bool>("clickMark"); // else the name
        QTest::addColumn<bool>("deopBefore");
        QTest::addColumn<bool>("deopAfter");

        // In the first two rows the button shown before the click is the wrong one for the user,
        // so the click has to swap it.
        QTest::newRow("normal user shows Op") << "normal" << false << true << false;
        QTest::newRow("operator shows Deop") << "operator" << true << false << true;
        // A connecting user is neither kind, so whichever button was shown stays; the two rows
        // start from opposite states to prove it.
        QTest::newRow("connecting keeps Op") << "connecting" << false << false << false;
        QTest::newRow("connecting keeps Deop") << "connecting" << true << true << true;
    }

    void selectionSwapsOpAndDeop()
    {
        QFETCH(QString, colourOf);
        QFETCH(bool, clickMark);
        QFETCH(bool, deopBefore);
        QFETCH(bool, deopAfter);

        SwinFixture f;
        using C = ServerSettings::Colour;
        // The rows name a kind of user instead of a colour, because the colours come from the
        // fixture's settings, which exist only once the test runs. The kind of the selected user
        // is told by the colour of the name.
        const Bgr colour = colourOf == "normal"     ? f.settings.colour(C::NormalUser)
                           : colourOf == "operator" ? f.settings.colour(C::Operator)
                                                    : f.settings.colour(C::ConnectingUser);
        f.makeSlots(3);
        f.listSlotInColour(1, "alice", f.settings.colour(C::NormalUser));
        f.listSlotInColour(2, colourOf == "connecting" ? "Connecting" : "bob", colour);
        PanelState &panel = f.core().panel();
        // Sets both pictures by hand, one the opposite of the other, so the state before the click
        // is known.
        panel.setShown(PanelState::Picture::OpPic, !deopBefore);
        panel.setShown(PanelState::Picture::DeopPic, deopBefore);

        UserPanel &view = f.window().userPanel();
        // Slot 2 is the target in every row, with another name listed above it, so picking the
        // first name regardless would fail.
        QTest::mouseClick(&view, Qt::LeftButton, {}, (clickMark ? view.optionRect(2) : view.labelRect(2)).center());
        QCOMPARE(panel.selectedSlot(), 2);
        // Looked up by object name, where case counts: the widget is "Oppic" although the enum
        // value is OpPic.
        QCOMPARE(shownInWindow(f, "DeopPic"), deopAfter);
        QCOMPARE(shownInWindow(f, "Oppic"), !deopAfter);
    }

    void clicksOutsideListedNamesSelectNothing()
    {
        SwinFixture f;
        f.makeSlots(3);
        f.listSlotInColour(1, "alice", 0);
        // Slot 2 is free: made, but not listed.
        UserPanel &view = f.window().userPanel();
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.labelRect(2).center());
        // -1 stands for no selection.
        QCOMPARE(f.core().panel().selectedSlot(), -1);
        // The panel's bottom right corner, two pixels in so that the click still lands on the
        // panel, but away from the three names at its top.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.width() - 2, view.height() - 2));
        QCOMPARE(f.core().panel().selectedSlot(), -1);
        // A listed name does get selected, which shows that the two clicks before it reached the
        // panel and were turned down there.
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.labelRect(1).center());
        QCOMPARE(f.core().panel().selectedSlot(), 1);
    }

    // Whatever colours the user gives the three kinds of names, each name
    // reads at 4.5 : 1 or better on what the panel paints behind it, with
    // the panel focused on a selected name or not. The names keep their
    // colours; a faint one gets a plate.
    void namesReadWellOnWhatThePanelPaints_data()
    {
        QTest::addColumn<Bgr>("normal");
        QTest::addColumn<Bgr>("op");
        QTest::addColumn<Bgr>("connecting");

        using namespace BgrColour;
        using C = ServerSettings::Colour;
        QTest::newRow("the defaults") << ServerSettings::defaultColour(C::NormalUser)
                                      << ServerSettings::defaultColour(C::Operator)
                                      << ServerSettings::defaultColour(C::ConnectingUser);
        QTest::newRow("all red") << Red << Red << Red;
        QTest::newRow("white, black and grey") << White << Black << Grey;
        // No single black or white plate serves these three. By the usual WCAG formula, grey 120
        // reaches about 4.4 : 1 on white and 4.8 on black, while grey 100 reaches about 5.9 on
        // white and 3.5 on black.
        QTest::newRow("mid greys") << fromRgb(120, 120, 120) << fromRgb(140, 140, 140) << fromRgb(100, 100, 100);
        QTest::newRow("yellow, navy and orange") << fromRgb(255, 255, 0) << fromRgb(0, 0, 128) << fromRgb(255, 128, 0);
        QTest::newRow("teal, purple and olive") << fromRgb(0, 128, 128) << fromRgb(128, 0, 128) << fromRgb(128, 128, 0);
    }

    void namesReadWellOnWhatThePanelPaints()
    {
        QFETCH(Bgr, normal);
        QFETCH(Bgr, op);
        QFETCH(Bgr, connecting);

        // The colours go into the settings as well as onto the names, so each name bears the
        // colour its kind has in the settings.
        SwinFixture f([&](ServerSettings &s) {
            s.NormalUserColor = BgrColour::toSetting(normal);
            s.OperatorColor = BgrColour::toSetting(op);
            s.ConnectingUserColor = BgrColour::toSetting(connecting);
        });
        f.makeSlots(3);
        f.listSlotInColour(1, "alice", normal);
        f.listSlotInColour(2, "bob", op);
        f.listSlotInColour(3, "Connecting", connecting);
        f.window().show();
        QApplication::setActiveWindow(&f.window());
        // Keyboard focus takes effect in an active window, so the focused states further down
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&f.window()));
        UserPanel &panel = f.window().userPanel();

        // The backdrop or plate just left of the name, where no letter is.
        const auto checkEveryName = [&](const QString &when) {
            // Paints the panel afresh into an image, so the pixel read is what the panel draws in
            // its present state.
            const QImage painted = panel.grab().toImage();
            for (int slot = 1; slot <= 3; ++slot) {
                const QRect label = panel.labelRect(slot);
                const QColor behind = painted.pixelColor(label.left() - 1, label.center().y());
                // The text colour comes from the slot table and not from the picture, where
                // smoothed letter edges would mix it with the background.
                const Bgr text = f.core().slotTable().at(slot).nameColour;
                const double ratio =
                    Contrast::ratio(text, BgrColour::fromRgb(behind.red(), behind.green(), behind.blue()));
                // A failure returns from the lambda, not from the test, so the remaining states
                // are still run; the message names the state, slot, ratio and background.
                QVERIFY2(
                    ratio >= Contrast::kMinTextRatio,
                    qPrintable(
                        QStringLiteral("%1, slot %2: %3 : 1 on %4").arg(when).arg(slot).arg(ratio).arg(behind.name())));
            }
        };
        checkEveryName(QStringLiteral("nothing selected"));
        panel.setFocus(Qt::TabFocusReason);
        for (int selected = 1; selected <= 3; ++selected) {
            f.core().panel().selectSlot(selected);
            // Lets updates queued by the new selection run before the next picture is taken.
            QCoreApplication::processEvents();
            checkEveryName(QStringLiteral("slot %1 selected").arg(selected));
        }
    }
};

QTEST_MAIN(SwinUserPanelTest)
#include "tst_swin_userpanel.moc"
