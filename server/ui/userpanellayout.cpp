#include "server/ui/userpanellayout.h"

namespace ServerUi {

UserPanelLayout::UserPanelLayout()
{
    m_labels.push_back(kAnchorLabel);
    m_options.push_back(kAnchorOption);
}

std::optional<int> UserPanelLayout::PlaceUserLabel(int slot)
{
    if (slot != placedCount() + 1)
        return std::nullopt;

    if (slot % kSlotsPerColumn != 0) {
        const QRect above = m_labels.back();
        const QRect label(above.left(), above.top() + above.height() + kRowGapTwips, above.width(), above.height());
        const QRect aboveOption = m_options.back();
        m_labels.push_back(label);
        m_options.push_back(QRect(aboveOption.left(), label.top(), aboveOption.width(), aboveOption.height()));
        return std::nullopt;
    }

    // Slot 13 lines up with slot 1 (the first column has the anchor above
    // it); later columns line up with the first slot of the column before.
    const int reference = slot == kSlotsPerColumn ? slot - (kSlotsPerColumn - 1) : slot - kSlotsPerColumn;
    const QRect ref = m_labels.at(std::size_t(reference));
    const QRect label(ref.left() + ref.width() + kColumnGapTwips, ref.top(), ref.width(), ref.height());
    const QRect anchorOption = m_options.front();
    m_labels.push_back(label);
    m_options.push_back(
        QRect(ref.left() + ref.width() + kOptionGapTwips, ref.top(), anchorOption.width(), anchorOption.height()));
    return label.left() + label.width() + kWindowMarginTwips;
}

} // namespace ServerUi
