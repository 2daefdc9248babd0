#include "server/ui/userpanel.h"

#include "common/ui/colours.h"
#include "common/ui/contrast.h"
#include "server/core/shownusers.h"
#include "server/settings/serversettings.h"
#include "server/ui/serverwindowlayout.h"
#include "server/ui/userpanelaccessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <array>

namespace ServerUi {

namespace {

// The backdrops the panel may take, darkest first; a tie goes to the darker.
constexpr std::array<Bgr, 4> kBackdrops = {
    BgrColour::fromRgb(38, 38, 38),
    BgrColour::fromRgb(128, 128, 128),
    BgrColour::fromRgb(224, 224, 224),
    BgrColour::fromRgb(255, 255, 255),
};

// The plate reaches this far beyond the name on either side.
constexpr int kPlatePaddingPx = 3;
constexpr qreal kPlateRadiusPx = 3.0;

// Beyond this many changed places, one rectangle around them all is
// repainted instead.
constexpr qsizetype kMaxDirtyPlaces = 32;

} // namespace

UserPanel::UserPanel(ShownUsers &users, const ServerSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_users(users)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("UserPanel"));
    // A stop of its own in the Tab chain: the arrows then walk the names.
    setFocusPolicy(Qt::StrongFocus);
    // Growing the window exposes new room; what was drawn stays valid.
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_OpaquePaintEvent);

    makeNameFonts();

    m_labelPx.push_back(labelRect(0));
    m_names.emplace_back();
    m_optionPx.push_back(optionRect(0));
    refreshColours();

    for (int slot = 1; slot <= users.placeCount(); ++slot)
        placeSlot(slot);
    connect(&users, &ShownUsers::placeAdded, this, &UserPanel::placeSlot);
    connect(&users, &ShownUsers::entryChanged, this, &UserPanel::updateSlot);
    connect(&users, &ShownUsers::selectionChanged, this, &UserPanel::onSelectionChanged);
    m_drawnSelection = users.selected();
    m_accessibility = std::make_unique<UserPanelAccessibility>(*this, users);
}

// Defined here because the header only declares UserPanelAccessibility, and the unique_ptr needs
// the whole type to delete it.
UserPanel::~UserPanel() = default;

// The row that a slot just after the last placed one would take equals the number of shown slots.
int UserPanel::listedCount() const
{
    return rowBefore(m_layout.placedCount() + 1);
}

int UserPanel::listedSlot(int row) const
{
    if (row < 0)
        return 0;
    const ShownUsers &users = m_users;
    for (int slot = 1; slot <= m_layout.placedCount(); ++slot) {
        if (users.entry(slot).shown && row-- == 0)
            return slot;
    }
    return 0;
}

int UserPanel::rowOf(int slot) const
{
    if (slot < 1 || slot > m_layout.placedCount() || !m_users.entry(slot).shown)
        return -1;
    return rowBefore(slot);
}

int UserPanel::rowBefore(int slot) const
{
    const ShownUsers &users = m_users;
    const int last = std::min(slot - 1, m_layout.placedCount());
    int row = 0;
    for (int before = 1; before <= last; ++before)
        row += users.entry(before).shown ? 1 : 0;
    return row;
}

const UserEntry &UserPanel::slotState(int slot) const
{
    return m_users.entry(slot);
}

int UserPanel::selectedSlot() const
{
    return m_users.selected();
}

void UserPanel::select(int slot)
{
    m_users.select(slot);
}

// Placed slots are answered from the stored pixels. For others, and for the filler while the
// constructor runs, the place is worked out from the layout.
QRect UserPanel::labelRect(int slot) const
{
    if (std::size_t(slot) < m_labelPx.size())
        return m_labelPx.at(std::size_t(slot));
    return ServerWindowLayout::toPixels(m_layout.labelRect(slot)).translated(-kOriginPx);
}

