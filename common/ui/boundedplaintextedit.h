#pragma once

#include <QPlainTextEdit>

// A plain text box that takes no more than `maxLength` characters as they
// travel: each line break counts twice, since it leaves as CR LF. Typing or
// pasting that would pass the bound is refused whole, the text stays as it
// was, and inputRejected() lets the dialog say why.
class BoundedPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit BoundedPlainTextEdit(qsizetype maxLength, QWidget *parent = nullptr);

    // The text's length as it travels.
    static qsizetype sentLength(const QString &text);

Q_SIGNALS:
    void inputRejected();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Whether `inserted` fits in place of the selection.
    bool fits(const QString &inserted) const;

    qsizetype m_maxLength;
};
