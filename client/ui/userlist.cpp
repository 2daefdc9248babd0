/*
 * Shows a roster as a sorted list and rebuilds the whole list whenever the roster reports a
 * change. Each entry carries the plain name as data beside its decorated text; activation and the
 * keeping of the selection work with that name.
 */
#include "client/ui/userlist.h"

#include <algorithm>

namespace ClientUi {

namespace {

// Each entry keeps the user's name apart from what it shows.
constexpr int kNameRole = Qt::UserRole;

} // namespace

UserList::UserList(const UserRoster &roster, QWidget *parent)
    : QListWidget(parent)
    , m_roster(roster)
{
    setObjectName(QStringLiteral("lstUsers"));
    setAccessibleName(QStringLiteral("Users"));
    setAccessibleDescription(QStringLiteral("Enter opens a message to the user"));
    setToolTip(QStringLiteral("Users Of This Server: Double Click To Send A Message"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::TabFocus);
    setUniformItemSizes(true);
    connect(&roster, &UserRoster::changed, this, &UserList::mirror);
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { Q_EMIT messageRequested(item->data(kNameRole).toString()); });
    // The roster may hold users already, before its first change signal.
    mirror();
}

QString UserList::shownText(const UserRoster::User &user)
{
    return (user.isOperator ? QStringLiteral("@") : QString()) + user.name
           + (user.isSelf ? QStringLiteral(" (you)") : QString());
}

QString UserList::spokenText(const UserRoster::User &user)
{
    QString text = user.name;
    if (user.isSelf)
        text += QStringLiteral(", you");
    if (user.isOperator)
        text += QStringLiteral(", operator");
    return text;
}

void UserList::mirror()
{
    QList<UserRoster::User> users = m_roster.users();
    // Operators come first, then names without regard to case. Being stable, the sort leaves names
    // that differ only in case in the roster's order.
    std::stable_sort(users.begin(), users.end(), [](const UserRoster::User &a, const UserRoster::User &b) {
        if (a.isOperator != b.isOperator)
            return a.isOperator;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    // clear() deletes the items, so the selection is remembered by name and set again on the new
    // entry. If that user has left, no entry matches.
    const QString selected = currentItem() ? currentItem()->data(kNameRole).toString() : QString();
    clear();
    for (const UserRoster::User &user : std::as_const(users)) {
        // Given the list as parent, the item adds itself at the end and belongs to the list.
        auto *item = new QListWidgetItem(shownText(user), this);
        item->setData(kNameRole, user.name);
        // Screen readers take this role in place of the shown text: "bob, you, operator" for "@bob
        // (you)".
        item->setData(Qt::AccessibleTextRole, spokenText(user));
        if (user.isSelf) {
            QFont bold = font();
            bold.setBold(true);
            item->setFont(bold);
        }
        if (user.name == selected)
            setCurrentItem(item);
    }
}

} // namespace ClientUi
