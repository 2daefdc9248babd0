/*
 * Checks LinkFinder on single lines of text: which addresses find() reports, where each starts and
 * ends, and the URL that belongs to it. shown() turns the result into readable texts, so a row can
 * compare the marked part and the URL together. The last two tests cover at(), which looks up a
 * link by position, and the limit on links in a line.
 */
#include "client/core/linkfinder.h"

#include <QTest>

namespace {

// The links of a text as "[text] -> url", one after the other.
QStringList shown(const QString &text)
{
    QStringList links;
    // The part in brackets is cut from the text by start and length, so a wrong range shows up
    // even if the URL is right.
    for (const LinkFinder::Link &link : LinkFinder::find(text))
        links.append(u'[' + text.mid(link.start, link.length) + QStringLiteral("] -> ")
                     + link.url.toString(QUrl::FullyEncoded));
    return links;
}

} // namespace

// Which addresses in a line of chat become links, where each ends, and what
// a click on it may open.
class ClientLinksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void links_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");

        QTest::newRow("plain web address") << "see https://example.org/a?b=1 now"
                                           << QStringList{"[https://example.org/a?b=1] -> https://example.org/a?b=1"};
        // The marked text keeps its letters as typed, while the URL has scheme and host in lower
        // case.
        QTest::newRow("http in capitals")
            << "HTTP://Example.org" << QStringList{"[HTTP://Example.org] -> http://example.org"};
        QTest::newRow("full stop after it")
            << "go to http://example.org/x." << QStringList{"[http://example.org/x] -> http://example.org/x"};
        QTest::newRow("in brackets") << "(https://example.org/a)"
                                     << QStringList{"[https://example.org/a] -> https://example.org/a"};
        // A closing bracket stays if its opening one is inside the address; in the row before, the
        // opening one stands outside, so the closing one is left out.
        QTest::newRow("brackets of its own kept") << "https://en.example.org/wiki/A_(b)"
                                                  << QStringList{"[https://en.example.org/wiki/A_(b)] -> "
                                                                 "https://en.example.org/wiki/A_(b)"};
        QTest::newRow("in angle brackets")
            << "<https://example.org>" << QStringList{"[https://example.org] -> https://example.org"};
        QTest::newRow("two of them") << "http://a.example and https://b.example/"
                                     << QStringList{"[http://a.example] -> http://a.example",
                                                    "[https://b.example/] -> https://b.example/"};
        // The text shows the letter itself; the URL, written fully encoded, has its two UTF-8
        // bytes as %C3%B6.
        QTest::newRow("letters beyond ASCII") << "https://de.example.org/Köln"
                                              << QStringList{"[https://de.example.org/Köln] -> "
                                                             "https://de.example.org/K%C3%B6ln"};
        QTest::newRow("mail address") << "write to mailto:ann@example.org!"
                                      << QStringList{"[mailto:ann@example.org] -> mailto:ann@example.org"};
        // The link covers the address as typed, but its URL keeps the subject and loses the attach
        // field, so a click cannot name a file to send.
        QTest::newRow("mail keeps its subject, drops an attachment")
            << "mailto:ann@example.org?subject=Hi%20there&attach=/etc/passwd"
            << QStringList{"[mailto:ann@example.org?subject=Hi%20there&attach=/etc/passwd] -> "
                           "mailto:ann@example.org?subject=Hi%20there"};
        QTest::newRow("the scheme alone") << "https:// nothing" << QStringList{};
        // Three slashes leave the host empty, and a web address without a host stays text.
        QTest::newRow("no host") << "http:///etc/passwd" << QStringList{};
        QTest::newRow("mail without an address") << "mailto:nobody" << QStringList{};
        QTest::newRow("other schemes are text")
            << "file:///etc/passwd ftp://x.example javascript:alert(1)" << QStringList{};
        // An address has to begin at the start of a word; the "x" before it is enough to prevent
        // the link.
        QTest::newRow("inside a word") << "xhttp://example.org" << QStringList{};
        QTest::newRow("no scheme") << "www.example.org" << QStringList{};
    }
    void links()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QCOMPARE(shown(text), links);
    }

    void theLinkUnderAPlace()
    {
        const QString text = QStringLiteral("a https://example.org b");
        QVERIFY(!LinkFinder::at(text, 1));
        // The address is 19 characters long and starts at 2, so it covers 2 to 20. Position 1 is
        // the blank before it and 21 the one after it.
        QCOMPARE(LinkFinder::at(text, 2)->url, QUrl(QStringLiteral("https://example.org")));
        QVERIFY(LinkFinder::at(text, 20));
        QVERIFY(!LinkFinder::at(text, 21));
    }

    // A line of a great many addresses: the first ones are links, the rest
    // text, so drawing the line stays cheap.
    void aLineHoldsABoundedNumberOfLinks()
    {
        QStringList many;
        // Twice the limit, each address with a host of its own, so the count must stop at exactly
        // kMaxLinksPerLine.
        for (int i = 0; i < 2 * LinkFinder::kMaxLinksPerLine; ++i)
            many.append(QStringLiteral("https://h%1.example").arg(i));
        QCOMPARE(LinkFinder::find(many.join(u' ')).size(), LinkFinder::kMaxLinksPerLine);
    }
};

QTEST_MAIN(ClientLinksTest)
#include "tst_client_links.moc"
