/*
 * Drives the finder window with simulated clicks and keys while responders on loopback addresses
 * play the servers. Opening the window starts a search on the discovery socket, and the entries
 * found fill the list. Ok or a double click on an entry emits serverChosen, and the hand-over then
 * puts the address into the connect dialog and the port into PortNumber. Any other way of closing
 * must leave both as they were, and after each way the socket must be closed. Most tests build
 * this chain from a fixture; the last one goes through the main window's menu and two nested modal
 * dialogs.
 */
#include "client/core/chatsession.h"
#include "client/discovery/core/chosenserver.h"
#include "client/discovery/core/clientdiscoverysocket.h"
#include "client/discovery/ui/findserv.h"
#include "client/discovery/ui/serversearch.h"
#include "client/settings/clientsettings.h"
#include "client/ui/dlgconnect.h"
#include "client/ui/frmclient.h"
#include "common/ui/chatpane.h"
#include "tests/client/discovery/discoverysupport.h"
#include "tests/support/accessibletree.h"
#include "tests/support/modaldriver.h"
#include "tests/support/recordingpane.h"
#include "tests/support/recordingplayer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using ClientUi::DlgConnect;
using ClientUi::FindServ;
using ClientUi::FrmClient;
namespace ServerSearch = ClientUi::ServerSearch;

using namespace DiscoveryTest;
using State = ClientDiscoverySocket::State;

namespace {

// A finder window over a connect dialog: its address box, and the client's
// settings, take a choice through the client's own hand-over.
struct WindowFixture
{
    // The order of the members matters. The window is built last, from the socket and the owner,
    // and so is destroyed first: it has left its parent by the time the owner goes, which
    // therefore does not try to delete a member as its child.
    DlgConnect owner{ConnectModes::Client, "xxx.xxx.xxx.xxx"};
    QLineEdit *text1 = owner.addressBox();
    ClientSettings settings;
    RecordingPane pane;
    ChatSession session{settings, pane};
    ChosenServer chosenServer{session, settings};
    ClientDiscoverySocket socket{[] { return Discovery::ReplyFields{"Self", "127.0.0.9", "1001"}; }};
    FindServ window;

    // An empty localAddress stands for a computer without a usable address; the default lets the
    // search run over loopback.
    explicit WindowFixture(const QString &localAddress = kFinderAddress)
        : window(socket, localAddress, &owner)
    {
        // The owner gets a fixed place and is shown before the window opens, because
        // looksAsDesigned() measures the window's centre against it.
        owner.move(200, 150);
        owner.show();
        // Connected before any test opens the window, so that no choice can be made without
        // reaching the dialog and the settings.
        ServerSearch::handChoiceOn(window, owner, chosenServer);
    }

    // Opens the window modally without a nested loop and waits for `count`
    // entries.
    bool openAndWaitFor(qsizetype count)
    {
        // open() returns at once, so the waiting below has to run the event loop. The rows and the
        // entries must both reach the count: a row that stands for no entry does not end the wait.
        window.open();
        return LoopbackTest::runUntil(
            [&] { return window.list()->count() == count && window.entries().size() == count; }, kWaitMs);
    }

    // Gives -1 when no row has exactly this text. Callers check for that first, since
    // setCurrentRow(-1) would leave no current row instead of failing.
    int rowShowing(const QString &shown) const
    {
        for (int row = 0; row < window.list()->count(); ++row) {
            if (window.list()->item(row)->text() == shown)
                return row;
        }
        return -1;
    }
};

// Line 12 of a saved settings file: PortNumber.
QString savedPortNumber(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> lines = file.readAll().split('\n');
    return lines.size() > 11 ? QString::fromLatin1(lines.at(11).trimmed()) : QString();
}

} // namespace

