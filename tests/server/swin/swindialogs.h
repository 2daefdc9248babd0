#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class BanList;
class SwinFixture;

// Each of the server's dialogs as the window opens it, by object name, for
// tests that go through them all.
namespace SwinDialogs {

QStringList names();

// The dialog of that name over the fixture's window, or null for an unknown
// name. The bans dialog lists `bans`, "Beep" and "Message" preset alice.
std::unique_ptr<QDialog> make(const QString &name, SwinFixture &f, BanList &bans);

} // namespace SwinDialogs
