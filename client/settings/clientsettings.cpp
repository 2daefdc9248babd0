/*
 * Moves the client's settings between memory and a text file whose lines have meaning by position
 * alone. One table of member pointers drives both directions: loading assigns line by line through
 * it, and saving lists the fields in the same order. A load replaces the fields as a whole or
 * falls back to defaults, then reads the preferences from their own file. Colours stay text in the
 * record and become numbers only when asked for, through one lookup from colour to field.
 */
#include "client/settings/clientsettings.h"

#include "common/core/shippedpassword.h"
#include "common/io/inisettings.h"
#include "common/io/paths.h"
#include "common/io/pathsettings.h"
#include "common/net/portnumber.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

using Field = QString ClientSettings::*;

// The file's lines, first to last.
constexpr std::array<Field, ClientSettings::FieldCount> kFileOrder = {
    &ClientSettings::SendDirectory,      &ClientSettings::AutoAccept,
    &ClientSettings::AutoOverwrite,      &ClientSettings::AutoReconnect,
    &ClientSettings::ConnectMode,        &ClientSettings::RemoteAddress,
    &ClientSettings::LocalName,          &ClientSettings::LogOn,
    &ClientSettings::LogDirectory,       &ClientSettings::AlwaysOnTop,
    &ClientSettings::OperatorPassword,   &ClientSettings::PortNumber,
    &ClientSettings::FileSaveDirectory,  &ClientSettings::StartupPosition,
    &ClientSettings::WakeUpSoundFile,    &ClientSettings::SoundOn,
    &ClientSettings::ReservedText,       &ClientSettings::BackgroundColor,
    &ClientSettings::LocalNameColor,     &ClientSettings::MessageColor,
    &ClientSettings::RemoteNameColor,    &ClientSettings::RemoteTextColor,
    &ClientSettings::ServerMessageColor, &ClientSettings::NormalTextColor,
    &ClientSettings::SendForeColor,      &ClientSettings::SendBackColor,
    &ClientSettings::SplashOn,           &ClientSettings::MinimizeToTray,
    &ClientSettings::ReservedFlag,
};

// The lines the window applies to its controls at once; a file whose value
// there is no colour counts as corrupt.
constexpr std::array<Field, 3> kCheckedColours = {
    &ClientSettings::BackgroundColor,
    &ClientSettings::SendForeColor,
    &ClientSettings::SendBackColor,
};

// The settings that name a folder or a file.
constexpr std::array<Field, 4> kPaths = {
    &ClientSettings::SendDirectory,
    &ClientSettings::LogDirectory,
    &ClientSettings::FileSaveDirectory,
    &ClientSettings::WakeUpSoundFile,
};

const QString kChooseInOptions = QStringLiteral("Choose Another In Options.");

} // namespace

ClientSettings::ClientSettings()
{
    resetToDefaults();
}

// Leaves `preferences` alone; load() replaces those itself, whatever became of the fields.
void ClientSettings::resetToDefaults()
{
    const QString programFolder = Paths::programFolder();
    SendDirectory = programFolder;
    AutoAccept = QStringLiteral("0");
    AutoOverwrite = QStringLiteral("0");
    AutoReconnect = QStringLiteral("0");
    ConnectMode = ConnectModes::Client;
    RemoteAddress = QStringLiteral("xxx.xxx.xxx.xxx");
    LocalName = QStringLiteral("Local");
    LogOn = QStringLiteral("0");
    LogDirectory = programFolder;
    AlwaysOnTop = QStringLiteral("0");
    OperatorPassword = ShippedOperatorPassword;
    PortNumber = QStringLiteral("1001");
    FileSaveDirectory = Paths::receivedFilesFolder();
    StartupPosition = QStringLiteral("3");
    WakeUpSoundFile = Paths::defaultWakeUpSound();
    SoundOn = QStringLiteral("1");
    ReservedText = QString();
    // Going through setColour() keeps the defaults in the same text form as colours chosen later,
    // and defaultColour() stays the one place that names them.
    for (Colour c : {Colour::Background, Colour::LocalName, Colour::Message, Colour::RemoteName, Colour::RemoteText,
                     Colour::ServerMessage, Colour::NormalText, Colour::SendFore, Colour::SendBack})
        setColour(c, defaultColour(c));
    SplashOn = QStringLiteral("0");
    MinimizeToTray = QStringLiteral("1");
    ReservedFlag = QStringLiteral("1");
}

ClientSettings::LoadOutcome ClientSettings::load(const QString &path)
{
    const LoadOutcome outcome = loadFields(path);
    // Must come after loadFields(), whose final assignment copies a whole record and would put
    // default preferences over those just read. The outcome returned tells of the fields only.
    preferences.load(IniSettings::besideFile(path, ClientPreferences::FileName));
    return outcome;
}

