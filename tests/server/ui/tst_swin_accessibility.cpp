/*
 * Tests the server window and its dialogs through the QAccessible interfaces a screen reader uses.
 * The name checks walk whole windows or look up single controls; the user panel tests change the
 * core's slot table or selection and then read the panel back as list items, table rows and
 * announcements. Slots count from 1 and keep their number, while rows count from 0 and cover the
 * slots shown, so the two have to be kept apart when reading the expected values.
 * recordAnnouncements() belongs after the setup whose events a test does not want and before the
 * change it watches.
 */
#include "server/core/servercore.h"
#include "server/ui/userpanel.h"
#include "server/ui/userpanelaccessibility.h"
#include "tests/server/ui/swindialogs.h"
#include "tests/server/ui/swinfixture.h"
#include "tests/support/accessibletree.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QTest>

#include <memory>

using ServerUi::UserPanelAccessibility;

// What a screen reader finds in the server window: every control named by
// what it does, in the role that says how to use it, and the user panel
// read as a list of its users.
class SwinAccessibilityTest : public QObject
{
    Q_OBJECT

    static QAccessibleInterface *panelInterface(SwinFixture &f)
    {
        return QAccessible::queryAccessibleInterface(&f.window().userPanel());
    }

    // The names of the panel's items, as a screen reader walks them.
    static QStringList itemNames(SwinFixture &f)
    {
        QStringList names;
        QAccessibleInterface *panel = panelInterface(f);
        for (int i = 0; i < panel->childCount(); ++i) {
            QAccessibleInterface *item = panel->child(i);
            // An item counts when it exists, has the list item role and is found again at the same
            // index. Otherwise one odd entry, such as "bad item at 2", replaces the whole list, so
            // the caller's comparison fails and prints where.
            if (!item || item->role() != QAccessible::ListItem || panel->indexOfChild(item) != i)
                return {QStringLiteral("bad item at %1").arg(i)};
            names.append(item->text(QAccessible::Name));
        }
        return names;
    }

private Q_SLOTS:
    void everyDialogControlHasAName_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const QString &name : SwinDialogs::names())
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyDialogControlHasAName()
    {
        QFETCH(QString, dialog);
        SwinFixture f;
        // Declared after the fixture so that it is destroyed first, while the window it was built
        // over still exists.
        const std::unique_ptr<QDialog> window = SwinDialogs::make(dialog, f);
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const QStringList unnamed = AccessibleTree::unnamedControls(*window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // What the panel tells assistive technology, as "event: item" lines:
    // the item's name read when the event came (a leave: the row it held).
    static void recordAnnouncements(SwinFixture &f, QStringList &told)
    {
        UserPanelAccessibility &accessibility = f.window().userPanel().accessibility();
        // The accessibility object is also the connection's context, so the connection ends with
        // it. The handler runs as the signal is emitted, and what it reads is the name at that
        // moment, not the one after later changes.
        QObject::connect(&accessibility, &UserPanelAccessibility::announced, &accessibility,
                         [&f, &told](QAccessible::Event event, int row) {
                             const QString type =
                                 QString::fromLatin1(QMetaEnum::fromType<QAccessible::Event>().valueToKey(event));
                             // By the time a leave is told the row may already belong to the next
                             // user, so its number is recorded in place of a name.
                             if (event == QAccessible::ObjectDestroyed) {
                                 told.append(type + QStringLiteral(": row %1").arg(row));
                                 return;
                             }
                             QAccessibleInterface *item = panelInterface(f)->child(row);
                             told.append(type + QStringLiteral(": ")
                                         + (item ? item->text(QAccessible::Name) : QStringLiteral("no item")));
                         });
    }

    void everyControlHasAName()
    {
        SwinFixture f;
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));

        const QStringList unnamed = AccessibleTree::unnamedControls(f.window());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        // The walk reached the menus, not only the window's own widgets.
        QCOMPARE(AccessibleTree::find(f.window(), QStringLiteral("mnuExit")).name, QStringLiteral("Exit"));
    }

    void controlsAreNamedByWhatTheyDo_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");

        const auto button = QAccessible::PushButton;
        const auto edit = QAccessible::EditableText;
        QTest::newRow("chat pane") << "TxtDlg" << edit << "Chat"
                                   << "";
        QTest::newRow("input line") << "TxtSend" << edit << "Message"
                                    << "Enter sends the line to every user";
        QTest::newRow("start") << "startpic" << button << "Start Server"
                               << "Start Server";
        QTest::newRow("stop") << "stoppic" << button << "Stop Server"
                              << "Shut Server Down";
        QTest::newRow("clear") << "clspic" << button << "Clear Chat"
                               << "Clear Chat";
        QTest::newRow("options") << "optpic" << button << "Options"
                                 << "Change Options";
        QTest::newRow("unban") << "Command3" << button << "Unban"
                               << "Unban Banned Users";
        QTest::newRow("help") << "helppic" << button << "Help"
                              << "View Help";
        QTest::newRow("kick") << "KickPic" << button << "Kick"
                              << "Kick Selected User";
        QTest::newRow("op") << "Oppic" << button << "Op"
                            << "Op Selected User";
        QTest::newRow("deop") << "DeopPic" << button << "Deop"
                              << "Deop Selected User";
        QTest::newRow("ban") << "Banpic" << button << "Ban"
                             << "Ban Selected User";
        QTest::newRow("beep") << "beeppic" << button << "Beep Users"
                              << "Beep Users";
        QTest::newRow("message") << "MsgPic" << button << "Message User"
                                 << "Message Selected User";
        QTest::newRow("hide users") << "Command2" << button << "Hide Users"
                                    << "";
        QTest::newRow("show users") << "Command1" << button << "Show Users"
                                    << "";
        // The one control in the table that is neither a button nor a text field: the panel must
        // present itself as a list for its items to be read as entries.
        QTest::newRow("user panel") << "UserPanel" << QAccessible::List << "Users"
                                    << "";
    }
    void controlsAreNamedByWhatTheyDo()
    {
        QFETCH(QString, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QFETCH(QString, description);

        SwinFixture f;
        const AccessibleTree::Node node = AccessibleTree::find(f.window(), control);
        QCOMPARE(node.role, role);
        QCOMPARE(node.name, name);
        if (!description.isEmpty())
            QCOMPARE(node.description, description);
    }

    void panelItemsFollowTheSlots()
    {
        SwinFixture f;
        f.makeSlots(5);
        f.listSlot(1, QStringLiteral("alice"), SlotStatus::Op);
        f.listSlot(2, QStringLiteral("bob"));
        f.listSlot(3, QStringLiteral("Connecting"), SlotStatus::Connecting);
        f.listSlot(5, QStringLiteral("carol"));
        // Slot 4 is not shown, so carol in slot 5 is the fourth item, at row 3. An operator's
        // status is added to the name; the others read as the bare name.
        QCOMPARE(itemNames(f), (QStringList{"alice, operator", "bob", "Connecting", "carol"}));
        // The status is said once, in the name.
        for (int row : {0, 2})
            QVERIFY(panelInterface(f)->child(row)->text(QAccessible::Description).isEmpty());

        // bob leaves: the rows close up.
        f.core().slotTable().setShown(2, false);
        // With slot 2 hidden, slots 1, 3 and 5 become rows 0, 1 and 2.
        QCOMPARE(itemNames(f), (QStringList{"alice, operator", "Connecting", "carol"}));
        // the newcomer takes his name, alice is deopped, carol opped.
        f.core().slotTable().setName(3, QStringLiteral("dave"));
        f.core().slotTable().setStatus(3, SlotStatus::NonOp);
        f.core().slotTable().setStatus(1, SlotStatus::NonOp);
        f.core().slotTable().setStatus(5, SlotStatus::Op);
        QCOMPARE(itemNames(f), (QStringList{"alice", "dave", "carol, operator"}));
        // slot 4 joins between them.
        f.listSlot(4, QStringLiteral("Connecting"), SlotStatus::Connecting);
        // Slot 4 was listed last yet reads third, as the order is by slot number and not by time
        // of joining.
        QCOMPARE(itemNames(f), (QStringList{"alice", "dave", "Connecting", "carol, operator"}));

        // The whole window's walk reads the same users.
        QStringList walked;
        // The filter on the role relies on the panel's users being the window's sole list items;
        // another list with items in the window would add its own to the result.
        for (const AccessibleTree::Node &node : AccessibleTree::walk(f.window())) {
            if (node.role == QAccessible::ListItem)
                walked.append(node.name);
        }
        QCOMPARE(walked, (QStringList{"alice", "dave", "Connecting", "carol, operator"}));
    }

    void joinsLeavesAndStatusesAreAnnounced()
    {
        SwinFixture f;
        f.makeSlots(3);
        f.listSlot(1, QStringLiteral("alice"));
        f.listSlot(3, QStringLiteral("carol"));
        QStringList told;
        // Recording starts here, so the joins of alice and carol above are not in the list.
        recordAnnouncements(f, told);

        f.listSlot(2, QStringLiteral("Connecting"), SlotStatus::Connecting);
        // One event for the whole join: listSlot() sets status, name and colour while the slot is
        // hidden, and showing it is what gets announced.
        QCOMPARE(told, QStringList{"ObjectCreated: Connecting"});

        told.clear();
        f.core().slotTable().setName(2, QStringLiteral("bob"));
        f.core().slotTable().setStatus(2, SlotStatus::NonOp);
        f.core().slotTable().setStatus(3, SlotStatus::Op);
        // bob comes twice: once for the new name, and once for the status going from Connecting to
        // NonOp, which is told as a name change since the name carries the status. His text is the
        // same both times, because just the operator status adds words to it.
        QCOMPARE(told, (QStringList{"NameChanged: bob", "NameChanged: bob", "NameChanged: carol, operator"}));

        told.clear();
        f.core().slotTable().setShown(1, false);
        QCOMPARE(told, QStringList{"ObjectDestroyed: row 0"});
        QCOMPARE(itemNames(f), (QStringList{"bob", "carol, operator"}));
    }

    void selectionIsReadAndChangedThroughTheList()
    {
        SwinFixture f;
        f.makeSlots(3);
        f.listSlot(1, QStringLiteral("alice"));
        f.listSlot(3, QStringLiteral("carol"), SlotStatus::Op);
        QAccessibleInterface *panel = panelInterface(f);
        QAccessibleTableInterface *table = panel->tableInterface();
        QVERIFY(table);
        // Slot 2 exists but is not listed, so the table has two rows: row 0 for slot 1 and row 1
        // for slot 3.
        QCOMPARE(table->rowCount(), 2);

        // A selection made in the panel is read through the list.
        f.core().panel().selectSlot(1);
        QCOMPARE(table->selectedRows(), QList<int>{0});
        QVERIFY(panel->child(0)->state().selected);
        QVERIFY(!panel->child(1)->state().selected);

        // A screen reader selects carol: the panel selects her slot, and the
        // pictures follow as after a click (Deop for an operator).
        QStringList told;
        recordAnnouncements(f, told);
        QVERIFY(table->selectRow(1));
        // Row 1 stands for slot 3, so a row number taken for a slot number would show up here.
        QCOMPARE(f.core().panel().selectedSlot(), 3);
        QVERIFY(panel->child(1)->state().selected);
        QCOMPARE(table->selectedCells().size(), 1);
        QCOMPARE(table->selectedCells().first()->text(QAccessible::Name), QStringLiteral("carol, operator"));
        QCOMPARE(told, QStringList{"Selection: carol, operator"});

        // The item's own press does the same.
        panel->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.core().panel().selectedSlot(), 1);
        // Valid rows are 0 and 1. Row 2 is refused and the selection stays with alice.
        QVERIFY(!table->selectRow(2));
        QCOMPARE(f.core().panel().selectedSlot(), 1);
    }

    // Tab into the list lands on a name, which a screen reader then says:
    // the selected one, or, with none selected, the first, which is
    // selected. An empty list says only that it is a list.
    void enteringTheListFocusesAName_data()
    {
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<QStringList>("heard");
        // The selection must be told before the focus, since the two are compared in order. -1
        // stands for no selection.
        QTest::newRow("none selected") << -1 << QStringList{"Selection: alice", "Focus: alice"};
        // 3 is carol's slot number, not her row. Her selection is left alone, so the focus is all
        // that is heard.
        QTest::newRow("carol selected") << 3 << QStringList{"Focus: carol, operator"};
    }
    void enteringTheListFocusesAName()
    {
        QFETCH(int, selectedBefore);
        QFETCH(QStringList, heard);
        SwinFixture f;
        f.makeSlots(3);
        f.listSlot(1, QStringLiteral("alice"));
        f.listSlot(3, QStringLiteral("carol"), SlotStatus::Op);
        if (selectedBefore > 0)
            f.core().panel().selectSlot(selectedBefore);
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        QStringList told;
        recordAnnouncements(f, told);
        f.window().userPanel().setFocus(Qt::TabFocusReason);
        // Polled, as the focus may arrive through the event loop after setFocus() has returned.
        QTRY_COMPARE(told, heard);
        // With no selection beforehand, entering must leave alice's slot 1 selected; with carol's
        // slot 3 it must stay 3.
        QCOMPARE(f.core().panel().selectedSlot(), selectedBefore > 0 ? selectedBefore : 1);
    }
};

QTEST_MAIN(SwinAccessibilityTest)
#include "tst_swin_accessibility.moc"
