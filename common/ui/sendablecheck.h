#pragma once

#include <QString>

#include <initializer_list>

class QWidget;

// The dialogs' side of SendableText: before a dialog sends what it holds, a
// field with a character the wire cannot carry keeps the dialog open.
namespace SendableCheck {

inline const QString Caption = QStringLiteral("Cannot Be Sent");
// %1 is SendableText::unsendable().
inline const QString Text = QStringLiteral("These characters cannot be sent: %1. Change them and try again.");

struct Field
{
    QWidget *box; // takes the focus when its text holds one
    QString text; // as it would be sent
};

// True when every field can be sent. Otherwise a message over the dialog
// names the characters that cannot, and the first field that holds one
// takes the focus, so the user can change it; the dialog stays open.
bool confirm(QWidget &dialog, std::initializer_list<Field> fields);

} // namespace SendableCheck
