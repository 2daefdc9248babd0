/*
 * Shows the current bans in a list and lifts the selected one on request. The list is filled once,
 * when the dialog is built, and afterwards changes only through its own Unban button. Each press
 * goes to the server controls first, then removes the entry, moves the selection on and emits
 * told() with the outcome. With nothing selected, told() carries the reason and no ban is touched.
 */
#include "server/ui/dlgbans.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/listentry.h"
#include "server/core/servercontrols.h"

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace ServerUi {

namespace {

// Room for a long name and an address without scrolling sideways.
constexpr QSize kListSizePx{260, 150};

} // namespace

DlgBans::DlgBans(ServerControls &controls, QWidget *parent)
    : QDialog(parent)
    , m_controls(controls)
    , m_list(new QListWidget(this))
    , m_unban(
          DialogButtons::make(QStringLiteral("Unban"), QStringLiteral("Command1"), DialogButtons::Enter::Presses, this))
    , m_ok(DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("Command2"), DialogButtons::Enter::PassesOn, this))
{
    setObjectName(QStringLiteral("DlgBans"));
    setWindowTitle(QStringLiteral("Banned Users"));

    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setFixedSize(kListSizePx);
    m_list->setAccessibleName(QStringLiteral("Banned Users"));
    m_list->addItems(controls.banListing());
    // Entering the list lands on an entry, which a screen reader says.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    TellCurrentEntryOnFocus(*m_list);
    m_unban->setToolTip(QStringLiteral("Unban Selected User"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(DialogButtons::row({m_unban, m_ok}));

    connect(m_unban, &QPushButton::clicked, this, &DlgBans::unbanSelected);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    DialogStyle::makeFixed(*this);
}

void DlgBans::unbanSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    // Qt keeps the current item and the selection apart: an entry can be current without being
    // selected, and such an entry must not be unbanned.
    if (!item || !item->isSelected()) {
        Q_EMIT told(m_list->count() == 0 ? QStringLiteral("Nobody is banned")
                                         : QStringLiteral("Select a banned user to unban first"));
        return;
    }
    // Copied now because the item is deleted below while its text is still needed for the message.
    const QString entry = item->text();
    m_controls.liftBan(entry);
    // The row must be read while the item is still in the list. If the last of three entries goes,
    // row is 2, two remain, and min(2, 1) selects row 1.
    const int row = m_list->row(item);
    // takeItem() gives the item up to the caller, so it has to be deleted here.
    delete m_list->takeItem(row);
    // The next entry takes the place of the one lifted.
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    // "3) bob - 10.0.0.7" without its number, which would be read out.
    static const QRegularExpression number(QStringLiteral("^\\d+\\) "));
    Q_EMIT told(QStringLiteral("Unbanned ") + QString(entry).remove(number));
}

} // namespace ServerUi
