// Not a test: puts the side channel windows on an X screen around two
// stand-in main windows and saves screenshots, for a look at spacing, fonts
// and pictures. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" ./xwin_showcase <folder for the PNGs>

#include "client/game/ui/ttt.h"
#include "client/transfer/core/filereceiver.h"
#include "client/transfer/ui/dlgaccept.h"
#include "client/transfer/ui/dlgsend.h"
#include "client/transfer/ui/flrcexists.h"
#include "common/ui/chatpane.h"
#include "common/ui/filelistview.h"
#include "tests/support/clientrig.h"
#include "tests/support/loopbacklistener.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using ClientUi::DlgAccept;
using ClientUi::DlgSend;

using namespace XwinTest;

namespace {

// Set once in main before the first screenshot. shoot adds the slash, so the folder is given
// without one.
QString g_folder;

// Grabs the whole screen, not one window, so both clients and any open dialog appear together.
// Handlers call it before they answer, while their dialog is still up.
void shoot(const QString &name)
{
    // qWait keeps the event loop running, so the program's own windows are painted during the
    // pause; a plain sleep would hold that up.
    QTest::qWait(300); // let the X server draw
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    screen.save(g_folder + u'/' + name + QStringLiteral(".png"));
    qInfo("saved %s", qPrintable(name));
}

// One client: a main window with a chat pane, a chat connection to a silent
// loopback peer, and its side channels.
struct Client
{
    // The order of these members matters: channels is destroyed before core, and both before the
    // settings and main window they were given references to.
    QTemporaryDir dir;
    QMainWindow main;
    // Not deleted here: adding it to the layout of the central widget makes the main window its
    // owner.
    ChatPane *pane;
    ClientSettings settings;
    std::unique_ptr<ClientCore> core;
    std::unique_ptr<ClientSideChannels> channels;
    LoopbackListener chatPeer;