ClientSettings::LoadOutcome ClientSettings::loadFields(const QString &path)
{
    if (!Paths::fileExists(path)) {
        resetToDefaults();
        return LoadOutcome::MissingUsedDefaults;
    }
    const std::optional<QStringList> lines = PositionalFile::read(path, FieldCount);
    if (!lines) {
        resetToDefaults();
        return LoadOutcome::CorruptUsedDefaults;
    }
    // Filled apart from the live record, so a colour refused below leaves no half-read mixture
    // behind.
    ClientSettings read;
    for (qsizetype i = 0; i < FieldCount; ++i)
        read.*kFileOrder[size_t(i)] = lines->at(i);
    // The other six colours are not tested: text that is no colour in LocalNameColor still loads,
    // and colour() then gives blue, while the same text in BackgroundColor rejects the whole file.
    for (Field colour : kCheckedColours) {
        if (!BgrColour::parse(read.*colour)) {
            resetToDefaults();
            return LoadOutcome::CorruptUsedDefaults;
        }
    }
    *this = read;
    return LoadOutcome::Loaded;
}

QString ClientSettings::operatorPasswordToOffer() const
{
    // The comparison is exact. An empty result can mean the shipped password or a field that is
    // itself empty.
    return OperatorPassword == ShippedOperatorPassword ? QString() : OperatorPassword;
}

QStringList ClientSettings::checkPaths()
{
    using Kind = PathSettings::Setting::Kind;
    const QString programFolder = Paths::programFolder();
    // The default folder of received files is the client's own: made by the
    // first start that needs it (the setting names it, or names nothing
    // usable), rather than reported as gone.
    const QString receivedFiles = Paths::receivedFilesFolder();
    // Tests the folder the setting names but makes only the default one: a chosen folder that is
    // gone is not recreated. This has to happen before the check below looks at the folders.
    if (!QFileInfo(FileSaveDirectory).isDir())
        QDir().mkpath(receivedFiles);
    return PathSettings::checkAtStart(
        {
            {Kind::Folder, &SendDirectory, programFolder, QStringLiteral("Send Folder"),
             QStringLiteral("Send A File From Another Folder To Change It.")},
            {Kind::Folder, &LogDirectory, programFolder, QStringLiteral("Log Folder"), kChooseInOptions},
            {Kind::Folder, &FileSaveDirectory, receivedFiles, QStringLiteral("Folder For Received Files"),
             kChooseInOptions},
            {Kind::File, &WakeUpSoundFile, Paths::defaultWakeUpSound(), QStringLiteral("Wake Up Sound"),
             kChooseInOptions},
        },
        FileName);
}

PositionalFile::WriteResult ClientSettings::save(const QString &path) const
{
    // Paths are rewritten in a copy, so the running client keeps using a folder that the file
    // cannot hold.
    ClientSettings stored = *this;
    for (Field field : kPaths)
        stored.*field = PathSettings::asStored(stored.*field);
    PositionalFile::WriteResult saved = PositionalFile::write(path, stored.fields());
    // A failure here skips the preferences, so their file keeps its old contents. The caller gets
    // this failure, or else the result of the second write.
    if (!saved.ok)
        return saved;
    return preferences.save(IniSettings::besideFile(path, ClientPreferences::FileName));
}

QStringList ClientSettings::fields() const
{
    QStringList out;
    out.reserve(FieldCount);
    for (Field field : kFileOrder)
        out.append(this->*field);
    return out;
}

Bgr ClientSettings::colour(Colour which) const
{
    // The fallback depends on the colour asked for: bad text in SendForeColor gives black, in
    // SendBackColor white. The stored text is left as it is.
    return BgrColour::parseOr(colourField(which), defaultColour(which));
}

void ClientSettings::setColour(Colour which, Bgr value)
{
    colourField(which) = BgrColour::toSetting(value);
}

Bgr ClientSettings::defaultColour(Colour which)
{
    // One case per colour, so the table reads as the defaults it holds.
    // NOLINTBEGIN(bugprone-branch-clone)
    switch (which) {
    case Colour::Background: return BgrColour::White;
    case Colour::LocalName: return BgrColour::Blue;
    case Colour::Message: return BgrColour::Red;
    case Colour::RemoteName: return BgrColour::Green;
    case Colour::RemoteText: return BgrColour::Black;
    case Colour::ServerMessage: return BgrColour::Grey;
    case Colour::NormalText: return BgrColour::Black;
    case Colour::SendFore: return BgrColour::Black;
    case Colour::SendBack: return BgrColour::White;
    }
    // NOLINTEND(bugprone-branch-clone)
    return BgrColour::Black;
}

std::optional<quint16> ClientSettings::parsePort(const QString &text)
{
    return PortNumber::from(text);
}

QString &ClientSettings::colourField(Colour which)
{
    // Borrows the const overload's switch, so the mapping exists once. Casting const away is
    // allowed because this overload runs on an object that is not const.
    return const_cast<QString &>(std::as_const(*this).colourField(which));
}

const QString &ClientSettings::colourField(Colour which) const
{
    switch (which) {
    case Colour::Background: return BackgroundColor;
    case Colour::LocalName: return LocalNameColor;
    case Colour::Message: return MessageColor;
    case Colour::RemoteName: return RemoteNameColor;
    case Colour::RemoteText: return RemoteTextColor;
    case Colour::ServerMessage: return ServerMessageColor;
    case Colour::NormalText: return NormalTextColor;
    case Colour::SendFore: return SendForeColor;
    case Colour::SendBack: return SendBackColor;
    }
    // Reached only by a number cast to Colour that names no enumerator, since the cases above
    // cover all nine.
    return BackgroundColor;
}
