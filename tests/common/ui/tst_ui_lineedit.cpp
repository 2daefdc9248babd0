#include "common/ui/lineeditaccessible.h"
#include "tests/support/accessibletree.h"

#include <QAccessible>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

using Setup = std::function<void(QLineEdit &)>;
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(QLineEdit::EchoMode)
Q_DECLARE_METATYPE(Qt::FocusReason)

// A line edit as a screen reader hears it: the whole value, in a pre-filled
// field too; a password never; no "Text unselected" for a field Tab leaves;
// and otherwise just what Qt itself would tell.
class LineEditTest : public QObject
{
    Q_OBJECT

    // A line edit set up by `setup`, and the interface a screen reader is
    // given for it: ours, or with `ours` false the one Qt makes itself.
    struct Field
    {
        std::unique_ptr<QLineEdit> edit = std::make_unique<QLineEdit>();
        QAccessibleInterface *face = nullptr;
    };
    static Field field(const Setup &setup, bool ours)
    {
        if (!ours)
            QAccessible::removeFactory(&LineEditAccessible::factory);
        Field made;
        setup(*made.edit);
        made.face = QAccessible::queryAccessibleInterface(made.edit.get());
        LineEditAccessible::installFactory();
        return made;
    }

    // Everything a reader may ask a line edit but its attribute runs, one
    // answer a line.
    static QStringList reading(QAccessibleInterface &face)
    {
        QStringList said;
        const QAccessible::State state = face.state();
        said << QStringLiteral("role %1").arg(face.role())
             << QStringLiteral("name %1, value %2, description %3")
                    .arg(face.text(QAccessible::Name), face.text(QAccessible::Value),
                         face.text(QAccessible::Description))
             << QStringLiteral("editable %1 read-only %2 password %3 selectable %4")
                    .arg(state.editable)
                    .arg(state.readOnly)
                    .arg(state.passwordEdit)
                    .arg(state.selectableText);
        QAccessibleTextInterface &text = *face.textInterface();
        const int count = text.characterCount();
        int start = 0;
        int end = 0;
        text.selection(0, &start, &end);
        said << QStringLiteral("%1 characters: '%2', cursor %3, %4 selections %5-%6")
                    .arg(count)
                    .arg(text.text(0, count))
                    .arg(text.cursorPosition())
                    .arg(text.selectionCount())
                    .arg(start)
                    .arg(end);
        const QList<QAccessible::TextBoundaryType> boundaries{QAccessible::CharBoundary, QAccessible::WordBoundary,
                                                              QAccessible::LineBoundary};
        for (const QAccessible::TextBoundaryType boundary : boundaries) {
            for (const int offset : {-2, 0, 3, count}) {
                // Qt's own never answers for the word at the end (see
                // wordAtTheEnd).
                const bool atEnd = offset == count || (offset == -2 && text.cursorPosition() == count);
                if (!(atEnd && boundary == QAccessible::WordBoundary && count > 0)) {
                    const QString at = text.textAtOffset(offset, boundary, &start, &end);
                    said << QStringLiteral("at %1 by %2: '%3' %4-%5")
                                .arg(offset)
                                .arg(boundary)
                                .arg(at)
                                .arg(start)
                                .arg(end);
                }
                const QString before = text.textBeforeOffset(offset, boundary, &start, &end);
                said << QStringLiteral("before: '%1' %2-%3").arg(before).arg(start).arg(end);
                const QString after = text.textAfterOffset(offset, boundary, &start, &end);
                said << QStringLiteral("after: '%1' %2-%3").arg(after).arg(start).arg(end);
            }
        }
        for (int offset = 0; offset <= count; ++offset) {
            const QRect place = text.characterRect(offset);
            said << QStringLiteral("character %1 at %2,%3 %4x%5, point %6")
                        .arg(offset)
                        .arg(place.x())
                        .arg(place.y())
                        .arg(place.width())
                        .arg(place.height())
                        .arg(text.offsetAtPoint(place.center()));
        }
        return said;
    }

    static Setup prefilled(const QString &value, QLineEdit::EchoMode echo = QLineEdit::Normal)
    {
        return [value, echo](QLineEdit &edit) {
            edit.setText(value);
            edit.setEchoMode(echo);
            edit.setAccessibleName(QStringLiteral("Port"));
        };
    }

