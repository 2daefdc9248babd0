// Bans outlast the program: the ban list is kept in its own file beside
// servcfg.cfg, read back at the next start, and what cannot be a ban in it
// is left out and told.

#include "common/net/cp1252.h"
#include "server/core/banlist.h"
#include "server/settings/banfile.h"
#include "tests/support/serverfixture.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Goes into the server's settings and into alice's /op command, so both sides use the same value.
const QByteArray kPassword = "Sesame-42";

// A server that keeps its bans in `path`, with alice as its operator.
struct BanningServer
{
    ServerFixture fx;
    // Null until start() has connected her. ban() sends its command through her, so start() must
    // have succeeded first.
    TestClient *alice = nullptr;

    explicit BanningServer(const QString &path)
    {
        fx.settings.OperatorsEnabled = QStringLiteral("1");
        fx.settings.OperatorPassword = QString::fromLatin1(kPassword);
        // The file is read during this call, before the server listens, so earlier bans hold from
        // the first connection on.
        fx.core().keepBansIn(path);
    }
    // Waits for the server's answer to /op, because a /ban sent by alice needs her to be an
    // operator already.
    bool start()
    {
        if (!fx.start() || !(alice = fx.connectNamed("alice")))
            return false;
        return fx.sendHandled(alice, "/op " + kPassword) && alice->waitFor("\xB6Op4U\xB6");
    }
    // Connects a user from the given address, has alice ban it by name and waits until it is gone.
    // False means that one of these steps failed, so on true the user's connection has ended.
    bool ban(const QByteArray &name, const QHostAddress &from)
    {
        TestClient *user = fx.connectNamed(name, {.from = from});
        if (!user)
            return false;
        user->setClosesWhenTold(true);
        return fx.sendHandled(alice, "/ban " + name) && user->waitForClose();
    }
    // Connects from `from` and returns the first thing the server says.
    QByteArray greetingFor(const QHostAddress &from)
    {
        TestClient client;
        client.setClosesWhenTold(true);
        if (!client.connectTo(fx.port(), {.from = from})
            || !QTest::qWaitFor([&] { return !client.received().isEmpty(); }, 10000))
            return "<nothing>";
        // Six bytes are the marker, a four-letter word and the marker again, enough to tell a ban
        // from a welcome. The "<nothing>" returned above equals neither, so silence fails the
        // comparison with a readable value.
        return client.received().left(6);
    }
};

const QByteArray kBanned = "\xB6SBan\xB6";
const QByteArray kWelcomed = "\xB6Stat\xB6";

} // namespace

