#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class SwinFixture;

// Each of the server's dialogs as the window opens it, by object name, for
// tests that go through them all.
namespace SwinDialogs {

QStringList names();

// The dialog of that name over the fixture's window, or null for an unknown
// name. The bans dialog lists the core's ban list, with one ban (mallory,
// 127.0.0.9) added so the list is not empty; "Beep" and "Message" preset
// alice.
std::unique_ptr<QDialog> make(const QString &name, SwinFixture &f);

} // namespace SwinDialogs