QRect UserPanel::optionRect(int slot) const
{
    if (std::size_t(slot) < m_optionPx.size())
        return m_optionPx.at(std::size_t(slot));
    return ServerWindowLayout::toPixels(m_layout.optionRect(slot)).translated(-kOriginPx);
}

int UserPanel::slotAt(const QPoint &pos) const
{
    const ShownUsers &users = m_users;
    for (int slot = 1; slot <= m_layout.placedCount(); ++slot) {
        if (users.entry(slot).shown
            && (m_labelPx[std::size_t(slot)].contains(pos) || m_optionPx[std::size_t(slot)].contains(pos)))
            return slot;
    }
    return 0;
}

// Takes each candidate at its worst contrast with the three colours and keeps the one whose worst
// is highest. If one backdrop gives ratios of 9, 2 and 7 and another 4, 5 and 4, the second wins
// with 4 against 2. Starting from -1 lets the first candidate be taken whatever its ratios.
Bgr UserPanel::backdropFor(Bgr normalUser, Bgr op, Bgr connectingUser)
{
    Bgr best = kBackdrops.front();
    double bestWorst = -1;
    for (Bgr candidate : kBackdrops) {
        const double worst = std::min({Contrast::ratio(candidate, normalUser), Contrast::ratio(candidate, op),
                                       Contrast::ratio(candidate, connectingUser)});
        if (worst > bestWorst) {
            bestWorst = worst;
            best = candidate;
        }
    }
    return best;
}

void UserPanel::refreshColours()
{
    using C = ServerSettings::Colour;
    const Bgr backdrop = backdropFor(m_settings.colour(C::NormalUser), m_settings.colour(C::Operator),
                                     m_settings.colour(C::ConnectingUser));
    if (backdrop == m_backdrop && m_backdropKnown)
        return; // the names repaint as the core recolours them
    m_backdrop = backdrop;
    m_backdropKnown = true;
    // Which names need a plate depends on the backdrop.
    m_plates.clear();
    // Only the plate decision is dropped. The text layouts do not depend on the backdrop and stay
    // valid.
    for (PreparedName &p : m_names)
        p.colourKnown = false;
    update();
}

// Both fonts derive from the widget's own font, so they must be made again when that changes;
// changeEvent sees to it. The condensed one copies the size and weight set just before it.
void UserPanel::makeNameFonts()
{
    m_nameFont = font();
    m_nameFont.setPointSizeF(kNamePointSize);
    m_nameFont.setBold(true);
    m_condensedFont = m_nameFont;
    m_condensedFont.setStretch(QFont::Condensed);
}

void UserPanel::placeSlot(int slot)
{
    const std::optional<int> widened = m_layout.PlaceUserLabel(slot);
    if (m_layout.placedCount() < slot)
        return; // not the next slot: already placed
    // The three vectors grow together, one entry for each placed slot, before updateSlot is
    // called, since markDirty reads the new slot's entries.
    m_labelPx.push_back(ServerWindowLayout::toPixels(m_layout.labelRect(slot)).translated(-kOriginPx));
    m_names.emplace_back();
    m_optionPx.push_back(ServerWindowLayout::toPixels(m_layout.optionRect(slot)).translated(-kOriginPx));
    if (widened)
        Q_EMIT windowWidthWanted(*widened);
    updateSlot(slot);
}

void UserPanel::updateSlot(int slot)
{
    markDirty(slot);
    // The focus mark rests on the first name while none is selected, so a
    // join or a leave may move it.
    if (hasFocus() && focusMarkSlot() != m_drawnFocusMark) {
        markDirty(m_drawnFocusMark);
        markDirty(focusMarkSlot());
    }
}

