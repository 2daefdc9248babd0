#pragma once

#include <QObject>

#include <array>

class ServerSettings;
class SlotTable;

// What the server window shows beside the slots: which toolbar and user
// panel pictures are visible, and which slot the operator has selected. The
// window mirrors it; the core changes it as the server runs.
class PanelState : public QObject
{
    Q_OBJECT

public:
    enum class Picture {
        StartPic, // "Start Server"
        StopPic,  // "Shut Server Down"
        KickPic,  // "Kick Selected User"
        BanPic,   // "Ban Selected User"
        OpPic,    // "Op Selected User"
        DeopPic,  // "Deop Selected User"
    };
    Q_ENUM(Picture)

    // Before the first start: Start, Kick, Ban and Op shown; Stop and Deop
    // hidden (Deop shares Op's place).
    PanelState(const SlotTable &slotTable, const ServerSettings &settings, QObject *parent = nullptr);

    bool isShown(Picture picture) const { return m_shown.at(std::size_t(picture)); }
    void setShown(Picture picture, bool shown);

    // The selected slot, or -1 when none is. The selection may rest on a
    // slot that has since been freed.
    int selectedSlot() const { return m_selected; }

    // The operator clicks slot `slot` in the user panel (the server also
    // selects a user who has just taken his first name): the slot becomes the
    // selected one, and the Op and Deop pictures follow its name colour, a
    // normal user's colour showing Op, an operator's colour showing Deop,
    // any other colour (still connecting) leaving both as they are.
    void selectSlot(int slot);

Q_SIGNALS:
    void pictureShownChanged(PanelState::Picture picture, bool shown);
    void selectionChanged(int slot);

private:
    const SlotTable &m_slots;
    const ServerSettings &m_settings;
    std::array<bool, 6> m_shown{};
    int m_selected = -1;
};
