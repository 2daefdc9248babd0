#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Drops the key presses a text box must not take, before the box sees them.
//
// Keys that type no character (arrows, Home, End, Delete), the keys that
// move the focus or press a dialog's buttons (Tab, Enter, Escape) and the
// editing shortcuts (select all, copy, cut, paste, undo, redo) always pass, so
// the box stays usable from the keyboard.
class KeyPressFilter : public QObject
{
    Q_OBJECT

public:
    enum class Rule {
        DropSpaces,             // a typed space has no effect
        DigitsAndBackspaceOnly, // only "0" to "9" and backspace are typed; give the
                                // box a DigitsValidator too, for what is pasted
    };

    // Installs itself on the box and lives as long as the box.
    KeyPressFilter(Rule rule, QWidget &box);

    static bool accepts(Rule rule, const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Rule m_rule;
};
