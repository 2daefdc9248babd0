#pragma once

#include <QKeyEvent>
#include <QKeySequence>

// Select all, copy, cut, paste, undo and redo: the editing every text box
// takes, also one whose key filter drops most typed characters. They type
// nothing themselves (though some systems give them a letter or a control
// character as text); what a paste brings is for the box's validator.
inline bool IsEditingShortcut(const QKeyEvent &event)
{
    for (const QKeySequence::StandardKey key : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                                QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(key))
            return true;
    }
    return false;
}
