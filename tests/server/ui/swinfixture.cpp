/*
 * Builds the server window for a test and offers shortcuts for filling its user list without real
 * connections. The constructor prepares the settings, then the window, then the core that the
 * window opened; the listing helpers write straight to the core's slot table, from which the panel
 * takes its users.
 */
#include "tests/server/ui/swinfixture.h"

#include "server/core/servercore.h"
#include "server/core/tcptransport.h"

using ServerUi::FrmServer;

SwinFixture::SwinFixture(const std::function<void(ServerSettings &)> &prepare)
    : ServerFixture(OpenedByFace{ServerSettings::fileName()})
{
    letClientsCloseWhenTold();
    settings.ShowPortDialog = QStringLiteral("0");
    settings.UserLimit = QStringLiteral("40");
    // Runs after the defaults above, so a test's own values win over them, and before the window
    // that reads them.
    if (prepare)
        prepare(settings);
    m_window = std::make_unique<FrmServer>(program, player);
    // core() is used from here on, so this has to follow the window, which opens the core.
    coreOpened();
    core().chatServer().overrideListenAddress(QHostAddress::LocalHost);
}

SwinFixture::~SwinFixture()
{
    // The window's pane goes with it, and the core with the pane.
    m_window.reset();
}

bool SwinFixture::start()
{
    m_window->startServer();
    return core().chatServer().isListening();
}

void SwinFixture::makeSlots(int count)
{
    for (int i = 0; i < count; ++i)
        core().slotTable().createSlot();
}

void SwinFixture::listSlot(int slot, const QString &name, SlotStatus status)
{
    using C = ServerSettings::Colour;
    const C colour = status == SlotStatus::Op           ? C::Operator
                     : status == SlotStatus::Connecting ? C::ConnectingUser
                                                        : C::NormalUser;
    core().slotTable().setStatus(slot, status);
    listSlotInColour(slot, name, settings.colour(colour));
}

// Shown is set last, so a slot joining the list already has its name and colour, and the join is
// announced once under the right name.
void SwinFixture::listSlotInColour(int slot, const QString &name, Bgr colour)
{
    SlotTable &slots = core().slotTable();
    slots.setName(slot, name);
    slots.setNameColour(slot, colour);
    slots.setShown(slot, true);
}

QAction *SwinFixture::action(const char *objectName)
{
    return m_window->findChild<QAction *>(QString::fromLatin1(objectName));
}
