#pragma once

#include "common/core/bgr.h"
#include "common/core/shippedpassword.h"
#include "common/io/positionalfile.h"
#include "server/settings/serverpreferences.h"

#include <QString>
#include <QStringList>

// Every persistent setting of the server, held as text exactly as
// servcfg.cfg stores it: one field per line, in the order of the members
// below. Flags are "1" or "0"; colours are decimal numbers of the BGR form.
//
// The record is read once at start and written at exit, and whenever a dialog
// has changed it (see SettingsKeeper), so that what a dialog confirmed
// survives a crash.
class ServerSettings
{
public:
    // The number of lines the file holds, one per field.
    static constexpr qsizetype kFieldCount = 24;
    // The most characters the dialogs let the operator type as UserLimit: a
    // limit has at most three digits. A longer stored value is kept as it is.
    static constexpr qsizetype kMaxUserLimitLength = 3;

    // The file's bare name: it lives in the current folder.
    static QString fileName();

    // A password that keeps operators out of reach of a guess: not empty and
    // not the shipped one.
    static bool isUsableOperatorPassword(const QString &password);
    // OperatorsEnabled is "1" and the password is usable: users may become
    // operators. Operators stay off while the password is the shipped one or
    // empty, whatever OperatorsEnabled says.
    bool operatorsAvailable() const;
    // Why operators stay off although OperatorsEnabled asks for them, as a
    // "*** " line for the pane that says where to choose another password;
    // empty when they do not.
    enum class EditedIn { OptionsDialog, SettingsFile };
    QString operatorsOffLine(EditedIn where) const;

    enum class LoadOutcome {
        Loaded,
        MissingUsedDefaults, // no file: defaults, without a message
        CorruptUsedDefaults, // the window shows " Setup File Corrupted!"
    };

    // All defaults: the program folder stands in for folders and the default
    // bell beside the program for the wake-up sound.
    ServerSettings();

    // Fills every field from the file, or with its default when the file is
    // missing or corrupt. Corrupt: it cannot be read, it ends before line 24,
    // or line 16, 19 or 20 (the colours applied to the window at load) is not
    // a colour. Values read before a failure are discarded. The preferences
    // are read from their own file beside it either way.
    LoadOutcome load(const QString &path);

    // Once at start, after load(): the log folder and the sound file as
    // PathSettings::checkAtStart checks them. The lines are for the pane.
    QStringList checkPaths();

    // Writes the 24 fields (atomically, owner-only, since the password is in
    // it). A path the file cannot hold is written as an empty line (see
    // PathSettings). Then the preferences, to their own file beside it. The
    // caller reports a failure; the program goes on.
    PositionalFile::WriteResult save(const QString &path) const;

    QStringList toFields() const;

    // The same value in every field and preference: what the file would hold.
    bool operator==(const ServerSettings &) const = default;

    // The ten colour settings, resolved to colours. A value that is not a
    // colour draws in that setting's default instead.
    enum class Colour {
        ConnectingUser,
        Background,
        Message,
        RemoteText,
        SendBack,
        SendFore,
        NormalText,
        Operator,
        NormalUser,
        ServerMessage,
    };
    Bgr colour(Colour which) const;
    static Bgr defaultColour(Colour which);

    QString MinimizeToTray;
    QString ShowPortDialog;
    QString StartServerOnStartup;
    QString ConnectingUserColor;
    QString UserLimit;
    QString OperatorsEnabled;
    QString LogOn;
    QString LogDirectory;
    QString AlwaysOnTop;
    QString OperatorPassword;
    QString PortNumber;
    QString SoundOn;
    QString StartupPosition;
    QString WakeUpSoundFile;
    QString ReservedText;
    QString BackgroundColor;
    QString MessageColor;
    QString RemoteTextColor;
    QString SendBackColor;
    QString SendForeColor;
    QString NormalTextColor;
    QString OperatorColor;
    QString NormalUserColor;
    QString ServerMessageColor;

    // What servcfg.cfg has no line for, in parlino-server.ini beside it.
    ServerPreferences preferences;

private:
    // The members in file order, so reading and writing share one list.
    QString *fieldAt(qsizetype index);
    const QString *fieldAt(qsizetype index) const;
    const QString &colourText(Colour which) const;
};
