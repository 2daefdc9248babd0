/*
 * Measures the whole edited text: exactly the maximum length passes, one character more is
 * refused.
 */
#include "common/ui/lengthvalidator.h"

LengthValidator::LengthValidator(qsizetype maxLength, QObject *parent)
    : QValidator(parent)
    , m_maxLength(maxLength)
{
}

QValidator::State LengthValidator::validate(QString &input, int &) const
{
    return input.size() > m_maxLength ? Invalid : Acceptable;
}
