#pragma once

#include "client/settings/clientpreferences.h"
#include "common/core/bgr.h"
#include "common/io/positionalfile.h"

#include <QString>
#include <QStringList>

#include <optional>

// Every persistent setting of the client, held as text for the whole run.
//
// The record is read from "setup.cfg" once at start and written back at exit,
// and whenever a dialog has changed it (see SettingsKeeper), so that what a
// dialog confirmed survives a crash. A line's meaning in the file is its
// position, so the members below are declared in file order.
class ClientSettings
{
public:
    static constexpr qsizetype FieldCount = 29;
    static inline const QString FileName = QStringLiteral("setup.cfg");

    enum class LoadOutcome {
        Loaded,
        MissingUsedDefaults, // no file: defaults, no message
        CorruptUsedDefaults, // the window shows " Setup File Corrupted!"
    };

    // The nine colours. The first six colour text by its role in the pane;
    // the last three and Background colour whole controls.
    enum class Colour {
        Background,
        LocalName,
        Message,
        RemoteName,
        RemoteText,
        ServerMessage,
        NormalText,
        SendFore,
        SendBack,
    };

    ClientSettings(); // every field at its default

    void resetToDefaults();

    // Reads the first 29 lines of the file. A missing file gives the defaults
    // silently; an unreadable or short file, or a line 18, 25 or 26 that is no
    // colour, gives the defaults for every field, keeping nothing read. The
    // preferences are read from their own file beside it either way.
    LoadOutcome load(const QString &path = FileName);

    // Once at start, after load(): the three folders and the sound file as
    // PathSettings::checkAtStart checks them. The lines are for the pane.
    QStringList checkPaths();

    // Writes the 29 fields, CR LF after each, owner-only, replacing the old
    // file only once the new one is complete. A path the file cannot hold is
    // written as an empty line (see PathSettings). Then the preferences, to
    // their own file beside it.
    PositionalFile::WriteResult save(const QString &path = FileName) const;

    QStringList fields() const;

    // The same value in every field and preference: what the file would hold.
    bool operator==(const ClientSettings &) const = default;

    // A colour setting as a number; a value that is no colour draws in the
    // setting's default, so a hand-edited file never ends the program.
    Bgr colour(Colour which) const;
    void setColour(Colour which, Bgr value);
    static Bgr defaultColour(Colour which);

    // What the operator password dialog starts with: the password last
    // submitted, but never the one every copy ships with, which one press of
    // OK would otherwise hand to any server.
    QString operatorPasswordToOffer() const;

    // Flags are on exactly when they hold "1".
    static bool isOn(const QString &flag) { return flag == QStringLiteral("1"); }

    // PortNumber as a port the chat connection can use: 1 to 65535, decimal
    // digits only. Nothing for an empty, non-numeric or out-of-range value.
    static std::optional<quint16> parsePort(const QString &text);

    QString SendDirectory;
    QString AutoAccept;
    QString AutoOverwrite;
    QString AutoReconnect;
    QString ConnectMode;
    QString RemoteAddress;
    QString LocalName;
    QString LogOn;
    QString LogDirectory;
    QString AlwaysOnTop;
    QString OperatorPassword;
    QString PortNumber;
    QString FileSaveDirectory;
    QString StartupPosition;
    QString WakeUpSoundFile;
    QString SoundOn;
    QString ReservedText;
    QString BackgroundColor;
    QString LocalNameColor;
    QString MessageColor;
    QString RemoteNameColor;
    QString RemoteTextColor;
    QString ServerMessageColor;
    QString NormalTextColor;
    QString SendForeColor;
    QString SendBackColor;
    QString SplashOn;
    QString MinimizeToTray;
    QString ReservedFlag;

    // What setup.cfg has no line for, in parlino.ini beside it.
    ClientPreferences preferences;

private:
    LoadOutcome loadFields(const QString &path);
    QString &colourField(Colour which);
    const QString &colourField(Colour which) const;
};

// The two values of ConnectMode.
namespace ConnectModes {
inline const QString Client = QStringLiteral("Client");
inline const QString Server = QStringLiteral("Server");
} // namespace ConnectModes
