/*
 * Loads, checks and saves the server's settings as a fixed sequence of text lines, and gives out
 * the values derived from them, such as colours and whether operators are possible. One table,
 * fieldAt(), ties each line position to its member; loading, saving and the line number in the
 * operator message all go through it. Loading sets defaults first and copies the file's lines only
 * after every check has passed, so a failure cannot leave a mixture. The preferences travel along
 * in a second file beside the first.
 */
#include "server/settings/serversettings.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"
#include "common/io/pathsettings.h"

#include <array>

namespace {

// Lines (1-based) that the window applies as colours while loading; a value
// there that is not a colour makes the whole file corrupt.
constexpr std::array kColourCheckedLines{16, 19, 20};

} // namespace

QString ServerSettings::fileName()
{
    return QStringLiteral("servcfg.cfg");
}

bool ServerSettings::isUsableOperatorPassword(const QString &password)
{
    // The shipped password counts as unusable just as an empty one does, because everyone with a
    // copy of the program knows it.
    return !password.isEmpty() && password != ShippedOperatorPassword;
}

bool ServerSettings::operatorsAvailable() const
{
    // Only the exact text "1" switches operators on; any other content of the field counts as off.
    return OperatorsEnabled == u"1" && isUsableOperatorPassword(OperatorPassword);
}

QString ServerSettings::operatorsOffLine(EditedIn where) const
{
    // Two cases need no line: operators were not asked for, or they were and the password allows
    // them.
    if (OperatorsEnabled != u"1" || isUsableOperatorPassword(OperatorPassword))
        return {};
    const QString why = OperatorPassword.isEmpty()
                            ? QStringLiteral("*** Operators Stay Off: The Operator Password Is Empty.")
                            : QStringLiteral("*** Operators Stay Off: The Operator Password Is Still The One Every "
                                             "Copy Of Parlino Ships With.");
    if (where == EditedIn::OptionsDialog)
        return why + QStringLiteral(" Choose Another In Options.");
    qsizetype line = 1;
    while (fieldAt(line - 1) != &OperatorPassword)
        ++line;
    return why + QStringLiteral(" Set Another On Line %1 Of %2.").arg(line).arg(fileName());
}

// ReservedText and the preferences are not listed, so they start empty and at their own defaults.
// With the shipped password as default, setting OperatorsEnabled to "1" alone does not let
// operators in.
ServerSettings::ServerSettings()
    : MinimizeToTray(QStringLiteral("0"))
    , ShowPortDialog(QStringLiteral("1"))
    , StartServerOnStartup(QStringLiteral("1"))
    , ConnectingUserColor(BgrColour::toSetting(defaultColour(Colour::ConnectingUser)))
    , UserLimit(QStringLiteral("8"))
    , OperatorsEnabled(QStringLiteral("0"))
    , LogOn(QStringLiteral("0"))
    , LogDirectory(Paths::programFolder())
    , AlwaysOnTop(QStringLiteral("0"))
    , OperatorPassword(ShippedOperatorPassword)
    , PortNumber(QStringLiteral("1001"))
    , SoundOn(QStringLiteral("1"))
    , StartupPosition(QStringLiteral("3"))
    , WakeUpSoundFile(Paths::defaultWakeUpSound())
    , BackgroundColor(BgrColour::toSetting(defaultColour(Colour::Background)))
    , MessageColor(BgrColour::toSetting(defaultColour(Colour::Message)))
    , RemoteTextColor(BgrColour::toSetting(defaultColour(Colour::RemoteText)))
    , SendBackColor(BgrColour::toSetting(defaultColour(Colour::SendBack)))
    , SendForeColor(BgrColour::toSetting(defaultColour(Colour::SendFore)))
    , NormalTextColor(BgrColour::toSetting(defaultColour(Colour::NormalText)))
    , OperatorColor(BgrColour::toSetting(defaultColour(Colour::Operator)))
    , NormalUserColor(BgrColour::toSetting(defaultColour(Colour::NormalUser)))
    , ServerMessageColor(BgrColour::toSetting(defaultColour(Colour::ServerMessage)))
{
}

QString *ServerSettings::fieldAt(qsizetype index)
{
    // Casting const away is sound here because this overload runs only on a non-const object,
    // whose members may be written.
    return const_cast<QString *>(std::as_const(*this).fieldAt(index));
}

