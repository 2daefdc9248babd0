#pragma once

#include "client/core/namecompletion.h"
#include "client/core/sentlines.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QLineEdit;

namespace ClientUi {

// The keys of the input line beyond Enter: Up and Down recall the lines sent
// in this session (SentLines), Tab completes a partial name from the users
// the client knows (NameCompletion). Tab with nothing to complete, and
// Shift+Tab always, move the focus as anywhere else.
class InputKeys : public QObject
{
    Q_OBJECT

public:
    // names: the names Tab may complete to, asked at each Tab.
    InputKeys(QLineEdit &line, std::function<QStringList()> names, QObject *parent = nullptr);

    // Enter sent the line (the window cleared it).
    void lineSent(const QString &line);

    SentLines &sentLines() { return m_sent; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QString &text);

    QLineEdit &m_line;
    std::function<QStringList()> m_names;
    SentLines m_sent;
    NameCompletion m_completion;
};

} // namespace ClientUi
