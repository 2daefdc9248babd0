/*
 * Runs one server search for as long as the dialog is open and passes on the entry the user picks.
 * The first show event starts the search on the shared discovery socket, and the finder's signals
 * then fill the list and m_entries in parallel, so a row number serves as the index into both. A
 * pick is announced through serverChosen before the dialog closes. Closing and destruction both
 * end in closeSocket(), which acts once.
 */
#include "client/discovery/ui/findserv.h"

#include "client/discovery/core/clientdiscoverysocket.h"
#include "client/discovery/core/serverfinder.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/windowplacement.h"

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ClientUi {

FindServ::FindServ(ClientDiscoverySocket &socket, const QString &localAddress, QWidget *owner)
    : QDialog(owner)
    , m_socket(&socket)
    , m_localAddress(localAddress)
{
    setObjectName(QStringLiteral("FindServ"));
    setWindowTitle(QStringLiteral("Select A Server"));

    auto *heading = new QLabel(QStringLiteral("Server Name - I.P. Address"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setSelectionMode(QAbstractItemView::SingleSelection);
    heading->setBuddy(m_list1);
    // A list is not named by its buddy as a text box is.
    m_list1->setAccessibleName(QStringLiteral("Servers"));
    m_list1->setAccessibleDescription(heading->text());
    m_ok = DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("OKButton"), DialogButtons::Enter::Presses, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(heading);
    layout->addWidget(m_list1, 1);
    layout->addLayout(DialogButtons::row({m_ok}));

    connect(m_ok, &QPushButton::clicked, this, &FindServ::okClicked);
    connect(m_list1, &QListWidget::itemDoubleClicked, this, &FindServ::entryDoubleClicked);

    DialogStyle::makeFixed(*this);
    // A fixed-size constraint would let the layout hold the window to its own size hint and
    // override the design size set next.
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFixedSize(kWidthTwips / kTwipsPerPixel, kHeightTwips / kTwipsPerPixel);
}

FindServ::~FindServ()
{
    // Deleted without closing (its owner went first): the search ends here.
    closeSocket();
}

void FindServ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; only the first time starts a search.
    if (!m_searchStarted) {
        m_searchStarted = true;
        startSearch();
    }
}

void FindServ::startSearch()
{
    if (!m_socket)
        return;
    ServerFinder *finder = m_socket->search(m_localAddress);
    // A finder that fails to start emits failed() inside search(), before the connections below
    // exist, so its state has to be read here. The connected signal covers a later failure, when
    // the sweep ends with no probe sent.
    if (finder->state() == ServerFinder::State::Failed) {
        showProblem(finder->problemLine());
        return;
    }
    connect(finder, &ServerFinder::entryFound, this, &FindServ::addEntry);
    connect(finder, &ServerFinder::failed, this, &FindServ::showProblem);
}

void FindServ::addEntry(const Discovery::Entry &entry)
{
    m_entries.append(entry);
    m_list1->addItem(entry.shown);
}

void FindServ::showProblem(const QString &line)
{
    m_problemLine = line;
    // A line in the list's place that cannot be selected or chosen: there are
    // no entries to keep in step with it.
    auto *item = new QListWidgetItem(line);
    item->setFlags(Qt::ItemIsEnabled);
    m_list1->setWordWrap(true);
    m_list1->addItem(item);
}

void FindServ::okClicked()
{
    const int row = m_list1->currentRow();
    // The current row need not be selected, so both are tested. A problem line sits at row 0 while
    // m_entries is empty, and 0 < 0 rejects it.
    if (row >= 0 && row < m_entries.size() && m_list1->item(row)->isSelected()) {
        choose(row);
        return;
    }
    // Nothing selected: the window closes and changes nothing.
    reject();
}

void FindServ::entryDoubleClicked(QListWidgetItem *item)
{
    const int row = m_list1->row(item);
    if (row >= 0 && row < m_entries.size())
        choose(row);
}

void FindServ::choose(int row)
{
    // Stored before the signal, so a slot can already read chosen(). Callers have checked the
    // row's range.
    m_chosen = m_entries.at(row);
    // A slot may delete this window; accept() is then skipped.
    const QPointer<FindServ> self(this);
    Q_EMIT serverChosen(m_chosen->address, m_chosen->port);
    if (self)
        accept();
}

void FindServ::done(int result)
{
    // Accepting, rejecting and closing the window pass through here. The socket is closed first,
    // so its port is free before the dialog's finished signals run.
    closeSocket();
    QDialog::done(result);
}

void FindServ::closeSocket()
{
    // Without the once-only guard, the destructor could close the shared socket again after
    // something else had started using it.
    if (!m_searchStarted || m_socketClosed)
        return;
    m_socketClosed = true;
    if (m_socket)
        m_socket->close();
}

} // namespace ClientUi
