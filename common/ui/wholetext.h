#pragma once

#include <QLineEdit>
#include <QString>

#include <algorithm>

// Shows `text` in a box that takes `typedLimit` characters. A longer text (a
// stored value, a name the server gave) is shown whole, and the box then
// takes no more than it holds, so confirming the dialog changes nothing that
// was not touched.
inline void ShowWholeText(QLineEdit &box, const QString &text, qsizetype typedLimit)
{
    box.setMaxLength(int(std::max(typedLimit, text.size())));
    box.setText(text);
}
