/*
 * Answers a screen reader's questions about a plain QLineEdit and carries out its edits. The
 * factory makes one interface per field, and the methods then read and change the live widget,
 * keeping no copy of text, caret or selection. Reading the characters depends on showsText(), so
 * hidden text gives empty answers. The calls about text around an offset first pass through
 * tellsTextAround(), then go to Qt's own boundary search. Ranges are start to end, with the end
 * not included.
 */
#include "common/ui/lineeditaccessible.h"

#include "common/ui/quietleaving.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTextLayout>
#include <QValidator>

namespace {

// Qt reads a spin box's line edit through the spin box, and gives the line
// edit itself no interface of its own.
const QLatin1String kSpinBoxLineEdit("qt_spinbox_lineedit");

} // namespace

LineEditAccessible::LineEditAccessible(QLineEdit *lineEdit)
    : QAccessibleWidget(lineEdit, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
    // The filter belongs to the field, not to this interface, and a field that already has one
    // gets no second.
    QuietLeaving::watch(*lineEdit);
}

QAccessibleInterface *LineEditAccessible::factory(const QString &className, QObject *object)
{
    // Qt asks with the object's own class name first, then with those of its base classes, so a
    // subclass such as NameBox gets here as a QLineEdit too. Null leaves the object to other
    // factories. The widget check comes before the unchecked cast below.
    if (className != QLatin1String(QLineEdit::staticMetaObject.className()) || !object || !object->isWidgetType()
        || object->objectName() == kSpinBoxLineEdit)
        return nullptr;
    return new LineEditAccessible(static_cast<QLineEdit *>(object));
}

void LineEditAccessible::installFactory()
{
    // Qt keeps an interface once it has made it, so this has to run before a line edit is first
    // asked about.
    QAccessible::installFactory(&LineEditAccessible::factory);
}

QLineEdit *LineEditAccessible::lineEdit() const
{
    return static_cast<QLineEdit *>(widget());
}

bool LineEditAccessible::showsText() const
{
    // PasswordEchoOnEdit counts as hidden too, even while the typed characters can be seen.
    return lineEdit()->echoMode() == QLineEdit::Normal;
}

QString LineEditAccessible::text(QAccessible::Text type) const
{
    QString text;
    if (type == QAccessible::Value) {
        // A password "abc" is told as "***"; with NoEcho not even the length is told here.
        if (showsText())
            text = lineEdit()->text();
        else if (lineEdit()->echoMode() != QLineEdit::NoEcho)
            text = QString(lineEdit()->text().size(), u'*');
    }
    if (text.isEmpty())
        text = QAccessibleWidget::text(type);
    // The placeholder stands in only when the widget has no description of its own.
    if (text.isEmpty() && type == QAccessible::Description)
        text = lineEdit()->placeholderText();
    return text;
}

void LineEditAccessible::setText(QAccessible::Text type, const QString &text)
{
    if (type != QAccessible::Value) {
        QAccessibleWidget::setText(type, text);
        return;
    }
    QString newText = text;
    // The validator works on a copy and may change it; the changed copy is what gets set. Only
    // Acceptable passes: an Intermediate text, which a user could still be typing, leaves the
    // field as it was.
    if (const QValidator *validator = lineEdit()->validator()) {
        int position = 0;
        if (validator->validate(newText, position) != QValidator::Acceptable)
            return;
    }
    lineEdit()->setText(newText);
}

QAccessible::State LineEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    if (lineEdit()->isReadOnly())
        state.readOnly = true;
    if (!showsText())
        state.passwordEdit = true;
    state.selectableText = true;
    return state;
}

void *LineEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The caller gets an untyped pointer, so the cast must pick the right base: with several
    // bases, each one sits at its own address within the object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void LineEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0)
        return;
    // With nothing selected, from -1 to -1, as Qt says.
    *startOffset = lineEdit()->selectionStart();
    *endOffset = *startOffset + lineEdit()->selectionLength();
}

