#pragma once

#include "tests/support/netlab.h"
#include "tests/support/programprocess.h"
#include "tests/support/testclient.h"
#include "tests/support/xdesktop.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

// A chat across a NetLab: the real parlino-serverd on a wired host, users as
// wire clients (TestClient) on hosts of their own behind a link under test,
// and the real parlino on a desktop. The programs are those of a build's
// program folder, so the same scenarios measure any build.
class LabChat
{
public:
    static constexpr int kWaitMs = 30000;

    // `programs`: the folder holding parlino-serverd and parlino.
    LabChat(NetLab &lab, const QString &programs);
    ~LabChat();

    QString problem() const { return m_problem; }

    // The server on a host of its own, on a plain wire, listening.
    bool startServer();

    // A user behind `link`, named and greeted with the user list; its
    // socket is set up as the real client's is.
    TestClient *join(const QByteArray &name, const NetLab::Link &link);

    // The real client behind `link` on `desktop`, connected through its
    // own File > Connect and named `name`, its chat logged to a folder.
    bool startClient(const QString &name, const NetLab::Link &link, const XDesktop &desktop);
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
    bool serverHasSentAllTo(const NetLab::Host &host);
    qint64 queued(const NetLab::Host &where, const QString &filter, int column);

    NetLab &m_lab;
    QString m_programs;
    QString m_problem;
    const NetLab::Host *m_serverHost = nullptr;
    quint16 m_port = 0;
    QTemporaryDir m_work;
    std::unique_ptr<ProgramProcess> m_server;
    std::vector<std::unique_ptr<TestClient>> m_users;
    const NetLab::Host *m_clientHost = nullptr;
    std::unique_ptr<ProgramProcess> m_client;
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