const QString *ServerSettings::fieldAt(qsizetype index) const
{
    const std::array<const QString *, kFieldCount> fields{
        &MinimizeToTray,   &ShowPortDialog, &StartServerOnStartup, &ConnectingUserColor, &UserLimit,
        &OperatorsEnabled, &LogOn,          &LogDirectory,         &AlwaysOnTop,         &OperatorPassword,
        &PortNumber,       &SoundOn,        &StartupPosition,      &WakeUpSoundFile,     &ReservedText,
        &BackgroundColor,  &MessageColor,   &RemoteTextColor,      &SendBackColor,       &SendForeColor,
        &NormalTextColor,  &OperatorColor,  &NormalUserColor,      &ServerMessageColor,
    };
    // A negative index becomes a huge one in the cast, so at() throws for it as it does for one
    // past the end.
    return fields.at(std::size_t(index));
}

QStringList ServerSettings::toFields() const
{
    QStringList fields;
    fields.reserve(kFieldCount);
    for (qsizetype i = 0; i < kFieldCount; ++i)
        fields.append(*fieldAt(i));
    return fields;
}

ServerSettings::LoadOutcome ServerSettings::load(const QString &path)
{
    *this = ServerSettings();
    // Done before the first return, so the preferences are read even when the settings file is
    // missing or corrupt.
    preferences.load(IniSettings::besideFile(path, ServerPreferences::FileName));
    if (!Paths::fileExists(path))
        return LoadOutcome::MissingUsedDefaults;

    const std::optional<QStringList> lines = PositionalFile::read(path, kFieldCount);
    if (!lines)
        return LoadOutcome::CorruptUsedDefaults;
    for (int line : kColourCheckedLines) {
        if (!BgrColour::parse(lines->at(line - 1)))
            return LoadOutcome::CorruptUsedDefaults;
    }
    for (qsizetype i = 0; i < kFieldCount; ++i)
        *fieldAt(i) = lines->at(i);
    return LoadOutcome::Loaded;
}

QStringList ServerSettings::checkPaths()
{
    using Kind = PathSettings::Setting::Kind;
    const QString chooseInOptions = QStringLiteral("Choose Another In Options.");
    // The two path fields are handed over by address, each with the same default the constructor
    // gives it.
    return PathSettings::checkAtStart(
        {
            {Kind::Folder, &LogDirectory, Paths::programFolder(), QStringLiteral("Log Folder"), chooseInOptions},
            {Kind::File, &WakeUpSoundFile, Paths::defaultWakeUpSound(), QStringLiteral("Wake Up Sound"),
             chooseInOptions},
        },
        fileName());
}

PositionalFile::WriteResult ServerSettings::save(const QString &path) const
{
    // The paths are converted in a copy, so saving leaves the settings in use unchanged.
    ServerSettings stored = *this;
    for (QString *pathSetting : {&stored.LogDirectory, &stored.WakeUpSoundFile})
        *pathSetting = PathSettings::asStored(*pathSetting);
    // The settings go first, and if they fail the preferences are not attempted. If only the
    // second write fails, the result reports that although the settings file is already new.
    PositionalFile::WriteResult saved = PositionalFile::write(path, stored.toFields());
    if (!saved.ok)
        return saved;
    return preferences.save(IniSettings::besideFile(path, ServerPreferences::FileName));
}

const QString &ServerSettings::colourText(Colour which) const
{
    // There is no default label, so a compiler can warn when a new colour has no case; the return
    // after the switch only serves values outside the enum.
    switch (which) {
    case Colour::ConnectingUser: return ConnectingUserColor;
    case Colour::Background: return BackgroundColor;
    case Colour::Message: return MessageColor;
    case Colour::RemoteText: return RemoteTextColor;
    case Colour::SendBack: return SendBackColor;
    case Colour::SendFore: return SendForeColor;
    case Colour::NormalText: return NormalTextColor;
    case Colour::Operator: return OperatorColor;
    case Colour::NormalUser: return NormalUserColor;
    case Colour::ServerMessage: return ServerMessageColor;
    }
    return ServerMessageColor;
}

Bgr ServerSettings::colour(Colour which) const
{
    return BgrColour::parseOr(colourText(which), defaultColour(which));
}

Bgr ServerSettings::defaultColour(Colour which)
{
    // One case per colour, so the table reads as the defaults it holds.
    // NOLINTBEGIN(bugprone-branch-clone)
    switch (which) {
    case Colour::ConnectingUser: return BgrColour::Grey;
    case Colour::Background: return BgrColour::White;
    case Colour::Message: return BgrColour::Red;
    case Colour::RemoteText: return BgrColour::Black;
    case Colour::SendBack: return BgrColour::White;
    case Colour::SendFore: return BgrColour::Black;
    case Colour::NormalText: return BgrColour::Black;
    case Colour::Operator: return BgrColour::Blue;
    case Colour::NormalUser: return BgrColour::White;
    case Colour::ServerMessage: return BgrColour::Grey;
    }
    // NOLINTEND(bugprone-branch-clone)
    return BgrColour::Black;
}
