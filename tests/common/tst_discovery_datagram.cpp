/*
 * Pins the bytes of the discovery probe and reply, the way a reply is read back into an entry, and
 * the address a server announces. Replies are tested in three steps: built from fields and
 * compared byte by byte, parsed from hand-written text, and built then parsed again. The parse
 * rows are written as readable text and encoded to Windows-1252 just before the call, so each
 * separator is one byte on the wire. An empty optional stands for a datagram the finder ignores.
 */
#include "common/net/cp1252.h"
#include "common/net/discoveryaddress.h"
#include "common/net/discoverydatagram.h"

#include <QHostAddress>
#include <QTest>

using Discovery::Entry;

// Makes the optional known to Qt's meta-type system, which a test data column needs to store and
// fetch its values.
Q_DECLARE_METATYPE(std::optional<Entry>)

// The probe and reply as bytes, and how a finder reads a reply.
class DiscoveryDatagramTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void probeIsTheTwoBytes();
    void replyIsBuiltFieldByField();
    void parse_data();
    void parse();
    void builtRepliesReadBack_data();
    void builtRepliesReadBack();
    void announcedAddress_data();
    void announcedAddress();
};

void DiscoveryDatagramTest::probeIsTheTwoBytes()
{
    QCOMPARE(Discovery::probeDatagram(), QByteArray("\xB6\xA3"));
    QVERIFY(Discovery::isProbe(QByteArray("\xB6\xA3")));
    // The length is given because the constructor would otherwise stop at the NUL and build the
    // plain two-byte probe. A probe must match in full, not just by its start.
    QVERIFY(!Discovery::isProbe(QByteArray("\xB6\xA3\x00", 3)));
    QVERIFY(!Discovery::isProbe(QByteArray("\xB6")));
    QVERIFY(!Discovery::isProbe(QByteArray("\xB6\xA4")));
    QVERIFY(!Discovery::isProbe(QByteArray()));
}

void DiscoveryDatagramTest::replyIsBuiltFieldByField()
{
    QCOMPARE(Discovery::buildReply({"Server", "127.0.0.7", "1001"}), QByteArray("\xAE"
                                                                                "Server"
                                                                                "\xAE"
                                                                                "|Server"
                                                                                "\xB5"
                                                                                "127.0.0.7"
                                                                                "\xBB"
                                                                                "1001"));
}

void DiscoveryDatagramTest::parse_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<std::optional<Entry>>("expected");
    const std::optional<Entry> ignored;

    QTest::newRow("dedicated server") << "®Server®|Serverµ127.0.0.7»1001"
                                      << std::optional(Entry{"Dedicated Server - 127.0.0.7:1001", "127.0.0.7", "1001"});
    QTest::newRow("listening client") << "®Server®|Aliceµ127.0.0.8»2000"
                                      << std::optional(Entry{"Alice - 127.0.0.8:2000", "127.0.0.8", "2000"});
    // The dedicated server is recognised by the exact spelling Server, so a client with this
    // nickname keeps its own name in the list.
    QTest::newRow("name in other case is a client")
        << "®Server®|serverµ127.0.0.9»1" << std::optional(Entry{"server - 127.0.0.9:1", "127.0.0.9", "1"});
    // The address holds no µ, so splitting at the last one leaves any earlier µ in the name: Miµke
    // and 127.0.0.2.
    QTest::newRow("µ in a name: last µ splits")
        << "®Server®|Miµkeµ127.0.0.2»1001" << std::optional(Entry{"Miµke - 127.0.0.2:1001", "127.0.0.2", "1001"});
    QTest::newRow("» in a name: last » splits")
        << "®Server®|Jo»eµ127.0.0.3»1001" << std::optional(Entry{"Jo»e - 127.0.0.3:1001", "127.0.0.3", "1001"});
    // The marker is eight characters long. The ninth, normally a bar, is skipped whatever it is,
    // so a # there still gives Bob.
    QTest::newRow("ninth character is dropped unchecked")
        << "®Server®#Bobµ1.2.3.4»5" << std::optional(Entry{"Bob - 1.2.3.4:5", "1.2.3.4", "5"});
    QTest::newRow("empty fields are kept") << "®Server®|µ»" << std::optional(Entry{" - :", "", ""});
    // Two rules meet here: the last µ still splits off the address, but the label depends on the
    // text up to the first µ, so the x is not shown.
    QTest::newRow("name beginning Serverµ is a dedicated server")
        << "®Server®|Serverµxµ127.0.0.1»7" << std::optional(Entry{"Dedicated Server - 127.0.0.1:7", "127.0.0.1", "7"});

    const QString filler(Discovery::kMaxReplyBytes - 19, QChar(u'a'));
    QTest::newRow("exactly the largest reply")
        << "®Server®|" + filler + "µ1.2.3.4»5" << std::optional(Entry{filler + " - 1.2.3.4:5", "1.2.3.4", "5"});
    QTest::newRow("one byte too large") << "®Server®|" + filler + "aµ1.2.3.4»5" << ignored;

    QTest::newRow("no marker") << "Serverµ127.0.0.7»1001" << ignored;
    QTest::newRow("marker in other case") << "®server®|Serverµ127.0.0.7»1001" << ignored;
    QTest::newRow("marker only") << "®Server®" << ignored;
    QTest::newRow("no µ") << "®Server®|Server127.0.0.7»1001" << ignored;
    QTest::newRow("no »") << "®Server®|Serverµ127.0.0.7 1001" << ignored;
    // Both separators are present, but the port separator has to come after the address separator.
    QTest::newRow("» before µ") << "®Server®|Server»1001µ127.0.0.7" << ignored;
    QTest::newRow("the probe") << "¶£" << ignored;
    QTest::newRow("line break in the name") << "®Server®|Al\r\nxµ127.0.0.7»1001" << ignored;
    // The NUL is appended on its own because a string built from a literal would end at it.
    QTest::newRow("NUL in the port") << QString("®Server®|Alµ127.0.0.7»10") + QChar(0) << ignored;
    QTest::newRow("line break in the port") << "®Server®|Alµ127.0.0.7»1001\r\n" << ignored;
    QTest::newRow("tab in the address") << "®Server®|Alµ10.0\t.0.7»1001" << ignored;
}

