/*
 * Checks the conversion between Windows-1252 bytes and QString text in both directions, and the
 * two ways of reporting text that does not fit the code page: a list of the characters, and a
 * readable note naming them. Most checks are table driven: Qt Test calls the function ending in
 * _data first, then runs its partner once per row, and QFETCH picks up the columns by name. No
 * state passes from one test to the next.
 */
#include "common/net/cp1252.h"
#include "common/net/protocol.h"
#include "common/net/sendabletext.h"

#include <QTest>

class Cp1252Test : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyByteRoundTrips()
    {
        QByteArray all;
        // The counter is an int because a char cannot hold 256, so the loop condition would never
        // turn false.
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = Cp1252::decode(all);
        // 256 units for 256 bytes means one UTF-16 unit per byte; the compare below then fails if
        // two bytes decode to the same character.
        QCOMPARE(text.size(), 256);
        QCOMPARE(Cp1252::encode(text), all);
    }

    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("abc") << QStringLiteral("abc");
        // In the 0x80 row the code page departs from Latin-1: this byte is U+20AC, not U+0080.
        QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("€");
        // Windows-1252 assigns no character to 0x81. It decodes to the code point of the same
        // number, which is what lets everyByteRoundTrips get the byte back.
        QTest::newRow("undefined 81 keeps its value") << QByteArray("\x81") << QString(QChar(0x81));
        QTest::newRow("undefined 9D keeps its value") << QByteArray("\x9D") << QString(QChar(0x9D));
        QTest::newRow("S caron") << QByteArray("\x8A") << QStringLiteral("Š");
        QTest::newRow("Y diaeresis") << QByteArray("\x9F") << QStringLiteral("Ÿ");
        QTest::newRow("pilcrow") << QByteArray("\xB6") << QStringLiteral("¶");
        QTest::newRow("a umlaut") << QByteArray("\xE4") << QStringLiteral("ä");
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Cp1252::decode(bytes), text);
    }

    void wireTagsAreTheirBytes()
    {
        QCOMPARE(Cp1252::encode(Wire::StatTag), QByteArray("\xB6Stat\xB6"));
        QCOMPARE(Cp1252::encode(Wire::WakeUp), QByteArray("\xE4\xE4WAK3\xE4\xE4"));
        // The literal is split because a hex escape takes in every hex digit that follows: without
        // the break, the F of FileSendReq would become part of the escape.
        QCOMPARE(Cp1252::encode(Wire::FileSendRequest), QByteArray("\xA5"
                                                                   "FileSendReq\xA5"));
        QCOMPARE(Cp1252::encode(Discovery::Probe), QByteArray("\xB6\xA3"));
        QCOMPARE(Cp1252::encode(Discovery::ReplyMarker), QByteArray("\xAEServer\xAE|"));
    }

    void missingCharactersBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cyrillic") << QStringLiteral("aЖb") << QByteArray("a?b");
        // The emoji is two UTF-16 units, a surrogate pair, yet gives a single question mark:
        // encoding has to go by code point, not by unit.
        QTest::newRow("one emoji is one character") << QStringLiteral("a😀b") << QByteArray("a?b");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void missingCharactersBecomeQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Cp1252::encode(text), bytes);
    }

    // What a settings file can hold as it is, and what a message names when
    // it cannot.
    void tellsWhatItCannotEncode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("ascii") << QStringLiteral("/home/bob/bin") << QStringList();
        QTest::newRow("latin letters") << QStringLiteral("/home/josé/Müll") << QStringList();
        QTest::newRow("letters of the 0x80 row") << QStringLiteral("€ Š Ÿ") << QStringList();
        // Encoding also writes a question mark for a missing character, so a real one in the text
        // must not be reported as missing.
        QTest::newRow("a question mark is its own byte") << QStringLiteral("why?") << QStringList();
        QTest::newRow("undefined bytes as read") << Cp1252::decode("") << QStringList();
        // Characters come in order of first appearance. The ó is in the code page and is left out,
        // and the second ł adds nothing.
        QTest::newRow("polish, each letter once") << QStringLiteral("bin-łódź/łza") << QStringList{"ł", "ź"};
        QTest::newRow("cyrillic") << QStringLiteral("Жук") << QStringList{"Ж", "у", "к"};
        QTest::newRow("emoji named whole") << QStringLiteral("a😀b") << QStringList{"😀"};
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QStringList{QString(QChar(0xD800))};
    }
    void tellsWhatItCannotEncode()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, missing);
        QCOMPARE(Cp1252::unencodable(text), missing);
        QCOMPARE(Cp1252::canEncode(text), missing.isEmpty());
        // canEncode means a round trip keeps the text.
        QCOMPARE(Cp1252::decode(Cp1252::encode(text)) == text, missing.isEmpty());
    }

    // What a note names when a text cannot be sent: each character once,
    // with its code point; a character that shows as nothing or would
    // disturb the note by its code point alone; a long list cut short.
    void namesWhatCannotBeSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("all of it can be sent") << QStringLiteral("caf\u00e9 \u20ac \u00a5 \x01") << QString();
        QTest::newRow("emoji and letters") << QStringLiteral("thumbs \U0001F44D and \u4E2D\u6587 \U0001F44D")
                                           << QStringLiteral("\U0001F44D (U+1F44D), \u4E2D (U+4E2D), \u6587 (U+6587)");
        // Printed as they are, U+202E would turn the direction of the text after it, U+0301 would
        // attach to the character before it and U+200B would show nothing.
        QTest::newRow("format and combining marks by number")
            << QStringLiteral("a\u202Eb\u0301\u200B") << QStringLiteral("U+202E, U+0301, U+200B");
        QTest::newRow("half a pair by number") << QStringLiteral("x\xD83D") << QStringLiteral("U+D83D");
        // Eleven different characters: the first eight are named and the other three only counted.
        QTest::newRow("a long paste is cut short")
            << QStringLiteral("\u0410\u0411\u0412\u0413\u0414\u0415\u0416\u0417\u0418\u0419\u041A")
            << QStringLiteral("\u0410 (U+0410), \u0411 (U+0411), \u0412 (U+0412), \u0413 (U+0413), \u0414 (U+0414), "
                              "\u0415 (U+0415), \u0416 (U+0416), \u0417 (U+0417), \u2026 (3 more)");
    }
    void namesWhatCannotBeSent()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        QCOMPARE(SendableText::unsendable(text), named);
    }

    // A paste of 32,000 different characters is named at once, not in time
    // that grows with the square of its length.
    void namingALongPasteStaysCheap()
    {
        QString text;
        // Counting up from U+4E00 makes each character new, so no duplicate shortens the list.
        // 32,000 steps end at U+CAFF, below the surrogates that start at U+D800.
        for (char32_t c = 0x4E00; text.size() < 32'000; ++c)
            text += QChar(char16_t(c));
        // Eight are named, which leaves 32,000 - 8 = 31,992.
        QVERIFY(SendableText::unsendable(text).endsWith(QStringLiteral("(31992 more)")));
    }

    void caseInsensitiveCompareKnowsCodePageLetters()
    {
        const QString upper = Cp1252::decode("\xC4\x8A"); // ÄŠ
        const QString lower = Cp1252::decode("\xE4\x9A"); // äš
        // This holds only if 0x8A and 0x9A decode to the letters U+0160 and U+0161; as the control
        // characters of the same numbers they would have no case to fold.
        QCOMPARE(upper.compare(lower, Qt::CaseInsensitive), 0);
    }
};

QTEST_APPLESS_MAIN(Cp1252Test)
#include "tst_cp1252.moc"
