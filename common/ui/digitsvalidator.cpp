#include "common/ui/digitsvalidator.h"

namespace {

// Other scripts' digits are no port digits.
bool isPortDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QValidator::State DigitsValidator::validate(QString &input, int &pos) const
{
    QString digits;
    digits.reserve(input.size());
    int caret = pos;
    for (int i = 0; i < int(input.size()); ++i) {
        if (isPortDigit(input.at(i)))
            digits.append(input.at(i));
        else if (i < pos)
            --caret; // the caret stays behind the same digit
    }
    input = digits;
    pos = caret;
    return Acceptable;
}