    // Two pre-filled fields after a button in a shown window, as in a
    // dialog; the button has the focus.
    struct Dialog
    {
        QWidget window;
        QPushButton *button = new QPushButton(QStringLiteral("Change Colors"), &window);
        QLineEdit *first = new QLineEdit(QStringLiteral("1001"), &window);
        QLineEdit *second = new QLineEdit(QStringLiteral("8"), &window);
        Dialog()
        {
            first->setObjectName(QStringLiteral("first"));
            second->setObjectName(QStringLiteral("second"));
            // A screen reader asks for each field's interface.
            QAccessible::queryAccessibleInterface(first);
            QAccessible::queryAccessibleInterface(second);
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(button);
            layout->addWidget(first);
            layout->addWidget(second);
            button->setFocus();
        }
    };

private Q_SLOTS:
    void initTestCase() { LineEditAccessible::installFactory(); }

    // Every answer but the runs is the one Qt gives.
    void readsAsQtReadsIt_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("a port") << prefilled(QStringLiteral("31001"));
        QTest::newRow("words") << prefilled(QStringLiteral("Rosewind  chat room"));
        QTest::newRow("empty") << prefilled(QString());
        QTest::newRow("password") << prefilled(QStringLiteral("Sesame42"), QLineEdit::Password);
        QTest::newRow("password shown while edited")
            << prefilled(QStringLiteral("Sesame42"), QLineEdit::PasswordEchoOnEdit);
        QTest::newRow("no echo") << prefilled(QStringLiteral("Sesame42"), QLineEdit::NoEcho);
        QTest::newRow("read only") << Setup([](QLineEdit &edit) {
            edit.setText(QStringLiteral("127.0.0.1"));
            edit.setReadOnly(true);
        });
        QTest::newRow("placeholder") << Setup([](QLineEdit &edit) { edit.setPlaceholderText(QStringLiteral("name")); });
        QTest::newRow("part selected, cursor inside") << Setup([](QLineEdit &edit) {
            edit.setText(QStringLiteral("alice and bob"));
            edit.setSelection(2, 5);
        });
    }
    void readsAsQtReadsIt()
    {
        QFETCH(Setup, setup);
        const Field qts = field(setup, false);
        const Field ours = field(setup, true);
        QVERIFY(!dynamic_cast<LineEditAccessible *>(qts.face));
        QVERIFY(dynamic_cast<LineEditAccessible *>(ours.face));
        QCOMPARE(reading(*ours.face), reading(*qts.face));
    }

    // A reader asks for the word at the caret when Ctrl+Right reaches the
    // end of the text; Qt's own answer never comes, and the program
    // freezes. The word there is the one that ends there.
    void wordAtTheEnd_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const int word = QAccessible::WordBoundary;
        const int sentence = QAccessible::SentenceBoundary;
        QTest::newRow("one word") << "31001" << word << 5 << "31001" << 0 << 5;
        QTest::newRow("last of words") << "alice and bob" << word << 13 << "bob" << 10 << 13;
        QTest::newRow("end as -1") << "alice and bob" << word << -1 << "bob" << 10 << 13;
        QTest::newRow("caret at the end") << "alice and bob" << word << -2 << "bob" << 10 << 13;
        QTest::newRow("sentence") << "Hello. Is anyone there" << sentence << 22 << "Is anyone there" << 7 << 22;
        QTest::newRow("a space ends it") << "a b " << word << 4 << " " << 3 << 4;
        QTest::newRow("empty") << "" << word << 0 << "" << -1 << -1;
    }
    void wordAtTheEnd()
    {
        QFETCH(QString, value);
        QFETCH(int, boundary);
        QFETCH(int, offset);
        QFETCH(QString, word);
        QFETCH(int, start);
        QFETCH(int, end);
        const Field made = field(prefilled(value), true);
        int startOffset = 0;
        int endOffset = 0;
        const QString found = made.face->textInterface()->textAtOffset(offset, QAccessible::TextBoundaryType(boundary),
                                                                       &startOffset, &endOffset);
        QCOMPARE(found, word);
        QCOMPARE(startOffset, start);
        QCOMPARE(endOffset, end);
    }

    // Changing the text through the reader does what Qt does, the
    // validator's word included.
    void editsAsQtEditsIt_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("insert") << "insert";
        QTest::newRow("delete") << "delete";
        QTest::newRow("replace") << "replace";
        QTest::newRow("set acceptable value") << "value 4446";
        QTest::newRow("set refused value") << "value 99999";
    }
    void editsAsQtEditsIt()
    {
        QFETCH(QString, edit);
        const Setup setup = [](QLineEdit &box) {
            box.setValidator(new QIntValidator(1, 65535, &box));
            box.setText(QStringLiteral("1001"));
        };
        QStringList results;
        for (const bool ours : {false, true}) {
            const Field made = field(setup, ours);
            QAccessibleEditableTextInterface &editable = *made.face->editableTextInterface();
            if (edit == u"insert")
                editable.insertText(1, QStringLiteral("23"));
            else if (edit == u"delete")
                editable.deleteText(0, 2);
            else if (edit == u"replace")
                editable.replaceText(1, 3, QStringLiteral("9"));
            else
                made.face->setText(QAccessible::Value, edit.mid(6));
            results.append(made.edit->text());
        }
        QCOMPARE(results.at(1), results.at(0));
    }

    // A reader builds the line it speaks from the attribute runs: each value
    // is read whole, where Qt's runs would lose its last character.
    void preFilledValueIsReadWhole_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QLineEdit::EchoMode>("echo");
        QTest::addColumn<QString>("heard");
        QTest::newRow("port") << "31001" << QLineEdit::Normal << "31001";
        QTest::newRow("one digit") << "8" << QLineEdit::Normal << "8";
        QTest::newRow("address") << "127.0.0.1" << QLineEdit::Normal << "127.0.0.1";
        QTest::newRow("command") << "/tttz0r" << QLineEdit::Normal << "/tttz0r";
        QTest::newRow("empty") << "" << QLineEdit::Normal << "";
        QTest::newRow("password stays unsaid") << "Sesame42" << QLineEdit::Password << "";
    }
    void preFilledValueIsReadWhole()
    {
        QFETCH(QString, value);
        QFETCH(QLineEdit::EchoMode, echo);
        QFETCH(QString, heard);
        const Field made = field(prefilled(value, echo), true);
        QCOMPARE(AccessibleTree::lineReadByRuns(*made.face), heard);
        // Every offset answers with the one run.
        QAccessibleTextInterface &text = *made.face->textInterface();
        for (int offset = 0; offset < value.size(); ++offset) {
            int start = -1;
            int end = -1;
            QCOMPARE(text.attributes(offset, &start, &end), QString());
            QCOMPARE(start, 0);
            QCOMPARE(end, int(value.size()));
        }
    }

    // The field the focus leaves is cleared as Qt clears it (what a screen
    // reader is told of that is heard in tst_e2e_orca: offscreen Qt tells
    // no reader anything); the field Tab enters is selected whole, so
    // typing replaces its value.
    void tabSelectsTheFieldItEntersWhole_data()
    {
        QTest::addColumn<Qt::FocusReason>("leaving");
        QTest::newRow("Tab") << Qt::TabFocusReason;
        QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason;
        QTest::newRow("a mnemonic") << Qt::ShortcutFocusReason;
    }
    void tabSelectsTheFieldItEntersWhole()
    {
        QFETCH(Qt::FocusReason, leaving);
        Dialog dialog;
        dialog.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog.window));
        dialog.first->setFocus(Qt::TabFocusReason);
        dialog.second->setFocus(leaving);
        QVERIFY(!dialog.first->hasSelectedText());
        QCOMPARE(dialog.second->selectedText(), QStringLiteral("8"));

        dialog.first->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(dialog.first->selectedText(), QStringLiteral("1001"));
        QTest::keyClicks(dialog.first, QStringLiteral("4445"));
        QCOMPARE(dialog.first->text(), QStringLiteral("4445"));
    }

    // A field that goes while it has the focus and a selection loses the
    // focus in its own destructor, when it is no line edit any more: the
    // watch must not take it for one (the sanitizer build catches that).
    void aFieldDeletedWithTheFocusGoesQuietly()
    {
        Dialog dialog;
        dialog.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog.window));
        dialog.first->setFocus(Qt::TabFocusReason);
        QVERIFY(dialog.first->hasSelectedText());
        delete dialog.first;
        QVERIFY(dialog.second->isVisible());
    }
};

QTEST_MAIN(LineEditTest)
#include "tst_ui_lineedit.moc"
