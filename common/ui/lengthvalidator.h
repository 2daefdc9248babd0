#pragma once

#include <QValidator>

// Refuses an edit that would make a line edit longer than `maxLength`,
// whole: a paste that does not fit leaves the text as it was, and the line
// edit reports inputRejected(). (A line edit's own maximum length would cut
// the paste short without a word.)
class LengthValidator : public QValidator
{
    Q_OBJECT

public:
    explicit LengthValidator(qsizetype maxLength, QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;

    // Lets a line edit take more than its default 32767 characters, so that
    // every edit reaches this validator whole.
    static constexpr int kLineEditLength = 1 << 24;

private:
    qsizetype m_maxLength;
};
