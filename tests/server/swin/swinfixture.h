#pragma once

#include "server/settings/serversettings.h"
#include "server/ui/frmserver.h"
#include "tests/server/support/recordingplayer.h"
#include "tests/server/support/testclient.h"

#include <QAction>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// The server window over a chat service on a loopback port the system
// picks, with helpers to connect named test clients and to drive the modal
// dialogs the window opens.
//
// The settings are made before the window, so a test may change them in
// `prepare` (colours are read when the window is built). ShowPortDialog is
// "0", so a start goes ahead without the prompt unless a test asks for it.
class SwinFixture
{
public:
    explicit SwinFixture(const std::function<void(ServerSettings &)> &prepare = {});
    ~SwinFixture();

    ServerSettings settings;
    RecordingPlayer player;
    ServerUi::FrmServer &window() { return *m_window; }
    ServerCore &core();

    bool start();
    quint16 port() const;

    // A client that took `name` and received the user list; it closes when
    // told to (kick, ban, turned away), as the real client does.
    TestClient *connectNamed(const QByteArray &name);
    TestClient *connectClient(); // welcomed, still "Connecting"

    int slotOf(const TestClient *client);

    QAction *action(const char *objectName);

private:
    std::unique_ptr<ServerUi::FrmServer> m_window;
    QList<TestClient *> m_clients;
};

// Drives modal dialogs: once a dialog of type T (and, when given, of that
// object name or caption) is the active modal window, `act` runs on it (from inside that dialog's own event loop, so
// `act` may open or await further dialogs). A dialog that never opens is reported by `missed()`; whatever modal window
// is still open at the deadline is rejected so that a test cannot hang on it.
class ModalDriver : public QObject
{
    Q_OBJECT

public:
    // How long a dialog may take to open.
    static constexpr int kOpenTimeoutMs = 10'000;
    // How often the driver looks.
    static constexpr int kPollMs = 5;

    template<typename T>
    void onModal(std::function<void(T *)> act, const QString &name = {})
    {
        const QString label = name.isEmpty() ? QString::fromLatin1(T::staticMetaObject.className()) : name;
        expect(
            label,
            [name](QWidget *w) {
                return qobject_cast<T *>(w) && (name.isEmpty() || w->objectName() == name || w->windowTitle() == name);
            },
            [act](QWidget *w) { act(qobject_cast<T *>(w)); });
    }

    // The dialogs that were waited for and never came.
    QStringList missed() const { return m_missed; }
    // The dialogs acted upon, in order.
    QStringList seen() const { return m_seen; }

private:
    void expect(const QString &label, std::function<bool(QWidget *)> matches, std::function<void(QWidget *)> act);

    QStringList m_missed;
    QStringList m_seen;
};
