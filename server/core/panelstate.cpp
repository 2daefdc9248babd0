/*
 * Keeps the visibility flags of the window's pictures and the selected slot, and signals a change
 * only when a value really changes. Selecting a slot also sets the Op and Deop pictures, by
 * comparing the slot's name colour with the colours in the settings.
 */
#include "server/core/panelstate.h"

#include "server/core/slottable.h"
#include "server/settings/serversettings.h"

PanelState::PanelState(const SlotTable &slotTable, const ServerSettings &settings, QObject *parent)
    : QObject(parent)
    , m_slots(slotTable)
    , m_settings(settings)
{
    for (Picture p : {Picture::StartPic, Picture::KickPic, Picture::BanPic, Picture::OpPic})
        m_shown.at(std::size_t(p)) = true;
}

void PanelState::setShown(Picture picture, bool shown)
{
    bool &current = m_shown.at(std::size_t(picture));
    if (current == shown)
        return;
    current = shown;
    Q_EMIT pictureShownChanged(picture, shown);
}

void PanelState::selectSlot(int slot)
{
    if (slot < 0 || slot > m_slots.slotCount())
        return;
    // A repeated click on the same slot emits nothing here, yet the colour tests below still run,
    // so the pictures catch up if his colour has changed since.
    if (m_selected != slot) {
        m_selected = slot;
        Q_EMIT selectionChanged(slot);
    }
    // Both tests run, so equal operator and user colours end on Deop.
    const Bgr colour = m_slots.at(slot).nameColour;
    if (colour == m_settings.colour(ServerSettings::Colour::NormalUser)) {
        setShown(Picture::DeopPic, false);
        setShown(Picture::OpPic, true);
    }
    if (colour == m_settings.colour(ServerSettings::Colour::Operator)) {
        setShown(Picture::DeopPic, true);
        setShown(Picture::OpPic, false);
    }
}
