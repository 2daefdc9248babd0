#pragma once

#include <QValidator>

// Keeps a port box to the digits "0" to "9": text pasted or dropped there
// keeps its digits and loses everything else, so the box cannot take letters
// however they come. A line edit checks the text the program sets as well:
// give the box its validator after it shows a stored value, so that the value
// is shown as it is (the user's first edit then cleans it).
class DigitsValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};
