#pragma once

#include "client/settings/clientsettings.h"
#include "common/core/panesink.h"

// Writes the client's chat text into the pane in the colours the settings hold
// at the moment of writing, so a colour changed mid-session colours only what
// comes after it.
class PaneWriter
{
public:
    PaneWriter(PaneSink &pane, const ClientSettings &settings);

    // A "*** " line: ServerMessageColor, bold, then bold off and CR LF. The
    // text may hold several lines joined by CR LF; they form one bold run.
    void statusLine(const QString &text);

    // One run in a colour and weight, then bold off and CR LF.
    void line(ClientSettings::Colour colour, bool bold, const QString &text);

    // Sets only the colour: the text takes the weight the last run left.
    void lineInColourOnly(ClientSettings::Colour colour, const QString &text);

    Bgr colour(ClientSettings::Colour colour) const { return m_settings.colour(colour); }
    PaneSink &sink() { return m_pane; }

private:
    PaneSink &m_pane;
    const ClientSettings &m_settings;
};
