#pragma once

#include "client/ui/frmclient.h"
#include "client/ui/sidechannels.h"
#include "common/ui/chatpane.h"
#include "tests/support/fakechatserver.h"
#include "tests/support/modaldriver.h"
#include "tests/support/recordingplayer.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>

#include <memory>

// Generous bound for anything that crosses loopback or waits for a window.
constexpr int kWaitMs = 10000;

// Side channels that only record what the window asked of them. closeAll
// writes a line, so a test can see where in the exit it ran.
class RecordingSideChannels : public ClientUi::SideChannels
{
public:
    explicit RecordingSideChannels(PaneSink *pane = nullptr)
        : m_pane(pane)
    {
    }

    void openSendDialog() override { calls.append(QStringLiteral("openSendDialog")); }
    void openSendDialogFor(const QString &path) override { calls.append(QStringLiteral("openSendDialogFor ") + path); }
    void StartReceive(const QString &hostIP, quint16 hostPort) override
    {
        calls.append(QStringLiteral("StartReceive %1 %2").arg(hostIP).arg(hostPort));
    }
    void StartTicTacToe(int role) override { calls.append(QStringLiteral("StartTicTacToe %1").arg(role)); }
    void mainWindowGeometryChanged() override { ++geometryChanges; }
    void closeAll() override
    {
        calls.append(QStringLiteral("closeAll"));
        if (m_pane)
            Pane::appendLine(*m_pane, 0, false, QStringLiteral("transfer windows closed"));
    }

    QStringList calls;
    int geometryChanges = 0;

private:
    PaneSink *m_pane;
};

// Writes setup.cfg into the working folder: the defaults with a few changes.
inline void writeSetupFile(const std::function<void(ClientSettings &)> &edit = {})
{
    ClientSettings settings;
    if (edit)
        edit(settings);
    QVERIFY(settings.save().ok);
}

// And the preferences beside it, which the window writes with it.
inline void removeSetupFile()
{
    QFile::remove(ClientSettings::FileName);
    QFile::remove(ClientPreferences::FileName);
}

// One main window over a recording player, loaded from the working folder.
struct WindowFixture
{
    RecordingPlayer player;
    std::unique_ptr<ClientUi::FrmClient> window;

    WindowFixture() { window = std::make_unique<ClientUi::FrmClient>(player); }

    ~WindowFixture()
    {
        // Each test starts from a working folder without settings.
        window.reset();
        removeSetupFile();
    }

    ClientUi::FrmClient &w() { return *window; }
    ClientSettings &settings() { return window->settings(); }
    ChatPane &pane() { return window->pane(); }

    template<typename T = QObject>
    T *find(const QString &name)
    {
        return window->findChild<T *>(name);
    }

    // Runs a picture's or a menu entry's action, as a click would.
    void activate(const QString &name)
    {
        if (auto *button = find<QAbstractButton>(name))
            button->click();
        else if (auto *action = find<QAction>(name))
            action->trigger();
        else
            QFAIL(qPrintable(QStringLiteral("no picture or menu entry ") + name));
    }

    // Connects the window's session to a fake server or peer and waits until
    // both ends hold the connection.
    bool connectTo(FakeChatServer &server)
    {
        settings().RemoteAddress = QStringLiteral("127.0.0.1");
        settings().PortNumber = server.portText();
        const int before = server.connectionCount();
        window->session().Connect();
        return QTest::qWaitFor([&] { return window->session().isConnected() && server.connectionCount() > before; },
                               kWaitMs);
    }

    // Connects to a fake server that greets, and waits until the session
    // knows it for a server and has announced its name, so that what the
    // test sends next arrives on its own.
    bool joinServer(FakeChatServer &server)
    {
        if (!connectTo(server)
            || !QTest::qWaitFor(
                [&] {
                    return window->session().MultiMode() && server.receivedText().startsWith(QStringLiteral("/nick "));
                },
                kWaitMs))
            return false;
        server.clearReceived();
        return true;
    }

    // Sends a message that shows a line, and waits until the pane shows it,
    // so the next one arrives on its own.
    bool serverSays(FakeChatServer &server, const QString &message)
    {
        const int blocks = pane().document()->blockCount();
        server.send(message);
        return QTest::qWaitFor([&] { return pane().document()->blockCount() > blocks; }, kWaitMs);
    }

    // Types a line into txtSend and presses Enter.
    void typeLine(const QString &line)
    {
        QLineEdit &send = window->sendLine();
        send.setText(line);
        QTest::keyClick(&send, Qt::Key_Return);
    }
};

// The colour a pane line was drawn in, by the line's number.
inline QColor lineColour(const ChatPane &pane, int line)
{
    const QTextBlock block = pane.document()->findBlockByNumber(line);
    return block.begin().fragment().charFormat().foreground().color();
}
