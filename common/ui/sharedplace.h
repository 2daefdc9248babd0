#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Buttons that take turns at one place (Start and Stop, Op and Deop,
// Connect, Listen and Disconnect), shown and hidden as the program's state
// says, except that the one holding the focus hands it to the one taking its
// place. Otherwise hiding it sends the focus on down the Tab chain, where the
// next Space presses a neighbour (Op would be followed by Ban).
//
// The state often hides the old button a moment before it shows the new one.
// A focused button told to hide while none of the others is shown therefore
// stays until the end of the current event, and gives its focus to whichever
// shows meanwhile; if none does, it hides then as told.
class SharedPlace : public QObject
{
    Q_OBJECT

public:
    explicit SharedPlace(QObject *parent = nullptr);

    // `show` shows or hides the button (or what it follows, a QAction).
    void add(QWidget *button, std::function<void(bool)> show);

    void setShown(QWidget *button, bool shown);

private:
    struct Member
    {
        QPointer<QWidget> button;
        std::function<void(bool)> show;
    };

    Member *memberOf(const QWidget *button);
    void finishLeaving();

    QList<Member> m_members;
    QPointer<QWidget> m_leaving; // told to hide, kept for its heir
};
