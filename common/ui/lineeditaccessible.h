#pragma once

#include <QAccessibleWidget>

class QLineEdit;

// A line edit as a screen reader sees it: as Qt presents it, with two
// mends for what the reader would otherwise say wrong.
//
// The text's attributes (a line edit has none) are one run over the whole
// text. Qt gives an empty run per character, and a reader that builds the
// spoken line from the runs drops the last character: a port of 31001 is
// read as "3100", an address as "127.0.0.", a one-digit limit as nothing.
//
// And a field the focus leaves clears its selection without telling the
// reader (QuietLeaving).
//
// Installed once for every QLineEdit of a program (installFactory); a spin
// box's own line edit stays Qt's, which reads it through the spin box.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit LineEditAccessible(QLineEdit *lineEdit);

    static QAccessibleInterface *factory(const QString &className, QObject *object);
    // Qt keeps each factory once, however often it is installed.
    static void installFactory();

    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    QLineEdit *lineEdit() const;
    // Only the shown text is ever told: a password's characters never are.
    bool showsText() const;
    // Whether the text around `offset` may be told (with no range told
    // when not); the caret's offset (-2) made a real one.
    bool tellsTextAround(int &offset, int *startOffset, int *endOffset) const;
};
