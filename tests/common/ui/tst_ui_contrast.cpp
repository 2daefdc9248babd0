/*
 * Checks the contrast arithmetic against published ratios. A data table feeds colour pairs to one
 * comparison at two decimals, and a separate test pins the relative luminance beneath it: the two
 * end points, black and white, and the order of the three primaries. No window or event loop is
 * needed, so the program starts without an application object.
 */
#include "common/ui/contrast.h"

#include <QTest>

// The contrast ratio as the accessibility guidelines give it, checked on
// pairs whose ratios are well known.
class UiContrastTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownPairs_data()
    {
        QTest::addColumn<Bgr>("text");
        QTest::addColumn<Bgr>("backdrop");
        QTest::addColumn<double>("ratio");

        using namespace BgrColour;
        // With luminances 1 and 0 the guidelines' formula gives (1 + 0.05) / (0 + 0.05) = 21, the
        // largest ratio possible; the next row swaps the colours and expects the same.
        QTest::newRow("black on white") << Black << White << 21.0;
        QTest::newRow("white on black, either way round") << White << Black << 21.0;
        QTest::newRow("a colour on itself") << fromRgb(200, 30, 90) << fromRgb(200, 30, 90) << 1.0;
        QTest::newRow("#767676 on white, just enough") << fromRgb(0x76, 0x76, 0x76) << White << 4.54;
        QTest::newRow("#777777 on white, just too faint") << fromRgb(0x77, 0x77, 0x77) << White << 4.48;
        QTest::newRow("red on white") << Red << White << 4.0;
        QTest::newRow("pure blue on white") << fromRgb(0, 0, 255) << White << 8.59;
        QTest::newRow("green #008000 on white") << Green << White << 5.14;
        QTest::newRow("yellow on white") << fromRgb(255, 255, 0) << White << 1.07;
        QTest::newRow("grey #808080 on black") << Grey << Black << 5.32;
    }

    void knownPairs()
    {
        QFETCH(Bgr, text);
        QFETCH(Bgr, backdrop);
        QFETCH(double, ratio);
        // The guidelines quote ratios to two places.
        QCOMPARE(qRound(Contrast::ratio(text, backdrop) * 100), qRound(ratio * 100));
    }

    void luminanceRunsFromBlackToWhite()
    {
        // A fuzzy comparison with zero leaves no tolerance, so black must come out as exactly 0.
        QCOMPARE(Contrast::relativeLuminance(BgrColour::Black), 0.0);
        QCOMPARE(Contrast::relativeLuminance(BgrColour::White), 1.0);
        // Green weighs most, blue least, as the eye sees them.
        QVERIFY(Contrast::relativeLuminance(BgrColour::fromRgb(0, 255, 0))
                > Contrast::relativeLuminance(BgrColour::fromRgb(255, 0, 0)));
        QVERIFY(Contrast::relativeLuminance(BgrColour::fromRgb(255, 0, 0))
                > Contrast::relativeLuminance(BgrColour::fromRgb(0, 0, 255)));
    }
};

QTEST_APPLESS_MAIN(UiContrastTest)
#include "tst_ui_contrast.moc"
