#pragma once

#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A small network of the test's own: hosts in network namespaces, each
// joined to one bridge by a link with the condition the test chooses
// (delay, jitter, loss, MTU, rate). The hosts are real network stacks, so
// TCP segments, resends and slow starts are what a real LAN or Wi-Fi gives.
//
//     host ns "plab<pid>-<role>"                  switch ns "plab<pid>-sw"
//     eth0 198.18.0.N ── link ──────────────────── portN ── br0 (bridge)
//
// A link without delay or loss is a veth pair. Any other is a tap in each
// namespace, each on a vde_switch, the two switches joined by a vde
// wirefilter (delay with jitter, loss; in order, as one radio link keeps
// it). A rate is a tc tbf queue on both ends. The addresses come from the
// benchmarking range 198.18.0.0/15 and exist only inside these namespaces.
//
// Needs root and ip, tc, vde_switch and wirefilter (Debian: iproute2, vde2;
// scripts/install-deps installs them); unavailableReason() tells a test why
// it must skip. Names carry the process id, so two runs never meet; the
// destructor stops every process it started (by its id) and removes every
// namespace, and a new lab first removes what a crashed run of an ended
// process left.
//
// The test process itself stays in its own namespace: a socket made inside
// inHost() belongs to that host for the rest of its life, and placeIn()
// starts a program there.
class NetLab
{
public:
    // One link's condition, the same in both directions.
    struct Link
    {
        QString name;
        int delayMs = 0;
        int jitterMs = 0;
        double lossPercent = 0;
        int mtu = 1500;
        int rateKbit = 0; // 0: as fast as the machine goes
    };

    // The conditions the suite runs: a wired LAN, Wi-Fi with and without
    // loss, a path of small packets, a slow link.
    static Link wire() { return {QStringLiteral("wire"), 0, 0, 0, 1500, 0}; }
    static Link lan() { return {QStringLiteral("LAN 2 ± 1 ms"), 2, 1, 0, 1500, 0}; }
    static Link wifi(double lossPercent)
    {
        return {QStringLiteral("Wi-Fi 20 ± 15 ms, %1 % loss").arg(lossPercent), 20, 15, lossPercent, 1500, 0};
    }
    static Link mtu576() { return {QStringLiteral("MTU 576"), 2, 1, 0, 576, 0}; }
    static Link slow() { return {QStringLiteral("2 Mbit/s"), 2, 1, 0, 1500, 2000}; }
    static QList<Link> conditions() { return {lan(), wifi(0), wifi(1), wifi(5), mtu576(), slow()}; }

    struct Host
    {
        QString role;
        QString ns;      // the namespace's name under /run/netns
        QString address; // dotted IPv4
    };

    // Empty when a lab can be built here; otherwise why not.
    static QString unavailableReason();

    NetLab();
    ~NetLab();
    NetLab(const NetLab &) = delete;
    NetLab &operator=(const NetLab &) = delete;

    // False when the lab could not be built; problem() says why.
    bool isReady() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    // A host on a namespace of its own, joined to the bridge by `link`.
    // Null when it could not be made (problem() says why).
    const Host *addHost(const QString &role, const Link &link);

    // Runs `work` with this thread inside the host's namespace.
    template<typename Work>
    auto inHost(const Host &host, Work work)
    {
        const Entered entered(*this, host);
        return work();
    }

    // The program `process` starts next runs inside the host's namespace.
    void placeIn(const Host &host, QProcess &process) const;

    // Runs a command inside the host's namespace to the end (an extra
    // address or route, a sysctl); false when it fails (problem() says why).
    bool runIn(const Host &host, const QStringList &command);

private:
    // This thread inside a namespace for as long as it lives.
    class Entered
    {
    public:
        Entered(const NetLab &lab, const Host &host);
        ~Entered();
        Entered(const Entered &) = delete;
        Entered &operator=(const Entered &) = delete;

    private:
        int m_home;
    };

    bool run(const QStringList &command);
    bool addNamespace(const QString &ns);
    bool startSwitch(const QString &ns, const QString &tap, const QString &control);
    bool joinByVeth(const QString &hostNs, const QString &port);
    bool joinByWire(const QString &hostNs, const QString &port, const Link &link, int number);
    QProcess &startProcess(const QString &program, const QStringList &arguments, const QString &ns = {});
    static void removeLeftovers();

    QString m_tag;
    QString m_switchNs;
    QTemporaryDir m_sockets;
    QString m_problem;
    int m_homeNs = -1;
    QHash<QString, int> m_nsFiles;
    QStringList m_namespaces;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::vector<std::unique_ptr<Host>> m_hosts;
};