// "Select A Server": what it shows and what a choice hands on.
class DiscoveryWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A screen reader finds every control of the finder named.
    void everyControlHasAName()
    {
        WindowFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QStringList unnamed = AccessibleTree::unnamedControls(f.window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    void looksAsDesigned();
    void okOnASelectedEntryChoosesIt();
    void doubleClickChoosesUnderExec();
    void closingAnyOtherWayChoosesNothing_data();
    void closingAnyOtherWayChoosesNothing();
    void problemsShowInTheList_data();
    void problemsShowInTheList();
    void findServersInTheMainWindowsConnectDialog();
};

void DiscoveryWindowTest::looksAsDesigned()
{
    WindowFixture f;
    // No responder runs in this test, so an empty list is what to wait for.
    QVERIFY(f.openAndWaitFor(0));
    FindServ &window = f.window;
    QCOMPARE(window.windowTitle(), "Select A Server");
    // The divisions are exact: 4215 / 15 is 281 and 2745 / 15 is 183. Equal minimum and maximum
    // sizes then keep the window from being resized.
    QCOMPARE(window.size(), QSize(4215 / 15, 2745 / 15));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.isModal());
    QCOMPARE(window.parentWidget(), &f.owner);
    QVERIFY(window.findChild<QLabel *>("Label1"));
    QCOMPARE(window.findChild<QLabel *>("Label1")->text(), "Server Name - I.P. Address");
    QCOMPARE(window.list()->objectName(), "List1");
    QCOMPARE(window.okButton()->text(), "Ok");
    QVERIFY(window.okButton()->isDefault());
    // Centred on its owner.
    const QPoint offset = window.frameGeometry().center() - f.owner.frameGeometry().center();
    // The horizontal and vertical distances are added: 2 and 2 still pass, 3 and 2 do not. This
    // leaves room for rounding and for window frames.
    QVERIFY2(offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
    // The search began when it opened.
    QCOMPARE(f.socket.state(), State::Searching);
    window.reject();
}

void DiscoveryWindowTest::okOnASelectedEntryChoosesIt()
{
    // The responders answer only as long as these objects live, so they are kept in variables
    // although nothing else uses them.
    const auto server = respondAs(1, "Server", "1001");
    const auto alice = respondAs(2, "Alice", "2000");
    WindowFixture f;
    QSignalSpy chosen(&f.window, &FindServ::serverChosen);
    QVERIFY(f.openAndWaitFor(2));

    const int row = f.rowShowing("Alice - 127.0.0.2:2000");
    QVERIFY(row >= 0);
    // The responder named "Server" is listed as "Dedicated Server", while "Alice" keeps her name.
    QVERIFY(f.rowShowing("Dedicated Server - 127.0.0.1:1001") >= 0);
    f.window.list()->setCurrentRow(row);
    QTest::mouseClick(f.window.okButton(), Qt::LeftButton);

    QCOMPARE(chosen.size(), 1);
    // The signal carries the bare address and port as two strings, not the text shown in the row.
    QCOMPARE(chosen.at(0), (QList<QVariant>{"127.0.0.2", "2000"}));
    QVERIFY(f.window.chosen());
    QCOMPARE(f.window.chosen()->address, "127.0.0.2");
    QCOMPARE(f.window.result(), int(QDialog::Accepted));
    QVERIFY(!f.window.isVisible());
    QCOMPARE(f.socket.state(), State::Closed);
    QVERIFY(isFree(QHostAddress::AnyIPv4, Discovery::ReplyPort));

    // The connect dialog's address box and PortNumber, for the next
    // connection; the settings file keeps the port once that connection has
    // succeeded (tst_discovery_choice).
    QCOMPARE(f.text1->text(), "127.0.0.2");
    QCOMPARE(f.settings.PortNumber, "2000");
    QCOMPARE(ClientSettings::parsePort(f.settings.PortNumber), std::optional<quint16>(2000));
    // The choice stays pending because no connection has been made with it yet.
    QVERIFY(f.chosenServer.isPending());
}

void DiscoveryWindowTest::doubleClickChoosesUnderExec()
{
    const auto bob = respondAs(3, "Bob", "3001");
    WindowFixture f;
    bool doubleClicked = false;
    // Runs inside exec(), the way the client shows the window.
    auto *driver = new QTimer(&f.window);
    driver->setInterval(10);
    // exec() blocks the test, so the clicks have to come from a timer that its event loop serves.
    // Each tick looks for Bob's row and does nothing until it is there.
    QObject::connect(driver, &QTimer::timeout, &f.window, [&] {
        if (f.window.list()->count() != 1)
            return;
        // Stopped before the clicks, so that no later tick can click a second time.
        driver->stop();
        QListWidget *list = f.window.list();
        // visualItemRect() counts from the viewport, so the clicks go to the viewport and not to
        // the list itself.
        const QPoint at = list->visualItemRect(list->item(0)).center();
        // A widget's double click arrives after the press of its first click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        doubleClicked = true;
    });
    driver->start();
    // The window ends by itself once chosen; a bound keeps a broken one from
    // hanging the test.
    QTimer::singleShot(kWaitMs, &f.window, &QDialog::reject);
    const int result = f.window.exec();

    // Tells a double click that chose nothing from one that was never sent because no entry came.
    QVERIFY(doubleClicked);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(f.text1->text(), "127.0.0.3");
    QCOMPARE(f.settings.PortNumber, "3001");
    QCOMPARE(f.socket.state(), State::Closed);
}

void DiscoveryWindowTest::closingAnyOtherWayChoosesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
    QTest::newRow("Ok with nothing selected") << "ok";
}