int LineEditAccessible::selectionCount() const
{
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void LineEditAccessible::addSelection(int startOffset, int endOffset)
{
    // A line edit has one selection at most, so adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // QLineEdit wants a length, not an end: 2 to 5 becomes start 2, length 3.
    if (selectionIndex == 0)
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const
{
    return lineEdit()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(position);
}

QString LineEditAccessible::text(int startOffset, int endOffset) const
{
    // An end past the text is cut to it: 1 to 10 of "abc" gives "bc".
    if (startOffset > endOffset || !showsText())
        return {};
    return lineEdit()->text().mid(startOffset, endOffset - startOffset);
}

// Changes offset in place, so that its three callers hand Qt the caret's position instead of -2.
// An offset of -1 goes through unchanged.
bool LineEditAccessible::tellsTextAround(int &offset, int *startOffset, int *endOffset) const
{
    if (!showsText()) {
        *startOffset = *endOffset = -1;
        return false;
    }
    // -2 asks about the caret.
    if (offset == -2)
        offset = cursorPosition();
    return true;
}

QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                             int *endOffset) const
{
    if (!tellsTextAround(offset, startOffset, endOffset))
        return {};
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                            int *endOffset) const
{
    if (!tellsTextAround(offset, startOffset, endOffset))
        return {};
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    if (!tellsTextAround(offset, startOffset, endOffset))
        return {};
    // Asked for the word or sentence at the end of the text (-1 is the end
    // too), Qt looks for the boundary after it for ever, and the program
    // freezes: a reader asks so when Ctrl+Right reaches the end. The word
    // there is the one that ends there, as Qt answers at a space that ends
    // the text.
    const int count = characterCount();
    const bool atEnd = offset == -1 || offset == count;
    // In "ab cd" the count is 5, so 5 or -1 becomes 4, which lies inside "cd". An empty text is
    // left out, as it has no last character to step back to.
    if (atEnd && count > 0
        && (boundaryType == QAccessible::WordBoundary || boundaryType == QAccessible::SentenceBoundary))
        offset = count - 1;
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
}

int LineEditAccessible::characterCount() const
{
    return int(lineEdit()->text().size());
}

// Where the character stands in the laid-out line, as Qt places it.
QRect LineEditAccessible::characterRect(int offset) const
{
    // Empty for hidden text and for an offset at or past the end, so the layout below is only made
    // for a character that may be told.
    const QString character = text(offset, offset + 1);
    if (character.isEmpty())
        return {};
    const QLineEdit *edit = lineEdit();
    QTextLayout layout(edit->displayText(), edit->font());
    QTextOption option = layout.textOption();
    option.setTextDirection(edit->layoutDirection());
    // Without this, spaces at the end of the line would not count towards its width.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QFontMetrics metrics(edit->font());
    QRect rect(int(line.cursorToX(offset)), edit->textMargins().top(), metrics.horizontalAdvance(character),
               metrics.height());
    // Accessible rectangles are in screen coordinates, while the layout's are the widget's own.
    rect.moveTo(edit->mapToGlobal(rect.topLeft()));
    return rect;
}

int LineEditAccessible::offsetAtPoint(const QPoint &point) const
{
    return lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point));
}

void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Each caret move scrolls the field to the caret. The start goes last, so it is the end that
    // stays out of view when both do not fit, and the caret is left at startIndex.
    lineEdit()->setCursorPosition(endIndex);
    lineEdit()->setCursorPosition(startIndex);
}

// A line edit's text has no attributes: one empty run covers all of it.
QString LineEditAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void LineEditAccessible::deleteText(int startOffset, int endOffset)
{
    // Setting the whole text anew also clears the undo history and puts the caret at the end.
    // Deleting 1 to 3 of "12345" leaves "145".
    lineEdit()->setText(lineEdit()->text().remove(startOffset, endOffset - startOffset));
}

void LineEditAccessible::insertText(int offset, const QString &text)
{
    lineEdit()->setText(lineEdit()->text().insert(offset, text));
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // The new text may differ in length from the range: "9" over 1 to 3 of "12345" gives "1945".
    lineEdit()->setText(lineEdit()->text().replace(startOffset, endOffset - startOffset, text));
}