    Client(const QString &name, QPoint at)
        : pane(new ChatPane)
    {
        main.setWindowTitle(QStringLiteral("Parlino - ") + name);
        auto *area = new QWidget;
        auto *layout = new QVBoxLayout(area);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(pane);
        main.setCentralWidget(area);
        main.setGeometry(QRect(at, QSize(281, 287)));
        settings.LocalName = name;
        settings.SendDirectory = dir.path();
        settings.FileSaveDirectory = dir.path();
        settings.AutoAccept = QStringLiteral("0");
        core = std::make_unique<ClientCore>(settings, *pane, nullptr);
        channels = std::make_unique<ClientSideChannels>(main, *core, settings, *pane);
        main.show();
        // Port 0 lets the system choose a free port, so PortNumber can be filled in only after
        // listening has begun, and Connect must come after that.
        chatPeer.listen(0);
        settings.RemoteAddress = QStringLiteral("127.0.0.1");
        settings.PortNumber = QString::number(chatPeer.server.serverPort());
        core->session().Connect();
        // The result is ignored, here and in the waits below: if one times out, the run goes on
        // and the pictures show how far it got.
        runUntil([&] { return core->session().isConnected(); });
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(g_folder);

    // At a width of 281 the main windows span about 60 to 341 and 700 to 981, which leaves room
    // beside each for its side windows.
    Client alice(QStringLiteral("Alice"), {60, 60});
    Client bob(QStringLiteral("Bob"), {700, 60});
    // Both launchers get the same port, since the two game windows have to meet on it.
    const quint16 gamePort = freePortPair();
    alice.channels->launcher().setGamePort(gamePort);
    bob.channels->launcher().setGamePort(gamePort);

    // A game, three moves in.
    alice.channels->StartTicTacToe(1);
    bob.channels->StartTicTacToe(2);
    runUntil([&] {
        return alice.channels->gameWindow() && bob.channels->gameWindow()
               && alice.channels->launcher().game()->isConnected();
    });
    QTest::qWait(200);
    // Each move is awaited on the other player's board before the next click, because the turn
    // passes only once the move has arrived.
    alice.channels->launcher().game()->clickCell(1);
    runUntil([&] { return !bob.channels->launcher().game()->cell(1).isEmpty(); });
    bob.channels->launcher().game()->clickCell(5);
    runUntil([&] { return !alice.channels->launcher().game()->cell(5).isEmpty(); });
    alice.channels->launcher().game()->clickCell(9);
    runUntil([&] { return !bob.channels->launcher().game()->cell(9).isEmpty(); });

    // A file large enough to catch halfway; Bob is asked first.
    const QString bigFile = alice.dir.filePath(QStringLiteral("holiday-pictures.zip"));
    writeFile(bigFile, randomBytes(40'000'000, 9));
    const quint16 port = freePortPair();
    alice.channels->StartSend(QStringLiteral("holiday-pictures.zip"), bigFile, QStringLiteral("127.0.0.1"), port,
                              QStringLiteral("Alice"));
    // The handler is set before StartReceive and takes its picture before clicking, so the
    // question is still open in it.
    ModalDriver::onNext([&](QWidget *modal) {
        shoot(QStringLiteral("1-accept"));
        if (auto *dialog = qobject_cast<DlgAccept *>(modal))
            dialog->okButton()->click();
        else
            modal->close();
    });
    bob.channels->StartReceive(QStringLiteral("127.0.0.1"), port);
    // A second offer nobody takes yet: its window stacks under the first.
    const QString smallFile = alice.dir.filePath(QStringLiteral("notes.txt"));
    writeFile(smallFile, QByteArray(3000, 'n'));
    alice.channels->StartSend(QStringLiteral("notes.txt"), smallFile, QStringLiteral("127.0.0.1"), freePortPair(),
                              QStringLiteral("Alice"));

    runUntil(
        [&] {
            const auto windows = bob.channels->receiveWindows();
            // The picture is taken after 14,000,000 of 40,000,000 bytes, about a third, so the
            // transfer can still be running after the pause in shoot. The list is tested first
            // because first() must not be called on an empty one.
            return !windows.isEmpty() && windows.first()->progressValue() > 14'000'000;
        },
        120000);
    shoot(QStringLiteral("2-transfer-and-game"));
    // The first transfer has to be complete before the later one, which needs the finished file in
    // Bob's folder to raise the question about an existing name.
    runUntil([&] { return bob.channels->receiveWindows().isEmpty(); }, 120000);

    // The send dialog of a many-user session, with a name proposed.
    alice.core->session().setMultiMode(true);
    ModalDriver::onNext([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<DlgSend *>(modal))
            selectFile(dialog->fileList(), QStringLiteral("notes.txt"));
        shoot(QStringLiteral("3-send-dialog"));
        modal->close();
    });
    Pane::appendLine(*alice.pane, 0x800000, false, QStringLiteral("<bob> could you send me the notes?"));
    // find searches forward from the cursor, so the cursor goes to the start first. The word it
    // selects is the name for the dialog to propose.
    alice.pane->moveCursor(QTextCursor::Start);
    alice.pane->find(QStringLiteral("bob"));
    alice.channels->openSendDialog();
    alice.core->session().setMultiMode(false);

    // The same file again: Bob is asked for a new name.
    bob.settings.AutoAccept = QStringLiteral("1");
    const quint16 port2 = freePortPair();
    alice.channels->StartSend(QStringLiteral("holiday-pictures.zip"), bigFile, QStringLiteral("127.0.0.1"), port2,
                              QStringLiteral("Alice"));
    ModalDriver::onNext([&](QWidget *modal) {
        shoot(QStringLiteral("4-file-exists"));
        modal->close();
    });
    bob.channels->StartReceive(QStringLiteral("127.0.0.1"), port2);
    runUntil([&] { return bob.channels->receiveWindows().isEmpty(); }, 120000);

    // The game ends; both windows offer another.
    bob.channels->launcher().game()->clickCell(3);
    runUntil([&] { return !alice.channels->launcher().game()->cell(3).isEmpty(); });
    alice.channels->launcher().game()->clickCell(7);
    runUntil([&] { return !bob.channels->launcher().game()->cell(7).isEmpty(); });
    bob.channels->launcher().game()->clickCell(2);
    runUntil([&] { return !alice.channels->launcher().game()->cell(2).isEmpty(); });
    alice.channels->launcher().game()->clickCell(8);
    runUntil([&] {
        return alice.channels->launcher().game()->playAgainVisible()
               && bob.channels->launcher().game()->playAgainVisible();
    });
    shoot(QStringLiteral("5-game-over"));

    // The offer of notes.txt is still waiting and the game windows are open, so both sides are
    // closed down while their main windows and cores still exist.
    alice.channels->closeAll();
    bob.channels->closeAll();
    return 0;
}
