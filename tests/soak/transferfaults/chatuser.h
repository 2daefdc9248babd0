#pragma once

#include "client/core/clientcore.h"
#include "client/settings/clientsettings.h"
#include "tests/support/recordingpane.h"

#include <QString>

// One user of the chat server: a client core with its own settings and pane,
// as the client window holds them, without sound.
class ChatUser
{
public:
    ChatUser(const QString &name, quint16 serverPort);

    // Connects and waits, at most `limitMs`, until the server has listed its
    // users to this one.
    bool join(int limitMs);
    // Types a line into the input line, as the user would.
    void say(const QString &text);
    void leave();

    QString name() const { return m_settings.LocalName; }
    RecordingPane &pane() { return m_pane; }
    ClientCore &core() { return m_core; }

private:
    ClientSettings m_settings;
    RecordingPane m_pane;
    ClientCore m_core;
};