// Slot numbers without a place, such as 0 or -1, are ignored, so callers may pass "none" without
// testing for it.
void UserPanel::markDirty(int slot)
{
    if (slot < 1 || slot > m_layout.placedCount())
        return;
    // The places are gathered and handed over once the change is complete:
    // a recolour changes every slot, and a thousand separate updates cost
    // more than the paint.
    const QRect place = m_labelPx[std::size_t(slot)] | m_optionPx[std::size_t(slot)];
    // The list stops growing at 32 entries while the bounds go on taking in every place. A full
    // list therefore tells updateDirtyPlaces to use the bounds: 31 entries are repainted one by
    // one, 32 or more as one rectangle. A slot marked twice counts twice.
    if (m_dirtyPlaces.size() < kMaxDirtyPlaces)
        m_dirtyPlaces.append(place);
    m_dirtyBounds |= place;
    // One call is queued for a whole batch. It runs when control is back in the event loop, after
    // the changes made in the current run of code.
    if (!m_updateQueued) {
        m_updateQueued = true;
        QMetaObject::invokeMethod(this, &UserPanel::updateDirtyPlaces, Qt::QueuedConnection);
    }
}

void UserPanel::updateDirtyPlaces()
{
    m_updateQueued = false;
    if (m_dirtyPlaces.size() < kMaxDirtyPlaces) {
        QRegion region;
        for (const QRect &place : std::as_const(m_dirtyPlaces))
            region += place;
        // Qt clips the painting to this region, though paintEvent picks the slots to draw by the
        // region's bounding rectangle.
        update(region);
    } else {
        update(m_dirtyBounds);
    }
    m_dirtyPlaces.clear();
    m_dirtyBounds = QRect();
}

// The signal brings only the new slot, so the one drawn as selected is remembered here to have its
// mark cleared.
void UserPanel::onSelectionChanged(int slot)
{
    markDirty(m_drawnSelection);
    m_drawnSelection = slot;
    updateSlot(slot);
}

int UserPanel::focusMarkSlot() const
{
    const int selected = m_users.selected();
    return rowOf(selected) >= 0 ? selected : listedSlot(0);
}

// Takes its size from the cached mark, so indicator() must have run first, as paintEvent sees to.
// With a label 17 pixels high at top 10 and a mark 13 high, the mark starts at 10 + (17 - 13) / 2
// = 12.
QRect UserPanel::indicatorRect(int slot) const
{
    // The mark is centred on its name's line, at the left of its place.
    const QRect option = m_optionPx[std::size_t(slot)];
    const QRect label = m_labelPx[std::size_t(slot)];
    const QSize size = m_indicatorOff.deviceIndependentSize().toSize();
    return QRect(QPoint(option.left(), label.top() + (label.height() - size.height()) / 2), size);
}

const QPixmap &UserPanel::indicator(bool selected)
{
    if (m_indicatorOn.isNull() || m_indicatorOn.devicePixelRatio() != devicePixelRatioF()) {
        // Drawn once per style and screen: the style draws a radio mark with
        // gradients, far too slow to repeat for a thousand names.
        const int w = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this);
        const int h = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
        const qreal ratio = devicePixelRatioF();
        for (bool on : {true, false}) {
            // The pixmap is made in device pixels and told its ratio, so it stays sharp on a
            // scaled screen: a 13 by 13 mark at ratio 2 gets 26 by 26 pixels and still draws as 13
            // by 13.
            QPixmap pixmap(QSize(w, h) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = QRect(0, 0, w, h);
            // This replaces the state taken over by initFrom, so a passing condition such as the
            // mouse being over the widget is not kept in the cached mark.
            option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
            option.state.setFlag(QStyle::State_HasFocus, false);
            QPainter painter(&pixmap);
            style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);
            (on ? m_indicatorOn : m_indicatorOff) = pixmap;
        }
    }
    return selected ? m_indicatorOn : m_indicatorOff;
}

