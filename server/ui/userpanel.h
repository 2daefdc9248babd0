#pragma once

#include "common/core/bgr.h"
#include "server/ui/userpanellayout.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <memory>
#include <vector>

struct UserEntry;
class QPainter;
class ShownUsers;
class ServerSettings;

namespace ServerUi {

class UserPanelAccessibility;

// The user panel of the server window: every slot's name in its colour with
// a round selection mark in front of it, as many as 999 of them, drawn by
// this one widget from the core's slot table.
//
// Places follow UserPanelLayout. A click on a name or on its mark selects
// that slot through the core, which also decides the Op/Deop pictures; so do
// the arrow keys, Home and End, stepping over free slots. The panel is a Tab
// stop; while it has the focus, a focus mark sits on the selected name (on
// the first name while none is selected). Free slots are not drawn. Only the
// places that change are repainted: a join, a leave or a new colour touches
// one slot's rectangle, a recolour of all users one paint of the panel.
//
// The names sit on a backdrop chosen for the three user-list colours (see
// backdropFor), so the default white names stay readable. A screen reader
// reads the names as a list (UserPanelAccessibility).
class UserPanel : public QWidget
{
    Q_OBJECT

public:
    // The widget's top left corner in the window's client area, in pixels:
    // a little left of and above the first slot's selection mark. Slot places
    // are given relative to the window and shifted by this.
    static constexpr QPoint kOriginPx{356, 38};
    // The names' font size, bold.
    static constexpr qreal kNamePointSize = 8.25;

    UserPanel(ShownUsers &users, const ServerSettings &settings, QWidget *parent = nullptr);
    ~UserPanel() override;

    const UserPanelLayout &placeLayout() const { return m_layout; }

    // A slot's name and mark in this widget's pixels.
    QRect labelRect(int slot) const;
    QRect optionRect(int slot) const;

    // The listed slot whose name or mark is at `pos`, or 0.
    int slotAt(const QPoint &pos) const;

    // After the colour dialog: a new backdrop for the new user colours. The
    // names themselves repaint as the core recolours them.
    void refreshColours();
    Bgr backdrop() const { return m_backdrop; }

    // The slots drawn by the last paint, for measuring what a change costs.
    int lastPaintedSlots() const { return m_lastPaintedSlots; }

    // The listed slots (those drawn) as rows, in slot order: how many there
    // are, the slot in a row (0 for none), a slot's row (-1 when it is not
    // listed) and the row a slot would take, listed or not.
    int listedCount() const;
    int listedSlot(int row) const;
    int rowOf(int slot) const;
    int rowBefore(int slot) const;
    const UserEntry &slotState(int slot) const;

    // The selected slot, and selecting one as a click on its name does.
    int selectedSlot() const;
    void select(int slot);

    UserPanelAccessibility &accessibility() { return *m_accessibility; }

    // Of a few neutral greys, the one on which the least readable of the
    // three user-list colours reads best.
    static Bgr backdropFor(Bgr normalUser, Bgr op, Bgr connectingUser);

    // What a name is drawn on: the backdrop, or, where the name would read
    // at less than Contrast::kMinTextRatio on it, a small plate of white or
    // black, whichever suits the name. The name keeps its colour.
    static Bgr plateFor(Bgr nameColour, Bgr backdrop);

Q_SIGNALS:
    // A new column was started: the window is to be this wide (twips).
    void windowWidthWanted(int widthTwips);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void makeNameFonts();
    void placeSlot(int slot);
    void updateSlot(int slot);
    void markDirty(int slot);
    void updateDirtyPlaces();
    Bgr cachedPlateFor(Bgr nameColour);
    void onSelectionChanged(int slot);
    void selectNeighbour(int step);
    void selectEdge(int direction);
    // Where the focus mark goes: the selected slot if it is listed, else the
    // first listed slot, else 0.
    int focusMarkSlot() const;
    void drawFocusMark(QPainter &painter, const QRect &rect);
    const QPixmap &indicator(bool selected);
    QRect indicatorRect(int slot) const;

    // A slot's name made ready to draw: laid out once, and measured against
    // its place and the backdrop, so a paint of many names only draws.
    struct PreparedName
    {
        QString name;
        bool valid = false; // the text is laid out for this name
        Bgr colour = 0;
        bool colourKnown = false; // the plate is decided for this colour
        QStaticText text;
        QPoint offset; // from the place's top left
        int width = 0;
        bool condensed = false; // drawn in the condensed font
        bool clipped = false;   // wider than its place even so
        bool onPlate = false;   // too faint on the backdrop alone...
        Bgr plate = 0;          // ...so drawn on this
    };
    const PreparedName &prepared(int slot, const UserEntry &s);
    void forgetPreparedNames();

    ShownUsers &m_users;
    const ServerSettings &m_settings;
    UserPanelLayout m_layout;
    // Each slot's places in widget pixels, kept as the slots are placed.
    std::vector<QRect> m_labelPx;
    std::vector<QRect> m_optionPx;
    std::vector<PreparedName> m_names;
    QHash<Bgr, Bgr> m_plates; // name colour -> what it is drawn on
    // Places changed since the last update was handed over.
    QList<QRect> m_dirtyPlaces;
    QRect m_dirtyBounds;
    bool m_updateQueued = false;
    int m_drawnSelection = -1;
    int m_drawnFocusMark = 0; // 0: none, or the empty list's mark
    Bgr m_backdrop = 0;
    bool m_backdropKnown = false;
    QFont m_nameFont;
    QFont m_condensedFont;
    // The two fonts as the painter resolved them, which prepared names use.
    QFont m_paintNameFont;
    QFont m_paintCondensedFont;
    QPixmap m_indicatorOn;
    QPixmap m_indicatorOff;
    int m_lastPaintedSlots = 0;
    std::unique_ptr<UserPanelAccessibility> m_accessibility;
};

} // namespace ServerUi
