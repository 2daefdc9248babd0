/*
 * Checks two building blocks of the dialogs with real widgets and simulated keys. One test builds
 * a dialog of a text box and two buttons, presses Return where the focus is and records which
 * button was clicked. The other fills a name box with a preset, types into it and compares the
 * text left. Both are driven by tables, and the key test needs an active window before focus means
 * anything.
 */
#include "common/net/protocol.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/namebox.h"
#include "common/ui/wholetext.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using DialogButtons::Enter;

// Lets the enum travel through the test table's columns and QFETCH, which store values by meta
// type. The macro has to stand outside any namespace or class.
Q_DECLARE_METATYPE(Enter)

// The pieces every dialog of both programs is built from: the buttons answer
// Enter alike, and a name box takes what a name may hold on the wire.
class DialogKitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enterPressesTheRightButton_data()
    {
        QTest::addColumn<Enter>("otherButton");
        QTest::addColumn<bool>("focusOnOther");
        QTest::addColumn<QString>("pressed");

        QTest::newRow("focus in the text box: the default button") << Enter::PassesOn << false << "ok";
        QTest::newRow("a button that passes Enter on has the focus") << Enter::PassesOn << true << "ok";
        QTest::newRow("a button pressed when focused has the focus") << Enter::PressesWhenFocused << true << "other";
        QTest::newRow("a button pressed when focused, focus elsewhere") << Enter::PressesWhenFocused << false << "ok";
    }

    void enterPressesTheRightButton()
    {
        QFETCH(Enter, otherButton);
        QFETCH(bool, focusOnOther);
        QFETCH(QString, pressed);

        QDialog dialog;
        auto *box = new QLineEdit(&dialog);
        QPushButton *ok = DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("ok"), Enter::Presses, &dialog);
        QPushButton *other =
            DialogButtons::make(QStringLiteral("Other"), QStringLiteral("other"), otherButton, &dialog);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(box);
        layout->addLayout(DialogButtons::row({ok, other}));
        QString clicked;
        // Each lambda keeps its own button pointer but shares the one string, so after the key
        // press the string names the last button clicked, or is empty if none was.
        for (QPushButton *button : {ok, other})
            connect(button, &QPushButton::clicked, &dialog, [&clicked, button] { clicked = button->objectName(); });

        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // Keyboard focus is granted only inside the active window, so hasFocus() below could not
        // come true before this wait succeeds.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The cast gives both branches of the conditional a common pointer type.
        QWidget *focus = focusOnOther ? static_cast<QWidget *>(other) : box;
        focus->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(focus->hasFocus(), 5000);

        QTest::keyClick(focus, Qt::Key_Return);
        QCOMPARE(clicked, pressed);
        // However short its text, a button keeps the one width of the kit.
        QVERIFY(ok->width() >= DialogButtons::kMinButtonWidthPx);
    }

    void nameBoxTakesWhatANameHolds_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        QTest::newRow("typed spaces have no effect") << ""
                                                     << "a b c"
                                                     << "abc";
        // Ten letters are typed and eight stay.
        QTest::newRow("typing stops at the wire's length") << ""
                                                           << "abcdefghij"
                                                           << "abcdefgh";
        QTest::newRow("a longer preset is shown whole") << "Connecting"
                                                        << ""
                                                        << "Connecting";
        QTest::newRow("a longer preset takes no more") << "Connecting"
                                                       << "s"
                                                       << "Connecting";
    }

    void nameBoxTakesWhatANameHolds()
    {
        QFETCH(QString, preset);
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        NameBox box;
        QCOMPARE(box.maxLength(), int(Wire::MaxNameLength));
        ShowWholeText(box, preset, Wire::MaxNameLength);
        // Puts the cursor behind the preset without selecting it, so typed keys would be appended;
        // with a selection they would replace the preset and the last row would test something
        // else.
        box.end(false);
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), shown);
    }
};

QTEST_MAIN(DialogKitTest)
#include "tst_ui_dialogkit.moc"
