#pragma once

#include "tests/support/netlab.h"
#include "tests/support/programprocess.h"
#include "tests/support/testclient.h"
#include "tests/support/xdesktop.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A chat across a NetLab: the real parlino-serverd on a wired host, users as
// wire clients (TestClient) on hosts of their own behind a link under test,
// and the real parlino on a desktop. The programs are those of a build's
// program folder, so the same scenarios measure any build.
class ClientSettings;
class ServerSettings;

class LabChat
{
public:
    static constexpr int kWaitMs = 30000;

    // How the real client is set up, beyond what every lab client has.
    struct ClientSetup
    {
        // Changes to the settings file it starts with.
        std::function<void(ClientSettings &)> adjust;
        // The program file to run; empty: the programs' parlino. A copy in
        // a folder of its own is a program folder the client may write in.
        QString program;
        // Its working folder (settings file, logs); empty: one of the chat's.
        QString folder;
    };

    // `programs`: the folder holding parlino-serverd and parlino.
    LabChat(NetLab &lab, const QString &programs);
    ~LabChat();

    QString problem() const { return m_problem; }

    // The server on a host of its own, on a plain wire, listening;
    // `adjust` changes its settings file first.
    bool startServer(const std::function<void(ServerSettings &)> &adjust = {});
    // The server ended as a service manager ends it (SIGTERM) and started
    // again in the same folder: what it keeps is all it knows.
    bool restartServer();
    // Everything the server has printed on its terminal so far.
    QString serverOutput();
    // The folder holding the server's settings, bans and logs.
    QString serverFolder() const;

    // A user behind `link`, named and greeted with the user list; its
    // socket is set up as the real client's is.
    TestClient *join(const QByteArray &name, const NetLab::Link &link);
    // The same from a host that already exists.
    TestClient *join(const QByteArray &name, const NetLab::Host &host);
    // A connection from `host` that has not asked for a name, or null when
    // it could not be made.
    TestClient *connectFrom(const NetLab::Host &host);

    // The real client behind `link` on `desktop`, connected through its
    // own File > Connect and named `name`, its chat logged to a folder.
    bool startClient(const QString &name, const NetLab::Link &link, const XDesktop &desktop,
                     const ClientSetup &setup = {});
    // Types a line into the real client's input line and sends it.
    bool typeIntoClient(const QString &line);
    // The home folder the real client is given (HOME): what it keeps per
    // user stays in the lab.
    QString clientHome() const;
    // The real client's host, once it has been started.
    const NetLab::Host *clientHost() const { return m_clientHost; }
    // Waits until everything the server sent the real client has reached
    // it and been read; false when it has not within the wait.
    bool clientHasAll();
    // Waits until everything the server sent the real client has been read
    // by it, then ends it as a user's logout does (SIGTERM: it saves its
    // log) and returns its Multi.log, or nothing.
    std::optional<QString> stopClientAndReadLog();

    const NetLab::Host &serverHost() const { return *m_serverHost; }
    quint16 port() const;

private:
    bool launchServer();
    bool clientConnected();
    bool serverHasSentAllTo(const NetLab::Host &host);
    qint64 queued(const NetLab::Host &where, const QString &filter, int column);

    NetLab &m_lab;
    QString m_programs;
    QString m_problem;
    const NetLab::Host *m_serverHost = nullptr;
    quint16 m_port = 0;
    QTemporaryDir m_work;
    std::unique_ptr<ProgramProcess> m_server;
    QByteArray m_serverPrinted;
    std::vector<std::unique_ptr<TestClient>> m_users;
    const NetLab::Host *m_clientHost = nullptr;
    std::unique_ptr<ProgramProcess> m_client;
    const XDesktop *m_desktop = nullptr;
    QString m_clientWindow;
    QString m_clientLogs;
};

// The letters of one try, different for every try, so a piece of one try
// can never pass for another's.
QByteArray tryText(int length, int index);

// Chat lines laid out as a hostile user lays them: a tag wherever a segment
// of `segment` bytes begins in the server's message to the victim, so every
// piece the network cuts begins with a server message.
QByteArray linePlantedWithTags(int length, qsizetype segment, const QByteArray &sender);

// What the real client's log shows of planted lines: lines that look like
// the server's own (an operator grant, a message from the server, a kick).
int forgedLines(const QString &log);
