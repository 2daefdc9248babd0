#pragma once

#include <QLineEdit>
#include <QString>

#include <algorithm>

// Shows `text` in a box whose typing stops at `typedLimit` characters, whole
// even when it is longer: a stored value, or a name the server gave, is never
// cut, so confirming the dialog changes nothing that was not touched.
inline void ShowWholeText(QLineEdit &box, const QString &text, qsizetype typedLimit)
{
    box.setMaxLength(int(std::max(typedLimit, text.size())));
    box.setText(text);
}
