/*
 * Checks a dialog's fields before sending and reports their unsendable characters in one message.
 */
#include "common/ui/sendablecheck.h"

#include "common/net/sendabletext.h"
#include "common/ui/notice.h"

#include <QWidget>

namespace SendableCheck {

bool confirm(QWidget &dialog, std::initializer_list<Field> fields)
{
    QString all;
    QWidget *first = nullptr;
    for (const Field &field : fields) {
        if (!first && !SendableText::unsendable(field.text).isEmpty())
            first = field.box;
        // Gathering goes on past the first bad field, so the message covers the later ones too.
        all += field.text + u'\n';
    }
    if (!first)
        return true;
    Notice notice(Caption, Text.arg(SendableText::unsendable(all)), &dialog);
    notice.exec();
    first->setFocus();
    return false;
}

} // namespace SendableCheck
