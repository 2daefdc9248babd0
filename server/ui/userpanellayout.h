#pragma once

#include <QRect>

#include <optional>
#include <vector>

namespace ServerUi {

// Where each slot's name and selection mark sit in the server window, in
// twips of the window's client area ("PlaceUserLabel").
//
// Slot 0 is the hidden anchor every other place derives from. Slot n sits
// right below slot n-1, except that every 13th slot starts a new column,
// level with slot 1 (for slot 13) or with the slot 13 places back (from 26
// on), and widens the window by that column. So the first column holds slots
// 1 to 12 below the anchor and every further column 13 slots.
class UserPanelLayout
{
public:
    // A new column starts at every multiple of this.
    static constexpr int kSlotsPerColumn = 13;
    // The gap between a name and the one below it.
    static constexpr int kRowGapTwips = 20;
    // A new column's name starts this far right of its reference name's
    // right edge...
    static constexpr int kColumnGapTwips = 460;
    // ...and its selection mark this far.
    static constexpr int kOptionGapTwips = 100;
    // The window reaches this far beyond a new column's name.
    static constexpr int kWindowMarginTwips = 250;

    // The anchors: slot 0's name ("Server") and selection mark, never shown.
    static constexpr QRect kAnchorLabel{5760, 360, 975, 255};
    static constexpr QRect kAnchorOption{5400, 360, 255, 195};

    UserPanelLayout();

    // Places slot `slot`, the slot after the last one placed. Returns the
    // window width (twips) when the slot starts a new column; nothing when
    // it joins a column, or when it is not the next slot.
    std::optional<int> PlaceUserLabel(int slot);

    // The highest slot placed.
    int placedCount() const { return int(m_labels.size()) - 1; }

    QRect labelRect(int slot) const { return m_labels.at(std::size_t(slot)); }
    QRect optionRect(int slot) const { return m_options.at(std::size_t(slot)); }

private:
    std::vector<QRect> m_labels;
    std::vector<QRect> m_options;
};

} // namespace ServerUi
