#pragma once

#include "server/core/clientslot.h"
#include "server/settings/serversettings.h"
#include "server/ui/frmserver.h"
#include "tests/support/modaldriver.h"
#include "tests/support/serverfixture.h"

#include <QAction>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// The server window over the program of a ServerFixture: the window opens
// the core over its own pane, on a loopback port the system picks. Clients
// close when the server tells them to (kick, ban, turned away), as the real
// client does.
//
// The settings are made before the window, so a test may change them in
// `prepare` (colours are read when the window is built). ShowPortDialog is
// "0", so a start goes ahead without the prompt unless a test asks for it.
// The exit steps save the settings to ServerSettings::fileName().
class SwinFixture : public ServerFixture
{
public:
    explicit SwinFixture(const std::function<void(ServerSettings &)> &prepare = {});
    ~SwinFixture() override;

    ServerUi::FrmServer &window() { return *m_window; }

    // The start as "Start Server" makes it.
    bool start();

    // Slots made as admission makes them, with no connection behind them:
    // free and not listed.
    void makeSlots(int count);
    // Lists a slot as a user, as admission and /nick do: the name, the
    // status and the colour that status takes.
    void listSlot(int slot, const QString &name, SlotStatus status = SlotStatus::NonOp);
    // Lists a slot under a name in a colour of the test's choosing; its
    // status stays as it is.
    void listSlotInColour(int slot, const QString &name, Bgr colour);

    QAction *action(const char *objectName);

private:
    std::unique_ptr<ServerUi::FrmServer> m_window;
};