// Each test keeps its ban file in a temporary folder of its own, so no bans pass from one test to
// another.
class BansTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bansOutlastARestartUntilLifted()
    {
        QTemporaryDir folder;
        // Only the folder is taken from the settings path; the ban file has its own fixed name.
        const QString path = BanFile::besideSettings(folder.filePath("servcfg.cfg"));
        QCOMPARE(path, folder.filePath("parlino-server.bans"));
        const QHostAddress carol("127.0.0.2");
        const QHostAddress dave("127.0.0.3");
        const QHostAddress erin("127.0.0.4");
        {
            // The block ends this server before the next one is made, so whatever the next one
            // knows must have come from the file.
            BanningServer first(path);
            QVERIFY(first.start());
            QVERIFY(first.ban("carol", carol));
            QVERIFY(first.ban("dave", dave));
            QVERIFY(first.ban("erin", erin));
            // Lifted in the "Banned Users" dialog: entry 2 is free again.
            first.fx.core().banList().liftListed("2) dave - 127.0.0.3");
            // Only the owner may read or write the file. Qt also reports the rights of the current
            // user, and these are masked out so that just the owner, group and other rights are
            // compared.
            QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }

        BanningServer second(path);
        QVERIFY(second.start());
        BanList &bans = second.fx.core().banList();
        // Numbers are kept, not closed up: erin stays entry 3 although entry 2 is free.
        QCOMPARE(bans.listing(), QStringList({"1) carol - 127.0.0.2", "3) erin - 127.0.0.4"}));
        QCOMPARE(second.greetingFor(carol), kBanned);
        QCOMPARE(second.greetingFor(dave), kWelcomed);
        // The next ban takes the lifted entry, as it would have before.
        QVERIFY(second.ban("dave", dave));
        QCOMPARE(bans.listing(), QStringList({"1) carol - 127.0.0.2", "2) dave - 127.0.0.3", "3) erin - 127.0.0.4"}));

        bans.liftListed("1) carol - 127.0.0.2");
        // The second server is still running here, so the lifted ban must have been written at
        // once and not left for its exit.
        BanningServer third(path);
        QVERIFY(third.start());
        QCOMPARE(third.fx.core().banList().listing(), QStringList({"2) dave - 127.0.0.3", "3) erin - 127.0.0.4"}));
        QCOMPARE(third.greetingFor(carol), kWelcomed);
        // A file that was read without trouble gets no mention in the pane.
        QCOMPARE(third.fx.pane.lines().filter("Bans"), QStringList());
    }

    void theFileHoldsOneBanALine()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("parlino-server.bans");
        const std::vector<BanFile::Ban> bans{{1, "bj\u00f6rn", "10.0.0.7"}, {12, "Connecting", "192.168.1.200"}};
        QVERIFY(BanFile::write(path, bans).ok);
        QCOMPARE(readFile(path), QByteArray("# Parlino server bans: entry number, address and name, apart by tabs.\r\n"
                                            "1\t10.0.0.7\tbj\xF6rn\r\n"
                                            "12\t192.168.1.200\tConnecting\r\n"));
        const BanFile::ReadResult read = BanFile::read(path);
        QVERIFY(read.bans == bans);
        QCOMPARE(read.unreadLines, 0);
        QVERIFY(read.error.isEmpty());

        // A missing file is no error; it reads as an empty list.
        const BanFile::ReadResult missing = BanFile::read(folder.filePath("none.bans"));
        QVERIFY(missing.bans.empty() && missing.error.isEmpty() && missing.unreadLines == 0);
    }

    void linesThatHoldNoBanAreLeftOutAndTold_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no number") << QByteArray("x\t10.0.0.7\tann");
        QTest::newRow("number 0") << QByteArray("0\t10.0.0.7\tann");
        QTest::newRow("beyond the largest number") << QByteArray("10001\t10.0.0.7\tann");
        QTest::newRow("a short address") << QByteArray("2\t10.0.7\tann");
        // Some parsers take a leading zero as octal, so 010 could mean 10 or 8.
        QTest::newRow("an address with leading zeros") << QByteArray("2\t010.0.0.7\tann");
        QTest::newRow("a host name") << QByteArray("2\tlocalhost\tann");
        QTest::newRow("an IPv6 address") << QByteArray("2\t::1\tann");
        QTest::newRow("no name field") << QByteArray("2\t10.0.0.7");
        QTest::newRow("a field too many") << QByteArray("2\t10.0.0.7\tann\tx");
        // The bytes after the a are a terminal's clear-screen sequence, which would act on a
        // console that printed the name.
        QTest::newRow("a control character in the name") << QByteArray("2\t10.0.0.7\ta\x1B[2J");
        // Well formed by itself; it fails only because the test puts an entry 1 before it. The
        // earlier entry is the one kept.
        QTest::newRow("a number twice") << QByteArray("1\t10.0.0.9\tann");
    }
    void linesThatHoldNoBanAreLeftOutAndTold()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir folder;
        const QString path = folder.filePath("parlino-server.bans");
        // Mixes CRLF and LF line ends, and the last line has none. The remark and the blank line
        // are passed over without being counted, so exactly one line is unread.
        QVERIFY(writeFile(path, "# remark\r\n1\t10.0.0.8\tbob\r\n" + line + "\n\n3\t10.0.0.10\tcarol"));

        const BanFile::ReadResult read = BanFile::read(path);
        QCOMPARE(read.unreadLines, 1);
        QVERIFY(read.bans == std::vector<BanFile::Ban>({{1, "bob", "10.0.0.8"}, {3, "carol", "10.0.0.10"}}));

        // The server starts with the rest, and says what it left out.
        ServerFixture fx;
        fx.core().keepBansIn(path);
        // start() has not been called: the bans are in place and the pane has its line from
        // keepBansIn() alone.
        QCOMPARE(fx.core().banList().listing(), QStringList({"1) bob - 10.0.0.8", "3) carol - 10.0.0.10"}));
        QCOMPARE(fx.pane.lines(), QStringList{"*** 1 Line Of " + path + " Held No Ban And Was Left Out."});
    }

    void aFileFarTooLargeIsNotRead()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("parlino-server.bans");
        // 2 << 20 is 2,097,152 bytes. They form one long remark, which would give no error if it
        // were read, so the error can only come from the size.
        QVERIFY(writeFile(path, QByteArray(2 << 20, '#')));
        const BanFile::ReadResult read = BanFile::read(path);
        QVERIFY(read.bans.empty());
        QVERIFY(!read.error.isEmpty());
        ServerFixture fx;
        fx.core().keepBansIn(path);
        QCOMPARE(fx.pane.lines().size(), 1);
        // Only the beginning is compared, as the reason follows the path.
        QVERIFY(fx.pane.lines().first().startsWith("*** The Bans Could Not Be Read From " + path));
    }
};

QTEST_GUILESS_MAIN(BansTest)
#include "tst_server_bans.moc"
