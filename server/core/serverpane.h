#pragma once

#include "common/core/bgr.h"

#include <QString>

class PaneSink;
class ServerSettings;

// The colour roles of the server's pane.
enum class TextRole {
    Stat,   // "*** " status lines: ServerMessageColor
    Text,   // users' chat lines: RemoteTextColor
    MYText, // the operator's own chat lines: NormalTextColor
    Msg,    // private messages to the server: MessageColor
};

// Every line the server shows in its chat pane passes through here.
class ServerPane
{
public:
    ServerPane(PaneSink &sink, const ServerSettings &settings);

    // Shows a line shaped like a message on the wire: its first six
    // characters are a tag and are not shown. The rest appears bold in the
    // role's colour and ends with CR LF; a line break inside it goes on as a
    // marked continuation line (LineBreaks).
    void ShowLine(TextRole role, const QString &taggedLine);

    // A bold line in a colour of its own, for the operator's dialogs ("***
    // Sent Wake Up Call", "Msg To ...").
    void showPlainLine(Bgr colour, const QString &text);

    Bgr roleColour(TextRole role) const;

    PaneSink &sink() { return m_sink; }

private:
    PaneSink &m_sink;
    const ServerSettings &m_settings;
};
