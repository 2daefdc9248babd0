#include "server/ui/dlgbans.h"

#include "common/ui/dialogstyle.h"
#include "server/core/banlist.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Room for a long name and an address without scrolling sideways.
constexpr QSize kListSizePx{260, 150};
constexpr int kMinButtonWidthPx = 76;

} // namespace

DlgBans::DlgBans(BanList &bans, QWidget *parent)
    : QDialog(parent)
    , m_bans(bans)
    , m_list(new QListWidget(this))
    , m_unban(new QPushButton(QStringLiteral("Unban"), this))
    , m_ok(new QPushButton(QStringLiteral("Ok"), this))
{
    setObjectName(QStringLiteral("DlgBans"));
    setWindowTitle(QStringLiteral("Banned Users"));

    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setFixedSize(kListSizePx);
    m_list->addItems(bans.listing());
    m_unban->setObjectName(QStringLiteral("Command1"));
    m_unban->setToolTip(QStringLiteral("Unban Selected User"));
    m_unban->setDefault(true);
    m_unban->setMinimumWidth(kMinButtonWidthPx);
    m_ok->setObjectName(QStringLiteral("Command2"));
    m_ok->setAutoDefault(false);
    m_ok->setMinimumWidth(kMinButtonWidthPx);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_unban);
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(m_unban, &QPushButton::clicked, this, &DlgBans::unbanSelected);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    DialogStyle::makeFixed(*this);
}

void DlgBans::unbanSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    m_bans.liftListed(item->text());
    delete m_list->takeItem(m_list->row(item));
}
