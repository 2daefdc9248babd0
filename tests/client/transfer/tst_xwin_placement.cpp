// Where the transfer windows open, how several stack, and how they close:
// Cancel, the close box, and everything at exit.

#include "client/transfer/core/filesender.h"
#include "tests/support/clientrig.h"
#include "tests/support/loopbacklistener.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using ClientUi::FrmSend;

using namespace XwinTest;

namespace {

// A send window listening on a port of its own.
FrmSend *openSendWindow(ClientRig &client, const QString &name)
{
    const QString path = client.path(name);
    writeFile(path, QByteArray(4000, 'x'));
    client.channels.StartSend(name, path, "127.0.0.1", freePortPair(), "Alice");
    for (FrmSend *window : client.channels.sendWindows()) {
        if (window->sender()->nameOfFile() == name)
            return window;
    }
    return nullptr;
}

} // namespace

class TestXwinPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowSitsUnderTheMainWindow();
    void severalWindowsStackAndReuseFreedPlaces();
    void closeBoxRunsTheClosingSteps();
    void closeAllClosesEveryTransferWindow();
};

void TestXwinPlacement::windowSitsUnderTheMainWindow()
{
    ClientRig client;
    FrmSend *window = openSendWindow(client, "one.txt");
    QVERIFY(window);
    QVERIFY(window->isVisible());

    const QRect main = client.main.frameGeometry();
    QCOMPARE(window->width(), client.main.width());
    QCOMPARE(window->frameGeometry().topLeft(), QPoint(main.left(), main.top() + main.height()));
    QCOMPARE(window->compLabel()->width(), window->width() - 540 / 15);
    QCOMPARE(window->progressBar()->width(), window->width() - 900 / 15);
    // pctlabel to the right of the bar, "Cancel" below both, all inside.
    QVERIFY(window->pctlabel()->geometry().left() > window->progressBar()->geometry().right());
    QVERIFY(window->cancelButton()->geometry().top() > window->progressBar()->geometry().bottom());
    QVERIFY(window->rect().contains(window->pctlabel()->geometry()));
    QVERIFY(window->rect().contains(window->cancelButton()->geometry()));
    QVERIFY(window->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(window->pctlabel()->text(), QString("0%"));
    QCOMPARE(window->progressBar()->value(), 0);
    QCOMPARE(window->progressMaximum(), 4000);
    QCOMPARE(window->compLabel()->text(), QString("Waiting On Receiver.."));
}

// Each new window takes the first free place under the main window; a window
// keeps its place while others close.
void TestXwinPlacement::severalWindowsStackAndReuseFreedPlaces()
{
    ClientRig client;
    FrmSend *first = openSendWindow(client, "1.txt");
    FrmSend *second = openSendWindow(client, "2.txt");
    QVERIFY(first && second);
    const int height = first->frameGeometry().height();
    QCOMPARE(second->frameGeometry().top(), first->frameGeometry().top() + height);
    QCOMPARE(second->frameGeometry().left(), first->frameGeometry().left());

    const int firstTop = first->frameGeometry().top();
    first->cancelButton()->click();
    QCOMPARE(client.channels.sendWindows().size(), 1);
    QVERIFY(client.hasStatusLine("*** Transfer of 1.txt Incomplete."));

    FrmSend *third = openSendWindow(client, "3.txt");
    QVERIFY(third);
    QCOMPARE(third->frameGeometry().top(), firstTop);
    QCOMPARE(second->frameGeometry().top(), firstTop + height);
    client.channels.closeAll();
}

void TestXwinPlacement::closeBoxRunsTheClosingSteps()
{
    ClientRig client;
    const QPointer<FrmSend> window = openSendWindow(client, "box.txt");
    QVERIFY(window);
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QVERIFY(client.channels.sendWindows().isEmpty());
    QVERIFY(client.hasStatusLine("*** Transfer of box.txt Incomplete."));
    QVERIFY(runUntil([&] { return window.isNull(); }));
}

// At exit every transfer window runs its closing steps at once, so their
// lines are in the pane before the chat log is written.
void TestXwinPlacement::closeAllClosesEveryTransferWindow()
{
    ClientRig client;
    QVERIFY(openSendWindow(client, "out.txt"));
    const quint16 port = freePortPair();
    LoopbackListener sender;
    QVERIFY(sender.listen(port));
    client.channels.StartReceive("127.0.0.1", port);
    QVERIFY(runUntil([&] { return sender.first() != nullptr; }));
    sender.first()->send("FILE_NAMEin.txt");
    QVERIFY(runUntil([&] { return client.channels.receiveWindows().first()->windowTitle() == "Receiving in.txt"; }));
    QCOMPARE(client.channels.sendWindows().size() + client.channels.receiveWindows().size(), 2);

    client.channels.closeAll();

    QVERIFY(client.channels.sendWindows().isEmpty());
    QVERIFY(client.channels.receiveWindows().isEmpty());
    QVERIFY(client.hasStatusLine("*** Transfer of in.txt Incomplete."));
    QVERIFY(client.hasStatusLine("*** Transfer of out.txt Incomplete."));
    // closeme tells the other side nothing; it sees the channel drop.
    QVERIFY(runUntil([&] { return sender.first()->closedByOtherSide; }));
    QCOMPARE(Cp1252::decode(sender.first()->bytes).contains("CANCEL_TRANSFER"), false);
}

QTEST_MAIN(TestXwinPlacement)
#include "tst_xwin_placement.moc"
