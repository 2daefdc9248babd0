#pragma once

#include <QAccessible>
#include <QWidget>

class Announcer;
class StatusLine;

// Where a window's Announcer is heard. A screen reader that listens to a
// window reads what appears in it, not text added to a pane it is not in;
// what it does read at once, wherever the focus is, is a notification that
// appears. So each announcement is a notification appearing in the window's
// status line (role Notification inside a status bar, which the reader then
// speaks as its text alone, with no role), while the focus stays put.
//
// It takes no room and draws nothing: the pane shows the same line. It also
// tells the Announcer whether anyone listens: a screen reader must be there,
// and the program must be the one in front. A screen reader speaks the
// notifications of every program on the desktop, so a server and a client
// on one machine would otherwise both say each line of the same chat; a
// program in the back says nothing, and what came meanwhile waits in its
// pane.
class Announcement : public QWidget, public QAccessible::ActivationObserver
{
    Q_OBJECT

public:
    Announcement(Announcer &announcer, StatusLine &statusLine);
    ~Announcement() override;

    // The announcement shown last, which a screen reader reads.
    QString spokenText() const { return m_text; }

    void accessibilityActiveChanged(bool active) override;

private:
    void programStateChanged(Qt::ApplicationState state);
    void updateListening();
    void present(const QString &text);

    Announcer &m_announcer;
    StatusLine &m_statusLine;
    QString m_text;
    bool m_screenReader = false;
    bool m_inFront = false;
};
