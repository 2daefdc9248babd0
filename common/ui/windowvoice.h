#pragma once

#include "common/core/announcer.h"
#include "common/core/announcingpane.h"

#include <QObject>

class Announcement;
class StatusLine;

// What a main window tells a listening screen reader beyond what has the
// focus: every new line of its chat pane, and the results of the user's
// actions, each said once through the window's status line (see Announcer,
// Announcement). The window's core writes to pane(), which shows everything
// in the window's own pane as before.
class WindowVoice : public QObject
{
    Q_OBJECT

public:
    // `level` is the setting's number (Announcer::Level); the pane and the
    // status line must outlive this object.
    WindowVoice(PaneSink &shownPane, StatusLine &statusLine, int level, QObject *parent = nullptr);

    PaneSink &pane() { return m_pane; }
    Announcer &announcer() { return m_announcer; }
    const Announcement &announcement() const { return *m_announcement; }

    void setLevel(int level);
    void say(const QString &text) { m_announcer.say(text); }

private:
    Announcer m_announcer;
    AnnouncingPane m_pane;
    Announcement *m_announcement;
};
