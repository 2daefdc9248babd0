/*
 * Shows the bans in force as rows of text and lifts the one the operator selects. The rows are
 * taken from the ban list once, while the dialog is built; after that, unbanning changes the ban
 * list and the shown rows in the same step.
 */
#include "server/ui/dlgbans.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "server/core/banlist.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ServerUi {

namespace {

// Room for a long name and an address without scrolling sideways.
constexpr QSize kListSizePx{260, 150};

} // namespace

DlgBans::DlgBans(BanList &bans, QWidget *parent)
    : QDialog(parent)
    , m_bans(bans)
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
    m_list->addItems(bans.listing());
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
    // The current item is null when the list is empty, and an item can stay current after its
    // selection is cleared, so both are tested.
    if (!item || !item->isSelected())
        return;
    m_bans.liftListed(item->text());
    // takeItem() detaches the row and hands its ownership to the caller, hence the delete.
    delete m_list->takeItem(m_list->row(item));
}

} // namespace ServerUi
