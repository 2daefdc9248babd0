/*
 * Plays Tab, Alt+letter and Escape into live widgets and turns what happened into text a test can
 * compare or print. walkThenEscape() builds on tabWalk(), which names each stop through
 * focusName(), so an expected order has to use those same names. The helpers read the
 * application-wide focus and popup, so the window under test must be active before a call.
 */
#include "tests/support/keyboardwalk.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>

namespace KeyboardWalk {

namespace {

constexpr int kMostStops = 30;
constexpr int kWaitMs = 5000;

// "&File" becomes the sequence Alt+F; key() drops the Alt and leaves Key_F, so the caller chooses
// the modifier: Alt for a menu title, none inside an open menu.
Qt::Key mnemonicOf(const QString &text)
{
    return Qt::Key(QKeySequence::mnemonic(text)[0].key());
}

} // namespace

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    if (!focus->objectName().isEmpty())
        return focus->objectName();
    QAccessibleInterface *control = QAccessible::queryAccessibleInterface(focus);
    return u'"' + (control ? control->text(QAccessible::Name) : QString()) + u'"';
}

QStringList tabWalk(QWidget &from)
{
    from.setFocus(Qt::TabFocusReason);
    QStringList walked{focusName()};
    for (int i = 0; i < kMostStops; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Checked before appending, so the start is not listed twice: a, b, c and back to a gives
        // "a,b,c".
        if (QApplication::focusWidget() == &from)
            return walked;
        walked.append(focusName());
    }
    walked.append(QStringLiteral("...never back"));
    return walked;
}

QString reachByMnemonics(QWidget &window, QMenuBar &bar, QAction &action)
{
    auto *menu = qobject_cast<QMenu *>(action.parent());
    if (!menu)
        return QStringLiteral("%1 is in no menu").arg(action.objectName());
    // With the entry's own signals held, the menu bar still says which
    // entry the keys reached.
    QSignalSpy reached(&bar, &QMenuBar::triggered);
    const QSignalBlocker held(&action);
    QTest::keyClick(&window, mnemonicOf(menu->title()), Qt::AltModifier);
    // The entry's key may only be sent once the menu is the active popup, since the menu itself
    // has to receive it.
    if (!QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }, kWaitMs))
        return QStringLiteral("Alt+%1 did not open %2")
            .arg(QKeySequence(mnemonicOf(menu->title())).toString(), menu->title());
    QTest::keyClick(menu, mnemonicOf(action.text()));
    // The count is tested first, so first() is not called on an empty spy.
    if (reached.size() != 1 || reached.first().first().value<QAction *>() != &action)
        return QStringLiteral("%1 was not reached by its mnemonic").arg(action.text());
    if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }, kWaitMs))
        return QStringLiteral("%1 stayed open").arg(menu->title());
    return {};
}

QString walkThenEscape(QDialog &dialog, const QStringList &order)
{
    QWidget *first = QApplication::focusWidget();
    // True for both mismatches: something has the focus though `order` is empty, or nothing has it
    // though `order` names controls.
    if ((first != nullptr) == order.isEmpty())
        return QStringLiteral("focus at the start: %1").arg(focusName());
    if (first) {
        const QStringList walked = tabWalk(*first);
        if (walked != order)
            return QStringLiteral("Tab went %1").arg(walked.join(u','));
    } else {
        // With no control to type into, the dialog itself takes the focus and the Escape.
        first = &dialog;
    }

    QSignalSpy rejected(&dialog, &QDialog::rejected);
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Escape);
    if (rejected.size() != 1 || dialog.isVisible())
        return QStringLiteral("Escape did not close it as Cancel does");
    return {};
}

} // namespace KeyboardWalk