void DiscoveryWindowTest::closingAnyOtherWayChoosesNothing()
{
    QFETCH(QString, how);
    // One server is on offer, so there is something that could be chosen by mistake.
    const auto alice = respondAs(2, "Alice", "2000");
    WindowFixture f;
    const QString portBefore = f.settings.PortNumber;
    QSignalSpy chosen(&f.window, &FindServ::serverChosen);
    QVERIFY(f.openAndWaitFor(1));
    // Selection and current row are separate in a list widget, so both are cleared before the
    // window is closed.
    f.window.list()->clearSelection();
    f.window.list()->setCurrentRow(-1);

    if (how == "escape")
        QTest::keyClick(&f.window, Qt::Key_Escape);
    else if (how == "close")
        f.window.close();
    else
        QTest::mouseClick(f.window.okButton(), Qt::LeftButton);

    QVERIFY(!f.window.isVisible());
    QCOMPARE(chosen.size(), 0);
    QVERIFY(!f.window.chosen());
    QCOMPARE(f.window.result(), int(QDialog::Rejected));
    // The address box still holds the text the fixture gave its dialog.
    QCOMPARE(f.text1->text(), "xxx.xxx.xxx.xxx");
    QCOMPARE(f.settings.PortNumber, portBefore);
    QCOMPARE(f.socket.state(), State::Closed);
    QVERIFY(isFree(QHostAddress::AnyIPv4, Discovery::ReplyPort));
}

void DiscoveryWindowTest::problemsShowInTheList_data()
{
    QTest::addColumn<QString>("localAddress");
    QTest::addColumn<bool>("holdReplyPort");
    QTest::addColumn<QString>("line");
    // Each row pairs a cause with the full line the user reads. In the first the address is empty
    // and the port free; in the second the address is usable and the port is held.
    QTest::newRow("no usable address") << "" << false << "*** Cannot Search: This Computer Has No Network Address.";
    QTest::newRow("reply port in use") << kFinderAddress << true
                                       << "*** Cannot Search: UDP Port 48610 Is Already In Use. Close Any Other "
                                          "Server Search On This Computer And Try Again.";
}