const UserPanel::PreparedName &UserPanel::prepared(int slot, const UserEntry &s)
{
    PreparedName &p = m_names[std::size_t(slot)];
    if (!p.valid || p.name != s.name) {
        const QRect label = m_labelPx[std::size_t(slot)];
        p.name = s.name;
        p.valid = true;
        p.colourKnown = false;

        // A name wider than its place ("Connecting" in a wide desktop font)
        // is drawn condensed rather than cut.
        p.width = QFontMetrics(m_paintNameFont).horizontalAdvance(s.name);
        p.condensed = p.width > label.width();
        const QFontMetrics metrics(p.condensed ? m_paintCondensedFont : m_paintNameFont);
        if (p.condensed)
            p.width = metrics.horizontalAdvance(s.name);
        p.clipped = p.width > label.width();
        p.text = QStaticText(s.name);
        p.text.setTextFormat(Qt::PlainText);
        p.text.prepare(QTransform(), p.condensed ? m_paintCondensedFont : m_paintNameFont);
        p.offset = QPoint(0, (label.height() - metrics.height()) / 2);
    }
    if (!p.colourKnown || p.colour != s.nameColour) {
        p.colour = s.nameColour;
        p.colourKnown = true;
        p.plate = cachedPlateFor(s.nameColour);
        p.onPlate = p.plate != m_backdrop;
    }
    return p;
}

// Returning the backdrop itself means that no plate is needed; prepared() relies on this when it
// compares the two.
Bgr UserPanel::plateFor(Bgr nameColour, Bgr backdrop)
{
    if (Contrast::ratio(nameColour, backdrop) >= Contrast::kMinTextRatio)
        return backdrop;
    // Every colour reads at better than 4.58 : 1 on white or on black.
    return Contrast::ratio(nameColour, BgrColour::White) >= Contrast::ratio(nameColour, BgrColour::Black)
               ? BgrColour::White
               : BgrColour::Black;
}

// The table holds answers for the current backdrop only, which is why refreshColours empties it
// when the backdrop changes.
Bgr UserPanel::cachedPlateFor(Bgr nameColour)
{
    // Few colours are in use at a time; each is judged once per backdrop.
    if (const auto known = m_plates.constFind(nameColour); known != m_plates.cend())
        return *known;
    const Bgr plate = plateFor(nameColour, m_backdrop);
    m_plates.insert(nameColour, plate);
    return plate;
}

// Entries are only marked; each is laid out again when its slot is next painted, so names out of
// view cost nothing yet.
void UserPanel::forgetPreparedNames()
{
    for (PreparedName &p : m_names)
        p.valid = false;
}

void UserPanel::paintEvent(QPaintEvent *event)
{
    const QRect dirty = event->rect();
    QPainter painter(this);
    painter.fillRect(dirty, Colours::toQColor(m_backdrop));
    indicator(false); // makes both marks

    const ShownUsers &users = m_users;
    const int selected = m_users.selected();
    int painted = 0;
    // The names are laid out in the fonts exactly as the painter holds them
    // (bound to this screen); in any other font every draw would lay its
    // text out again.
    painter.setFont(m_condensedFont);
    const QFont paintCondensedFont = painter.font();
    painter.setFont(m_nameFont);
    if (painter.font() != m_paintNameFont || paintCondensedFont != m_paintCondensedFont) {
        m_paintNameFont = painter.font();
        m_paintCondensedFont = paintCondensedFont;
        forgetPreparedNames();
    }
    bool condensedFontSet = false;
    const int focusMark = hasFocus() ? focusMarkSlot() : 0;
    m_drawnFocusMark = focusMark;
    for (int slot = 1; slot <= m_layout.placedCount(); ++slot) {
        const QRect label = m_labelPx[std::size_t(slot)];
        const QRect option = m_optionPx[std::size_t(slot)];
        if (!label.intersects(dirty) && !option.intersects(dirty))
            continue;
        const UserEntry &s = users.entry(slot);
        if (!s.shown)
            continue;
        ++painted;
        painter.drawPixmap(indicatorRect(slot).topLeft(), slot == selected ? m_indicatorOn : m_indicatorOff);

        const PreparedName &name = prepared(slot, s);
        if (name.onPlate) {
            const int width = std::min(name.width + 2 * kPlatePaddingPx, label.width() + kPlatePaddingPx);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Colours::toQColor(name.plate));
            painter.drawRoundedRect(QRectF(label.left() - kPlatePaddingPx, label.top(), width, label.height()),
                                    kPlateRadiusPx, kPlateRadiusPx);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        if (name.condensed != condensedFontSet) {
            condensedFontSet = name.condensed;
            painter.setFont(condensedFontSet ? m_paintCondensedFont : m_paintNameFont);
        }
        painter.setPen(Colours::toQColor(s.nameColour));
        if (name.clipped) {
            painter.save();
            painter.setClipRect(label);
            painter.drawStaticText(label.topLeft() + name.offset, name.text);
            painter.restore();
        } else {
            painter.drawStaticText(label.topLeft() + name.offset, name.text);
        }
        if (slot == focusMark)
            drawFocusMark(painter, label.adjusted(-2, 0, 0, 0));
    }
    // An empty list with the focus shows it where the first name will go.
    if (hasFocus() && focusMark == 0 && m_layout.placedCount() >= 1) {
        const QRect first = m_labelPx[1] | m_optionPx[1];
        if (first.intersects(dirty))
            drawFocusMark(painter, first);
    }
    m_lastPaintedSlots = painted;
}