void DiscoveryDatagramTest::parse()
{
    QFETCH(QString, reply);
    QFETCH(std::optional<Entry>, expected);
    QCOMPARE(Discovery::parseReply(Cp1252::encode(reply)), expected);
}

void DiscoveryDatagramTest::builtRepliesReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("server") << "Server"
                            << "Dedicated Server - 127.1.1.5:4242";
    QTest::newRow("nickname") << "Alice"
                              << "Alice - 127.1.1.5:4242";
    QTest::newRow("nickname with both separators") << "µ»µ»"
                                                   << "µ»µ» - 127.1.1.5:4242";
    QTest::newRow("high letters") << "Jörg"
                                  << "Jörg - 127.1.1.5:4242";
}

void DiscoveryDatagramTest::builtRepliesReadBack()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const std::optional<Entry> entry = Discovery::parseReply(Discovery::buildReply({name, "127.1.1.5", "4242"}));
    // A failed QVERIFY returns from the test, so the dereference below is reached only when there
    // is an entry.
    QVERIFY(entry);
    // The parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE(*entry, (Entry{shown, "127.1.1.5", "4242"}));
}

void DiscoveryDatagramTest::announcedAddress_data()
{
    QTest::addColumn<QHostAddress>("bound");
    QTest::addColumn<bool>("isItself");
    QTest::newRow("one IPv4 address") << QHostAddress("127.0.0.3") << true;
    QTest::newRow("mapped IPv4") << QHostAddress("::ffff:127.0.0.4") << true;
    QTest::newRow("every address") << QHostAddress(QHostAddress::Any) << false;
    QTest::newRow("every IPv4 address") << QHostAddress(QHostAddress::AnyIPv4) << false;
    QTest::newRow("every IPv6 address") << QHostAddress(QHostAddress::AnyIPv6) << false;
    // A socket that is not bound has a null address, which is treated like the any addresses: one
    // of this machine's own is announced instead.
    QTest::newRow("not bound") << QHostAddress() << false;
}

void DiscoveryDatagramTest::announcedAddress()
{
    QFETCH(QHostAddress, bound);
    QFETCH(bool, isItself);
    const QString announced = Discovery::announcedAddress(bound);
    if (isItself) {
        QCOMPARE(announced, QHostAddress(bound.toIPv4Address()).toString());
        return;
    }
    // Bound to every address: a dotted IPv4 address of this machine, never
    // an "any" address nobody could connect to.
    const QHostAddress parsed(announced);
    QCOMPARE(parsed.protocol(), QAbstractSocket::IPv4Protocol);
    QVERIFY(announced != "0.0.0.0");
}

QTEST_GUILESS_MAIN(DiscoveryDatagramTest)
#include "tst_discovery_datagram.moc"