void DiscoveryWindowTest::problemsShowInTheList()
{
    QFETCH(QString, localAddress);
    QFETCH(bool, holdReplyPort);
    QFETCH(QString, line);
    QUdpSocket holder;
    // Bound before the window opens, so that the search meets the busy port; holder keeps it until
    // the test ends.
    if (holdReplyPort)
        QVERIFY(holder.bind(QHostAddress::LocalHost, Discovery::ReplyPort));

    WindowFixture f(localAddress);
    QSignalSpy chosen(&f.window, &FindServ::serverChosen);
    f.window.open();
    // Nothing is waited for here: the line must be in the list as soon as open() returns.
    QCOMPARE(f.window.list()->count(), 1);
    QListWidgetItem *item = f.window.list()->item(0);
    QCOMPARE(item->text(), line);
    QCOMPARE(f.window.problemLine(), line);
    QVERIFY(!(item->flags() & Qt::ItemIsSelectable));
    QCOMPARE(f.socket.state(), State::Closed);

    // The line cannot be chosen, by Ok or by a double click.
    f.window.list()->setCurrentRow(0);
    const QPoint at = f.window.list()->visualItemRect(item).center();
    QTest::mouseClick(f.window.list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.window.list()->viewport(), Qt::LeftButton, {}, at);
    // A double click on an entry would have closed the window. Ok does close it afterwards, but
    // without a choice.
    QVERIFY(f.window.isVisible());
    QTest::mouseClick(f.window.okButton(), Qt::LeftButton);
    QCOMPARE(chosen.size(), 0);
    QVERIFY(!f.window.isVisible());
    QCOMPARE(f.settings.PortNumber, ClientSettings().PortNumber);
}

// The program's own wiring, from the menu to the next connection's port:
// "Find Servers" in the main window's connect dialog opens the finder over
// it, searching from the window's PingSock, and a choice lands in the
// dialog's address box and in PortNumber.
void DiscoveryWindowTest::findServersInTheMainWindowsConnectDialog()
{
    const auto alice = respondAs(2, "Alice", "2000");
    RecordingPlayer player;
    FrmClient main(player);
    QVERIFY(main.Load());
    ClientDiscoverySocket *pingSock =
        ClientDiscoverySocket::createForSession(main.session(), main.settings(), main.pane(), &main);
    // The callback supplies the search address, which keeps the search on loopback whatever
    // network the computer has.
    ServerSearch::connectFindServers(main, *pingSock, [] { return kFinderAddress; });

    QString finderOwner;
    QString addressAfterChoice;
    // The handler is set before the menu action is triggered, because trigger() does not return
    // until the connect dialog has closed. The finder's handler is set inside it for the same
    // reason, ahead of the click on "Find Servers".
    ModalDriver::onNext([&](QWidget *modal) {
        auto *connectDialog = qobject_cast<DlgConnect *>(modal);
        // An unexpected dialog is closed, so the test goes on to fail at the comparisons below
        // instead of hanging.
        if (!connectDialog)
            return modal->close(), void();
        ModalDriver::onNext(
            [&](QWidget *finderWindow) {
                auto *finder = qobject_cast<FindServ *>(finderWindow);
                if (!finder)
                    return finderWindow->close(), void();
                finderOwner = finder->parentWidget()->objectName();
                if (!LoopbackTest::runUntil([&] { return finder->list()->count() == 1; }, kWaitMs))
                    return finder->reject();
                finder->list()->setCurrentRow(0);
                finder->okButton()->click();
            },
            connectDialog);
        connectDialog->findServersButton()->click(); // returns once the finder has closed
        // Read while the dialog is still open; Cancel then ends it without connecting.
        addressAfterChoice = connectDialog->address();
        connectDialog->cancelButton()->click();
    });
    main.findChild<QAction *>("mnuCon")->trigger();

    QCOMPARE(finderOwner, "dlgConnect");
    QCOMPARE(addressAfterChoice, "127.0.0.2");
    QCOMPARE(main.settings().PortNumber, "2000");
    QCOMPARE(pingSock->state(), State::Closed);
    // Never connected to: the settings file keeps the port it had.
    main.close();
    // PortNumber is 2000 in memory, yet the file must hold the default.
    QCOMPARE(savedPortNumber(ClientSettings::FileName), ClientSettings().PortNumber);
    // Removed so that the file does not carry over into a later run.
    QFile::remove(ClientSettings::FileName);
}

// The tests show real widgets, so they need a full QApplication.
QTEST_MAIN(DiscoveryWindowTest)
#include "tst_discovery_window.moc"