void UserPanel::drawFocusMark(QPainter &painter, const QRect &rect)
{
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect;
    focus.backgroundColor = Colours::toQColor(m_backdrop);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void UserPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (const int slot = slotAt(event->position().toPoint()))
        m_users.select(slot);
}

void UserPanel::selectNeighbour(int step)
{
    const int selected = m_users.selected();
    // With nothing selected either arrow starts at the first name.
    if (selected < 1) {
        selectEdge(+1);
        return;
    }
    const ShownUsers &users = m_users;
    for (int slot = selected + step; slot >= 1 && slot <= m_layout.placedCount(); slot += step) {
        if (users.entry(slot).shown) {
            m_users.select(slot);
            return;
        }
    }
}

void UserPanel::selectEdge(int direction)
{
    const int count = listedCount();
    if (count > 0)
        m_users.select(listedSlot(direction > 0 ? 0 : count - 1));
}

void UserPanel::keyPressEvent(QKeyEvent *event)
{
    // The arrows walk the names as a group of option buttons does; each step
    // selects as a click on the name would.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: selectNeighbour(-1); break;
    case Qt::Key_Down:
    case Qt::Key_Right: selectNeighbour(+1); break;
    case Qt::Key_Home: selectEdge(+1); break;
    case Qt::Key_End: selectEdge(-1); break;
    // Other keys go to the base class, which leaves them to the parent widget.
    default: QWidget::keyPressEvent(event); return;
    }
}

void UserPanel::focusInEvent(QFocusEvent *event)
{
    updateSlot(focusMarkSlot());
    if (listedCount() == 0)
        update(m_labelPx[1] | m_optionPx[1]);
    QWidget::focusInEvent(event);
    // Entering the list lands on a name: the selected one, or the first,
    // which is then selected, so a screen reader says who is there. Once
    // Qt has told of the panel's own focus, which would outshout the name.
    QTimer::singleShot(0, this, [this] {
        if (!hasFocus())
            return;
        const int selected = selectedSlot();
        if (rowOf(selected) >= 0)
            m_accessibility->focusEntered(selected);
        else if (listedCount() > 0)
            select(listedSlot(0));
    });
}

void UserPanel::focusOutEvent(QFocusEvent *event)
{
    // Clears the mark from where the last paint put it. A value of 0 may also stand for the empty
    // list's mark, so the first place is then repainted as well.
    markDirty(m_drawnFocusMark);
    if (m_drawnFocusMark == 0 && m_layout.placedCount() >= 1)
        update(m_labelPx[1] | m_optionPx[1]);
    QWidget::focusOutEvent(event);
}

void UserPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange) {
        // Null pixmaps make indicator() draw both marks again at the next paint, since a new style
        // or palette may change their size or colours.
        m_indicatorOn = QPixmap();
        m_indicatorOff = QPixmap();
        makeNameFonts();
        forgetPreparedNames();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace ServerUi
